// A rename from Return to the repainted window, at 1,000 and 10,000 folders of 20 items: the edit is shown
// first and saved off the UI thread. The synchronous variant waits for the save inside the measured time,
// as the program did when the write stood in front of the frame. The goals are 16 ms at 1,000 folders and
// 50 ms at 10,000.

#include "model/LibraryCodec.h"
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
#include <map>
#include <memory>

namespace {

class SilentLog : public SystemLog
{
public:
    void write(const QString&) override {}
};

class Window
{
public:
    explicit Window(int folders)
    {
        qputenv("HOME", m_home.path().toUtf8());
        qputenv("XDG_DATA_HOME", m_home.filePath(QStringLiteral(".local/share")).toUtf8());
        qputenv("XDG_CONFIG_HOME", m_home.filePath(QStringLiteral(".config")).toUtf8());
        const QString path = m_home.filePath(QStringLiteral(".local/share/Orvane/Orvane.json"));
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        const QByteArray bytes = encodeLibrary(makeSampleLibrary(folders));
        if (file.open(QIODevice::WriteOnly))
            file.write(bytes);
        file.close();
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

std::map<int, std::unique_ptr<Window>> windows;

Window& window(int folders)
{
    // One window at a time: the 10,000-folder one is large.
    if (!windows.contains(folders)) {
        windows.clear();
        windows.emplace(folders, std::make_unique<Window>(folders));
    }
    return *windows.at(folders);
}

void renameToRepaint(benchmark::State& state)
{
    const int folders = int(state.range(0));
    const bool synchronous = state.range(1) == 1;
    Window& shown = window(folders);
    const QUuid id = shown.store->folders()[folders / 2].id;
    int n = 0;
    for (auto _ : state) {
        shown.store->renameFolder(id, QStringLiteral("Renamed %1").arg(++n));
        if (synchronous)
            shown.store->waitForSaved();
        shown.view->repaint();
        // The save of this rename ends before the next one, outside the measured time.
        state.PauseTiming();
        shown.store->waitForSaved();
        QApplication::processEvents();
        state.ResumeTiming();
    }
    state.counters["folders"] = folders;
}
BENCHMARK(renameToRepaint)
    ->ArgsProduct({{1000, 10000}, {0, 1}})
    ->ArgNames({"folders", "sync"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);

} // namespace

int main(int argc, char** argv)
{
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    windows.clear();
    return 0;
}
