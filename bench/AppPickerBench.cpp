// The application picker with 20,000 bundles in the home's Applications folder (one in ten with an icon file of
// its own, the others drawn with the generic icon): the store's scan, which runs off the main thread; the main
// thread's work from the scan's result to the first painted sheet; a page of scrolling with its paint; a
// keystroke in the search field. The goal for what the main thread does is one frame, 16 ms.
#include "platform/CompanionEnvironment.h"
#include "platform/SystemLog.h"
#include "store/CompanionStore.h"
#include "ui/editor/AppIconLoader.h"
#include "ui/editor/AppPickerGrid.h"
#include "ui/editor/AppPickerSheet.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int bundleCount = 20000;

class SilentLog : public SystemLog
{
public:
    void write(const QString&) override {}
};

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return 0;
}

// A temporary home with the bundles and a store over it; the desktop's own entries are kept out, so that
// every machine lists the same applications.
class Picker
{
public:
    Picker()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
        qputenv("XDG_DATA_DIRS", m_home.filePath(QStringLiteral("data")).toUtf8());
        QImage icon(256, 256, QImage::Format_ARGB32_Premultiplied);
        icon.fill(QColor(0x4F, 0x83, 0xD3));
        const QString iconFile = m_home.filePath(QStringLiteral("icon.png"));
        icon.save(iconFile);
        for (int i = 0; i < bundleCount; ++i) {
            const QString bundle =
                m_home.filePath(QStringLiteral("Applications/App %1.app").arg(i, 5, 10, QLatin1Char('0')));
            const bool hasIcon = i % 10 == 0;
            writeBytes(bundle + QStringLiteral("/Contents/Info.plist"),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>CFBundleIdentifier</key><string>org.example.app" +
                           QByteArray::number(i) + "</string>" +
                           (hasIcon ? "<key>CFBundleIconFile</key><string>AppIcon.png</string>" : "") +
                           "</dict></plist>\n");
            if (hasIcon) {
                QDir().mkpath(bundle + QStringLiteral("/Contents/Resources"));
                QFile::link(iconFile, bundle + QStringLiteral("/Contents/Resources/AppIcon.png"));
            }
        }
        CompanionEnvironment environment = CompanionEnvironment::production();
        environment.systemLog = std::make_shared<SilentLog>();
        environment.settings.killallPath = QStringLiteral("/bin/true");
        environment.settings.updateFeedURL = QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
        store = std::make_unique<CompanionStore>(environment);
        applications = store->applicationScan()({});

        window.resize(900, 700);
        window.show();
        // Shown without a source, so that no scan of its own competes; the benchmarks hand it the result.
        sheet = new AppPickerSheet(&window);
        sheet->setApplicationSource({}, {});
        sheet->show();
        QApplication::processEvents();
    }

    // The icons asked for by the last paint, loaded.
    void loadIcons() const
    {
        QElapsedTimer waited;
        waited.start();
        while (sheet->grid()->iconLoader().isLoading() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 5);
    }

    QTemporaryDir m_home;
    std::unique_ptr<CompanionStore> store;
    QList<PickableApplication> applications;
    QWidget window;
    AppPickerSheet* sheet = nullptr;
};

std::unique_ptr<Picker> picker;

Picker& shown()
{
    if (!picker)
        picker = std::make_unique<Picker>();
    return *picker;
}

// The scan itself, as the sheet runs it on the thread pool: not on the main thread, but what the spinner waits for.
void scanApplications(benchmark::State& state)
{
    Picker& p = shown();
    for (auto _ : state)
        benchmark::DoNotOptimize(p.store->applicationScan()({}));
    state.counters["applications"] = double(p.applications.size());
}
BENCHMARK(scanApplications)->Unit(benchmark::kMillisecond)->Iterations(5);

// The result handed over on the main thread, up to the sheet painted with its first rows (icons still loading).
void resultToFirstPaint(benchmark::State& state)
{
    Picker& p = shown();
    p.sheet->setInstalledApps({});
    p.sheet->repaint();
    const qint64 empty = residentKilobytes();
    for (auto _ : state) {
        p.sheet->setInstalledApps(p.applications);
        p.sheet->repaint();
        state.PauseTiming();
        p.sheet->setInstalledApps({});
        QApplication::processEvents();
        state.ResumeTiming();
    }
    p.sheet->setInstalledApps(p.applications);
    p.sheet->repaint();
    // What showing the list adds to the sheet that shows none (the list itself is the scan's).
    state.counters["resident_MB_added"] = double(residentKilobytes() - empty) / 1024;
}
BENCHMARK(resultToFirstPaint)->Unit(benchmark::kMillisecond);

// The icons of the first page, from the first paint until every one is drawn: off the main thread but for
// the pixmaps made from what was read.
void firstPageIcons(benchmark::State& state)
{
    Picker& p = shown();
    for (auto _ : state) {
        state.PauseTiming();
        // A sheet of its own, with nothing loaded yet.
        auto* sheet = new AppPickerSheet(&p.window);
        sheet->setApplicationSource({}, {});
        sheet->show();
        QApplication::processEvents();
        state.ResumeTiming();
        sheet->setInstalledApps(p.applications);
        sheet->repaint();
        QElapsedTimer waited;
        waited.start();
        while (sheet->grid()->iconLoader().isLoading() && waited.elapsed() < 30000)
            QApplication::processEvents(QEventLoop::AllEvents, 1);
        sheet->grid()->viewport()->repaint();
        state.PauseTiming();
        delete sheet;
        state.ResumeTiming();
    }
}
BENCHMARK(firstPageIcons)->Unit(benchmark::kMillisecond);

// One page down per frame through the list, with the paint and one turn of the event loop (which starts
// the loading of the new page's icons and takes in what has loaded); arg 1: back and forth between two
// pages whose icons are loaded.
void scrollOnePage(benchmark::State& state)
{
    Picker& p = shown();
    p.sheet->setInstalledApps(p.applications);
    p.sheet->repaint();
    QScrollBar* bar = p.sheet->grid()->verticalScrollBar();
    const bool isWarm = state.range(0) == 1;
    if (isWarm) {
        bar->setValue(bar->pageStep());
        p.sheet->grid()->viewport()->repaint();
        p.loadIcons();
        bar->setValue(0);
        p.sheet->grid()->viewport()->repaint();
        p.loadIcons();
    }
    int page = 0;
    for (auto _ : state) {
        ++page;
        const int value = isWarm ? (page % 2) * bar->pageStep() : (page * bar->pageStep()) % bar->maximum();
        bar->setValue(value);
        p.sheet->grid()->viewport()->repaint();
        QApplication::processEvents();
    }
}
BENCHMARK(scrollOnePage)->Arg(0)->Arg(1)->ArgName("warm")->Unit(benchmark::kMillisecond);

// A keystroke that narrows 20,000 applications to the tenth of them, and the one that widens them again,
// each with its paint.
void typeInSearch(benchmark::State& state)
{
    Picker& p = shown();
    p.sheet->setInstalledApps(p.applications);
    bool narrow = false;
    for (auto _ : state) {
        p.sheet->setSearchText((narrow = !narrow) ? QStringLiteral("App 1") : QString());
        p.sheet->repaint();
    }
}
BENCHMARK(typeInSearch)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    picker.reset();
    return 0;
}
