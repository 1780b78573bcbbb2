// One change announcement of the store with 1,000 folders (and 1,000 installed Dock apps) on screen: the
// window takes in the new folder list, and then paints. The goal is one frame (16 ms) for both.

#include "BenchProcess.h"
#include "model/LibraryCodec.h"
#include "model/Uuid.h"
#include "platform/CompanionEnvironment.h"
#include "platform/SystemLog.h"
#include "SampleLibrary.h"
#include "store/CompanionStore.h"
#include "ui/window/CompanionView.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

class SilentLog : public SystemLog
{
public:
    void write(const QString&) override {}
};

// A temporary home with the sample library and a Dock app bundle for every folder in it; no host, so
// nothing is rebuilt at start.
class Window
{
public:
    Window()
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
        const DockFolderLibrary library = makeSampleLibrary();
        writeBytes(m_home.filePath(QStringLiteral(".local/share/Orvane/Orvane.json")), encodeLibrary(library));
        for (qsizetype i = 0; i < library.folders.size(); ++i) {
            writeBytes(m_home.filePath(QStringLiteral("Applications/Orvane/Folder %1.app/Contents/Info.plist").arg(i)),
                       "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                       "<key>DockFolderID</key><string>" +
                           uuidText(library.folders[i].id).toUtf8() + "</string></dict></plist>\n");
        }
        CompanionEnvironment environment = CompanionEnvironment::production();
        environment.systemLog = std::make_shared<SilentLog>();
        environment.settings.killallPath = QStringLiteral("/bin/true");
        environment.settings.updateFeedURL = QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
        store = std::make_unique<CompanionStore>(environment);
        view = std::make_unique<CompanionView>(*store);
        view->resize(1060, 800);
        view->show();
        QApplication::processEvents();
    }

    QTemporaryDir m_home;
    std::unique_ptr<CompanionStore> store;
    std::unique_ptr<CompanionView> view;
};

// Made on first use and gone before the application.
std::unique_ptr<Window> shownWindow;

Window& window()
{
    if (!shownWindow)
        shownWindow = std::make_unique<Window>();
    return *shownWindow;
}

// One folder renamed: the rows stay, one of them changes.
void renameOneFolder(benchmark::State& state)
{
    Window& shown = window();
    QList<DockFolder> original = shown.store->folders();
    QList<DockFolder> renamed = original;
    renamed[500].name += QStringLiteral(" (renamed)");
    bool flip = false;
    for (auto _ : state) {
        shown.store->setFolders((flip = !flip) ? renamed : original);
        if (state.range(0) == 1)
            shown.view->repaint();
    }
    state.counters["rows"] = double(shown.store->folders().size());
}
BENCHMARK(renameOneFolder)->Arg(0)->Arg(1)->ArgName("paint")->Unit(benchmark::kMillisecond);

// One folder added at the end: every row is laid out anew.
void addOneFolder(benchmark::State& state)
{
    Window& shown = window();
    QList<DockFolder> original = shown.store->folders();
    QList<DockFolder> longer = original;
    longer.append(DockFolder::makeFolder(original.size() + 1));
    bool flip = false;
    for (auto _ : state) {
        shown.store->setFolders((flip = !flip) ? longer : original);
        if (state.range(0) == 1)
            shown.view->repaint();
    }
}
BENCHMARK(addOneFolder)->Arg(0)->Arg(1)->ArgName("paint")->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    shownWindow.reset();
    return 0;
}
