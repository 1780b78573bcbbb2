// What a Dock app's launcher adds to each install and rebuild (its icon drawn at every size, encoded and
// written with the desktop entry), keeping it in the docks, and listing the desktop's applications for the
// picker. Runs in a temporary HOME.
#include "model/DockFolder.h"
#include "platform/DesktopApplicationCatalog.h"
#include "platform/DesktopDocks.h"
#include "platform/DesktopEntryLaunchers.h"
#include "platform/GnomeShellFavorites.h"
#include "platform/LinuxWorkspace.h"
#include "platform/PlankDock.h"
#include "ui/appearance/DockIconPainter.h"

#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <QUrl>
#include <QUuid>

#include <benchmark/benchmark.h>

namespace {

// Each benchmark does its preparation ahead of its timed loop, so the reported time leaves set-up
// out. Drawing and installing are measured apart on the same sixteen-item folder: one loop renders
// the icons, the other installs a launcher whose icons are already rendered. The home directory
// comes from the environment, so main redirects the variables before it runs any benchmark.
const QString identifier = QStringLiteral("qv.Orvane.folder.0123456789abcdef0123456789abcdef");

// A folder of sixteen items in four columns with a symbol: the most the icon draws.
DockFolder fullFolder()
{
    DockFolder folder = DockFolder::makeFolder(1);
    // Gives tool0 to tool15, sixteen different URLs, which fill four rows of four columns.
    for (int i = 0; i < 16; ++i)
        folder.items.append(DockFolderItem::fromURL(QUrl::fromLocalFile(QStringLiteral("/usr/bin/tool%1").arg(i))));
    folder.gridColumns = 4;
    folder.accentColorHex = QStringLiteral("#4F83D3");
    return folder;
}

void drawIcons(benchmark::State& state)
{
    const DockFolder folder = fullFolder();
    const QList<int> sizes = DesktopEntryLaunchers().iconSizes();
    for (auto _ : state) {
        // One iteration covers the whole set of sizes, so the reported time is for a full set and
        // not for a single icon.
        for (const int pixels : sizes)
            benchmark::DoNotOptimize(DockIconPainter::launcherIconPng(folder, pixels));
    }
}
BENCHMARK(drawIcons)->Unit(benchmark::kMillisecond);

void writeLauncher(benchmark::State& state)
{
    DesktopEntryLaunchers launchers;
    const DockFolder folder = fullFolder();
    Launcher launcher{.identifier = identifier,
                      .name = folder.name,
                      .executablePath = QStringLiteral("/home/u/Applications/Orvane/Work.app/Contents/MacOS/Orvane"),
                      .icons = {}};
    for (const int pixels : launchers.iconSizes())
        launcher.icons.insert(pixels, DockIconPainter::launcherIconPng(folder, pixels));
    // The same launcher goes in every time, so iterations after the first measure installing over
    // an earlier install.
    for (auto _ : state)
        launchers.install(launcher);
}
BENCHMARK(writeLauncher)->Unit(benchmark::kMillisecond);

void pinAndUnpin(benchmark::State& state)
{
    // The temporary home starts out empty, so the directory and its missing parents are made
    // before the docks are used.
    QDir().mkpath(PlankDock().launchersDirectory());
    DesktopDocks docks({std::make_shared<PlankDock>(QStringLiteral("no-bus")),
                        std::make_shared<GnomeShellFavorites>(QDir::homePath() +
                                                              QStringLiteral("/.config/glib-2.0/settings/keyfile"))});
    const DockItem item{.bundlePath = QStringLiteral("/home/u/Applications/Orvane/Work.app"),
                        .launcherPath = DesktopEntryLaunchers().launcherPath(identifier),
                        .launcherID = identifier + QStringLiteral(".desktop")};
    for (auto _ : state) {
        // Pin and unpin are timed as a pair; undoing the pin lets the next iteration pin the same
        // item afresh.
        benchmark::DoNotOptimize(docks.pin(item));
        docks.unpin(item);
    }
}
BENCHMARK(pinAndUnpin)->Unit(benchmark::kMillisecond);

// This machine's own desktop entries and bundles.
void listApplications(benchmark::State& state)
{
    const DesktopApplicationCatalog catalog(LinuxWorkspace::applicationDirectories());
    qsizetype count = 0;
    for (auto _ : state)
        count = catalog.applications(QStringLiteral("qv.Orvane.folder.")).size();
    // Reported beside the time, because the number of applications differs between machines.
    state.counters["applications"] = double(count);
}
BENCHMARK(listApplications)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    // Declared before the application object, so it is destroyed after it, and the directory is
    // removed last.
    QTemporaryDir home;
    qputenv("HOME", QFile::encodeName(home.path()));
    qputenv("XDG_DATA_HOME", QFile::encodeName(home.filePath(QStringLiteral(".local/share"))));
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(home.filePath(QStringLiteral(".config"))));
    // Has to precede QApplication, whose constructor picks the platform plugin. A platform the
    // caller has set is kept; otherwise no display is needed.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
