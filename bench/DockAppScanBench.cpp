// Installed state for a sidebar of 1,000 folders with 1,000 Dock apps on disk: one scan of the Dock apps
// directory per change, against the former cost of one scan per row, and the rows' reads of the set.
#include "dockapps/DockAppEngine.h"
#include "model/LibraryCodec.h"
#include "model/Uuid.h"
#include "platform/CompanionEnvironment.h"
#include "store/CompanionStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <memory>

namespace {

constexpr int folderCount = 1000;

struct ScanSetup
{
    QTemporaryDir home;
    QList<DockFolder> folders;
    std::unique_ptr<CompanionStore> store;
};
ScanSetup* setup = nullptr;

void writeBundle(const QString& directory, const DockFolder& folder)
{
    const QString contents = directory + u'/' + folder.name + QStringLiteral(".app/Contents");
    QDir().mkpath(contents);
    QFile info(contents + QStringLiteral("/Info.plist"));
    if (!info.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(info.fileName()));
    info.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
               "<key>CFBundleIdentifier</key><string>" +
               DockAppEngine::dockAppBundleIdentifier(folder.id).toUtf8() +
               "</string><key>CFBundleExecutable</key><string>Orvane</string>"
               "<key>DockFolderID</key><string>" +
               uuidText(folder.id).toUtf8() + "</string></dict></plist>\n");
}

// One scan gives every row's state: what the store does once per change.
void BM_ScanDockAppDirectory(benchmark::State& state)
{
    const DockAppEngine& engine = setup->store->dockApps();
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.installedDockAppPaths());
    state.counters["bundles"] = folderCount;
}
BENCHMARK(BM_ScanDockAppDirectory)->Unit(benchmark::kMillisecond);

// One row's state by its own scan, as every row paid before; a sidebar paid it once per row.
void BM_ScanForOneRow(benchmark::State& state)
{
    const DockAppEngine& engine = setup->store->dockApps();
    const QUuid id = setup->folders.first().id;
    for (auto _ : state)
        benchmark::DoNotOptimize(engine.dockAppPaths(id));
}
BENCHMARK(BM_ScanForOneRow)->Unit(benchmark::kMillisecond);

// Every row of the sidebar asking the store after a change.
void BM_ReadAllRows(benchmark::State& state)
{
    const CompanionStore& store = *setup->store;
    for (auto _ : state) {
        int installed = 0;
        for (const DockFolder& folder : setup->folders)
            installed += store.isDockAppInstalled(folder) ? 1 : 0;
        benchmark::DoNotOptimize(installed);
    }
    state.counters["rows"] = folderCount;
}
BENCHMARK(BM_ReadAllRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    ScanSetup space;
    for (const char* name : {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_STATE_HOME"})
        qputenv(name, QFile::encodeName(space.home.path()));
    QCoreApplication application(argc, argv);
    setup = &space;

    CompanionEnvironment environment = CompanionEnvironment::production();
    environment.settings.updateFeedURL = QUrl(QStringLiteral("https://127.0.0.1:1/orvane-companion-appcast.json"));
    const QString directory = space.home.filePath(QStringLiteral("Applications/Orvane"));
    for (int number = 1; number <= folderCount; ++number) {
        DockFolder folder = DockFolder::makeFolder(number);
        writeBundle(directory, folder);
        space.folders.append(folder);
    }
    // The library holds the same folders, so that start-up keeps every bundle.
    DockFolderLibrary library{.folders = space.folders, .selectedFolderID = space.folders.first().id};
    const QString libraryFile = space.home.filePath(QStringLiteral("Orvane/Orvane.json"));
    QDir().mkpath(QFileInfo(libraryFile).absolutePath());
    QFile file(libraryFile);
    if (!file.open(QIODevice::WriteOnly) || file.write(encodeLibrary(library)) < 0)
        qFatal("cannot write the library");
    file.close();
    space.store = std::make_unique<CompanionStore>(environment);
    if (!space.store->isDockAppInstalled(space.folders.last()))
        qFatal("the store did not find the bundles");

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    space.store.reset();
    return 0;
}
