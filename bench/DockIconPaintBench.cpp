#include "model/DockFolder.h"
#include "platform/LinuxFileIcons.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FileIconCache.h"

#include <QApplication>
#include <QBuffer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QRadialGradient>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtEndian>
#include <QUrl>
#include <QUuid>

#include <algorithm>
#include <benchmark/benchmark.h>
#include <map>
#include <memory>
#include <vector>

namespace {

constexpr qreal previewSize = 180;
constexpr int itemCount = 16;
const char* const childFlag = "--first-paint-child";

// How the items' bundles carry their icons: one 256-pixel PNG in the ICNS (what this benchmark always
// made), or every size from 16 to 1024 pixels, as applications ship them.
enum class IconSet { Single256 = 0, AllSizes = 1 };

void installIconSources()
{
    FileIconCache::shared().setFileIcons(std::make_shared<LinuxFileIcons>());
}

// What a paint leaves for the event loop's next turn: the thumbnails to write.
void finishPaint()
{
    FileIconCache::shared().writePendingThumbnails();
}

void clearIconCaches(bool withDisk)
{
    FileIconCache::shared().clear();
    if (withDisk)
        QDir(FileIconCache::diskCacheDirectory()).removeRecursively();
}

// Something with the detail of an application icon, so that its PNG costs what a real one does to inflate.
QImage artwork(int edge, int number)
{
    QImage image(edge, edge, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient background(0, 0, 0, edge);
    background.setColorAt(0, QColor::fromHsv(number * 22 % 360, 140, 240));
    background.setColorAt(1, QColor::fromHsv((number * 22 + 40) % 360, 200, 150));
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(QRectF(edge * 0.1, edge * 0.1, edge * 0.8, edge * 0.8), edge * 0.18, edge * 0.18);
    QRadialGradient glow(edge * 0.5, edge * 0.4, edge * 0.35);
    glow.setColorAt(0, QColor(255, 255, 255, 200));
    glow.setColorAt(1, QColor(255, 255, 255, 0));
    painter.setBrush(glow);
    painter.drawEllipse(QRectF(edge * 0.2, edge * 0.15, edge * 0.6, edge * 0.5));
    painter.setPen(QPen(QColor(30, 30, 30, 180), std::max(1.0, edge / 64.0)));
    for (int i = 1; i < 8; ++i)
        painter.drawLine(QPointF(edge * 0.2, edge * (0.2 + 0.075 * i)), QPointF(edge * 0.8, edge * (0.25 + 0.07 * i)));
    return image;
}

QByteArray png(const QImage& image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

void appendBigEndian(QByteArray& bytes, quint32 value)
{
    const quint32 big = qToBigEndian(value);
    bytes.append(reinterpret_cast<const char*>(&big), 4);
}

// An ICNS file with one PNG entry per size, as the system's icon tools write them.
QByteArray allSizesIcns(int number)
{
    const std::pair<const char*, int> entries[] = {{"icp4", 16},  {"icp5", 32},  {"icp6", 64},  {"ic07", 128},
                                                   {"ic08", 256}, {"ic09", 512}, {"ic10", 1024}};
    QByteArray body;
    for (const auto& [type, edge] : entries) {
        const QByteArray data = png(artwork(edge, number));
        body.append(type, 4);
        appendBigEndian(body, quint32(8 + data.size()));
        body.append(data);
    }
    QByteArray file("icns");
    appendBigEndian(file, quint32(8 + body.size()));
    return file + body;
}

QString makeApp(const QString& directory, int number, IconSet set)
{
    const QString bundle = QStringLiteral("%1/App %2.app").arg(directory).arg(number);
    QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
    QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
    plist.open(QIODevice::WriteOnly);
    plist.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                "<key>CFBundleIconFile</key><string>AppIcon</string></dict></plist>\n");
    const QString iconFile = bundle + QStringLiteral("/Contents/Resources/AppIcon.icns");
    if (set == IconSet::Single256) {
        artwork(256, number).save(iconFile, "ICNS");
    } else {
        QFile icns(iconFile);
        icns.open(QIODevice::WriteOnly);
        icns.write(allSizesIcns(number));
    }
    return bundle;
}

DockIconAppearance sixteenApps(const QString& directory)
{
    DockFolder folder = DockFolder::makeFolder(1);
    for (int i = 0; i < itemCount; ++i) {
        DockFolderItem item;
        item.id = QUuid::createUuid();
        item.url = QUrl::fromLocalFile(QStringLiteral("%1/App %2.app").arg(directory).arg(i));
        folder.items.append(item);
    }
    folder.gridColumns = 4;
    folder.accentColorHex = QStringLiteral("#4F83D3");
    return DockIconAppearance::fromFolder(folder);
}

// The bundles of one icon set, made once per run.
QString appsDirectory(IconSet set)
{
    static std::map<IconSet, std::unique_ptr<QTemporaryDir>> directories;
    auto& directory = directories[set];
    if (!directory) {
        directory = std::make_unique<QTemporaryDir>();
        for (int i = 0; i < itemCount; ++i)
            makeApp(directory->path(), i, set);
    }
    return directory->path();
}

struct Canvas
{
    QImage target;
    qreal margin = 0;

    explicit Canvas(qreal ratio)
        : margin(DockIconGeometry::forIcon(previewSize, 4).shadowMargin())
    {
        const int side = int((previewSize + 2 * margin) * ratio);
        target = QImage(side, side, QImage::Format_ARGB32_Premultiplied);
        target.setDevicePixelRatio(ratio);
    }

    void paint(const DockIconAppearance& appearance)
    {
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHint(QPainter::Antialiasing);
        DockIconPainter::paint(painter, QRectF(margin, margin, previewSize, previewSize), appearance,
                               ColorScheme::Light);
    }
};

// What every run of the program has done before its editor shows a preview: drawn text (which loads the
// font database) and read an image file (its window icon, which starts Qt's image plugins).
void warmProcess()
{
    QImage scratch(64, 64, QImage::Format_ARGB32_Premultiplied);
    scratch.fill(Qt::transparent);
    {
        QPainter painter(&scratch);
        painter.drawText(QPointF(4, 40), QStringLiteral("Orvane"));
    }
    QTemporaryDir directory;
    const QString file = directory.filePath(QStringLiteral("window-icon.png"));
    scratch.save(file, "PNG");
    benchmark::DoNotOptimize(QImage(file).constBits());
}

// A child process: the first paint of the preview in a process, timed from the painter's start; prints
// nanoseconds.
int runFirstPaintChild(const QString& directory, qreal ratio)
{
    installIconSources();
    // What the program does at its start, right after handing over the icon sources.
    FileIconCache::shared().warmUp();
    warmProcess();
    const DockIconAppearance appearance = sixteenApps(directory);
    Canvas canvas(ratio);
    QElapsedTimer timer;
    timer.start();
    canvas.paint(appearance);
    const qint64 elapsed = timer.nsecsElapsed();
    benchmark::DoNotOptimize(canvas.target.constBits());
    finishPaint();
    QFile out;
    out.open(stdout, QIODevice::WriteOnly);
    out.write(QByteArray::number(elapsed) + '\n');
    return 0;
}

qint64 firstPaintInChild(const QString& directory, qreal ratio, const QString& cacheHome)
{
    QProcess child;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("XDG_CACHE_HOME"), cacheHome);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    child.setProcessEnvironment(environment);
    child.start(QCoreApplication::applicationFilePath(),
                {QString::fromLatin1(childFlag), directory, QString::number(ratio)});
    if (!child.waitForFinished(60000) || child.exitCode() != 0)
        return -1;
    bool ok = false;
    const qint64 elapsed = child.readAllStandardOutput().trimmed().toLongLong(&ok);
    return ok ? elapsed : -1;
}

void reportMedian(benchmark::State& state, std::vector<double>& milliseconds)
{
    if (milliseconds.empty())
        return;
    std::ranges::sort(milliseconds);
    state.counters["median_ms"] = milliseconds[milliseconds.size() / 2];
    state.counters["min_ms"] = milliseconds.front();
}

// Arguments: icon set, device pixel ratio, whether the disk cache is kept from an earlier process.
void firstPaintFreshProcess(benchmark::State& state)
{
    const IconSet set = IconSet(state.range(0));
    const qreal ratio = qreal(state.range(1));
    const bool keepDiskCache = state.range(2) != 0;
    const QString directory = appsDirectory(set);
    QTemporaryDir cacheHome;
    if (keepDiskCache)
        firstPaintInChild(directory, ratio, cacheHome.path());
    std::vector<double> samples;
    for (auto _ : state) {
        if (!keepDiskCache) {
            QDir(cacheHome.path()).removeRecursively();
            QDir().mkpath(cacheHome.path());
        }
        const qint64 elapsed = firstPaintInChild(directory, ratio, cacheHome.path());
        if (elapsed < 0) {
            state.SkipWithError("the child process failed");
            break;
        }
        state.SetIterationTime(double(elapsed) / 1e9);
        samples.push_back(double(elapsed) / 1e6);
    }
    reportMedian(state, samples);
}
BENCHMARK(firstPaintFreshProcess)
    ->ArgNames({"icons", "ratio", "diskCache"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->UseManualTime()
    ->Iterations(15)
    ->Unit(benchmark::kMillisecond);

// In this process, every icon cache emptied (and the disk cache too, or not) before each paint; the
// shadow, the fonts and the image plugins stay loaded.
void firstPaintCachesCleared(benchmark::State& state)
{
    const IconSet set = IconSet(state.range(0));
    const qreal ratio = qreal(state.range(1));
    const bool keepDiskCache = state.range(2) != 0;
    const DockIconAppearance appearance = sixteenApps(appsDirectory(set));
    Canvas canvas(ratio);
    canvas.paint(appearance);
    finishPaint();
    std::vector<double> samples;
    for (auto _ : state) {
        clearIconCaches(!keepDiskCache);
        QElapsedTimer timer;
        timer.start();
        canvas.paint(appearance);
        benchmark::DoNotOptimize(canvas.target.constBits());
        const double elapsed = double(timer.nsecsElapsed());
        finishPaint();
        state.SetIterationTime(elapsed / 1e9);
        samples.push_back(elapsed / 1e6);
    }
    reportMedian(state, samples);
    clearIconCaches(true);
}
BENCHMARK(firstPaintCachesCleared)
    ->ArgNames({"icons", "ratio", "diskCache"})
    ->ArgsProduct({{0, 1}, {1, 2}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// Every paint after the first: what a repaint of the editor's preview costs.
void paintPreview(benchmark::State& state)
{
    const DockIconAppearance appearance = sixteenApps(appsDirectory(IconSet(state.range(0))));
    Canvas canvas(qreal(state.range(1)));
    canvas.paint(appearance); // warms the icon and shadow caches
    for (auto _ : state) {
        canvas.paint(appearance);
        benchmark::DoNotOptimize(canvas.target.constBits());
    }
    clearIconCaches(true);
}
BENCHMARK(paintPreview)->ArgNames({"icons", "ratio"})->ArgsProduct({{0, 1}, {1, 2}})->Unit(benchmark::kMillisecond);

// For comparison: a folder showing a 256 × 256 custom image, which is resampled at every paint.
void paintCustomImage(benchmark::State& state)
{
    DockFolder folder = DockFolder::makeFolder(1);
    folder.customIconData = png(artwork(256, 3));
    const DockIconAppearance appearance = DockIconAppearance::fromFolder(folder);
    Canvas canvas(qreal(state.range(0)));
    for (auto _ : state) {
        canvas.paint(appearance);
        benchmark::DoNotOptimize(canvas.target.constBits());
    }
}
BENCHMARK(paintCustomImage)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The disk cache of the runs lives and dies with this process, never in the user's own cache.
    std::unique_ptr<QTemporaryDir> cacheHome;
    const bool isChild = argc == 4 && qstrcmp(argv[1], childFlag) == 0;
    if (!isChild) {
        cacheHome = std::make_unique<QTemporaryDir>();
        qputenv("XDG_CACHE_HOME", QFile::encodeName(cacheHome->path()));
    }
    QApplication app(argc, argv);
    if (isChild)
        return runFirstPaintChild(QString::fromLocal8Bit(argv[2]), QString::fromLatin1(argv[3]).toDouble());
    installIconSources();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
