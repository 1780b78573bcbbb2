// Importing a custom image as the editor does, against what the import did before: read the whole file,
// decode every image it holds and keep the largest.
#include "ui/appearance/CustomIconImport.h"

#include <QApplication>
#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QTemporaryDir>
#include <QtEndian>

#include <benchmark/benchmark.h>

namespace {

QByteArray encoded(const QImage& image, const char* format, int quality = -1)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format, quality);
    return bytes;
}

// A photograph's worth of detail: gradients and rings, so that no image decodes faster than a real one.
QImage detailed(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x)
            line[x] = qRgb((x * 255) / width, (y * 255) / height, ((x ^ y) * 7) & 0xff);
    }
    return image;
}

// 200 entries of 1024 x 1024 and one of 256 x 256, the way a tampered icon file could hold them.
QByteArray manyImageIconFile()
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    const QByteArray large = encoded(detailed(1024, 1024), "PNG");
    const QByteArray small = encoded(detailed(256, 256), "PNG");
    QByteArray body;
    for (int i = 0; i < 200; ++i)
        body += "ic10" + bigEndian(quint32(8 + large.size())) + large;
    body += "ic08" + bigEndian(quint32(8 + small.size())) + small;
    return "icns" + bigEndian(quint32(8 + body.size())) + body;
}

// The import as it was: the whole file in memory, every image decoded, the largest kept.
std::optional<QByteArray> importEverything(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    QByteArray bytes = file.readAll();
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    QImage largest = reader.read();
    for (int i = 1; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage next = reader.read();
        if (qint64(next.width()) * next.height() > qint64(largest.width()) * largest.height())
            largest = next;
    }
    return customIconPNG(largest);
}

struct Sample
{
    QTemporaryDir directory;
    QString iconFile = directory.filePath(QStringLiteral("Many.icns"));
    QString photo = directory.filePath(QStringLiteral("Photo.jpg"));
    QString huge = directory.filePath(QStringLiteral("Huge.png"));

    Sample()
    {
        QFile icons(iconFile);
        icons.open(QIODevice::WriteOnly);
        icons.write(manyImageIconFile());
        QFile jpeg(photo);
        jpeg.open(QIODevice::WriteOnly);
        jpeg.write(encoded(detailed(6000, 4000), "JPEG", 90));
        // 1.5 GB that take no disk space, behind a PNG's first bytes.
        QFile sparse(huge);
        sparse.open(QIODevice::WriteOnly);
        sparse.write(encoded(detailed(64, 64), "PNG"));
        sparse.resize(qint64(1536) << 20);
    }
};

Sample& sample()
{
    static Sample instance;
    return instance;
}

// A field of /proc/self/status in kilobytes ("VmRSS", "VmHWM").
qint64 statusKilobytes(const QByteArray& field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith(field + ':'))
            return line.mid(field.size() + 1).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// The memory the import itself takes at its peak, above what the process held before: the peak is
// reset first (writing 5 to clear_refs).
struct PeakMemory
{
    qint64 before = 0;
    PeakMemory()
    {
        QFile clear(QStringLiteral("/proc/self/clear_refs"));
        if (clear.open(QIODevice::WriteOnly))
            clear.write("5");
        before = statusKilobytes("VmRSS");
    }
    double megabytes() const { return double(statusKilobytes("VmHWM") - before) / 1024.0; }
};

void run(benchmark::State& state, const QString& path, bool asBefore)
{
    sample();
    const PeakMemory peak;
    for (auto _ : state) {
        const std::optional<QByteArray> png = asBefore ? importEverything(path) : importCustomIcon(path);
        if (!png)
            state.SkipWithError("nothing imported");
        benchmark::DoNotOptimize(png);
    }
    state.counters["peak_MB"] = peak.megabytes();
}

void iconFileOf201Images(benchmark::State& state)
{
    run(state, sample().iconFile, false);
}
void iconFileOf201ImagesAsBefore(benchmark::State& state)
{
    run(state, sample().iconFile, true);
}
void photo24Megapixels(benchmark::State& state)
{
    run(state, sample().photo, false);
}
void photo24MegapixelsAsBefore(benchmark::State& state)
{
    run(state, sample().photo, true);
}

// Refused by its size before anything is read; the import before read all of it.
void hugeFile(benchmark::State& state)
{
    sample();
    const PeakMemory peak;
    for (auto _ : state)
        benchmark::DoNotOptimize(importCustomIcon(sample().huge));
    state.counters["peak_MB"] = peak.megabytes();
}

BENCHMARK(hugeFile)->Unit(benchmark::kMicrosecond);
BENCHMARK(iconFileOf201Images)->Unit(benchmark::kMillisecond);
BENCHMARK(iconFileOf201ImagesAsBefore)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(photo24Megapixels)->Unit(benchmark::kMillisecond);
BENCHMARK(photo24MegapixelsAsBefore)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
