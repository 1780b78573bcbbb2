#include "DockAppFixture.h"
#include "model/LibraryCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include <functional>
#include <ostream>

namespace {

class DockAppTaskTest : public DockAppFixture
{
protected:
    // Every entry of the Dock apps directory.
    QStringList dockAppDirectoryEntries() const
    {
        return QDir(dockAppsDirectory()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }

    bool waitUntilIdle(const QUuid& folderID) const
    {
        return waitUntil([&] { return !m_store->isDockAppBusy(folderID); }, 60000);
    }
};

struct OverlapCase
{
    const char* name;
    // Whether the folder's Dock app is installed and running before the requests.
    bool installedFirst;
    std::function<void(CompanionStore&, const QUuid&)> requests;
    QString finalName;
};

void PrintTo(const OverlapCase& overlap, std::ostream* out)
{
    *out << overlap.name;
}

class DockAppTaskOverlap : public DockAppTaskTest, public testing::WithParamInterface<OverlapCase>
{};

// Regression: overlapping tasks for one folder ended with two processes of one Dock app.
TEST_P(DockAppTaskOverlap, EndsWithOneBundleAndOneProcessUnderTheLatestName)
{
    makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Overlap"));
    if (GetParam().installedFirst) {
        install(folder);
        ASSERT_TRUE(waitForRunning(folder.id));
    }

    GetParam().requests(*m_store, folder.id);

    ASSERT_TRUE(waitUntilIdle(folder.id));
    EXPECT_EQ(m_store->errorMessage(), QString());
    EXPECT_EQ(dockAppDirectoryEntries(), QStringList{GetParam().finalName + QStringLiteral(".app")});
    EXPECT_EQ(m_store->dockAppURLs(folder.id),
              QStringList{dockAppsDirectory() + u'/' + GetParam().finalName + QStringLiteral(".app")});
    EXPECT_EQ(runningCount(folder.id), 1);
}

const OverlapCase overlapCases[] = {
    {"InstallTwice", false,
     [](CompanionStore& store, const QUuid& id) {
         store.showInDock(store.folders().first());
         store.showInDock(store.folders().first());
         Q_UNUSED(id);
     },
     QStringLiteral("Overlap")},
    {"InstallThenGridColumns", true,
     [](CompanionStore& store, const QUuid& id) {
         store.showInDock(store.folders().first());
         store.setGridColumns(3, id);
     },
     QStringLiteral("Overlap")},
    {"RenameThenUpdateDock", true,
     [](CompanionStore& store, const QUuid& id) {
         store.renameFolder(id, QStringLiteral("Renamed"));
         store.showInDock(store.folders().first());
     },
     QStringLiteral("Renamed")},
    {"GridColumnsWhileAnInstallRuns", true,
     [](CompanionStore& store, const QUuid& id) {
         store.showInDock(store.folders().first());
         // Let the install reach its wait for the running copy, then ask for a rebuild.
         QCoreApplication::processEvents();
         store.setGridColumns(4, id);
         store.addAllToDock();
     },
     QStringLiteral("Overlap")},
};

INSTANTIATE_TEST_SUITE_P(Requests, DockAppTaskOverlap, testing::ValuesIn(overlapCases),
                         [](const testing::TestParamInfo<OverlapCase>& info) { return std::string(info.param.name); });

// Regression: the start-up rebuild and "Add All to Dock" each built and launched a copy.
TEST_F(DockAppTaskTest, StartUpRebuildAndAddAllToDockEndWithOneProcess)
{
    makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Started"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    m_store.reset();

    CompanionStore& restarted = makeStore();
    restarted.addAllToDock();

    ASSERT_TRUE(waitUntilIdle(folder.id));
    EXPECT_EQ(dockAppDirectoryEntries(), QStringList{QStringLiteral("Started.app")});
    EXPECT_EQ(runningCount(folder.id), 1);
    EXPECT_EQ(launches(folder.id).size(), 2);
}

// Opening a copy that runs already asks it to the front, or does nothing, but never starts another.
TEST_F(DockAppTaskTest, OpeningARunningCopyActivatesItInsteadOfStartingAnother)
{
    const QString statusFile = homePath() + QStringLiteral("/host-status.json");
    qputenv("OVC_HOST_STATUS_FILE", QFile::encodeName(statusFile));
    const auto unset = qScopeGuard([] { qunsetenv("OVC_HOST_STATUS_FILE"); });
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Front"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    const auto activationRequests = [&] {
        return QJsonDocument::fromJson(readFile(statusFile)).object().value("activationRequests").toInt();
    };
    // The status is written once the window has loaded, after its signal handlers are in place.
    ASSERT_TRUE(waitUntil([&] { return QFileInfo::exists(statusFile); }));
    const QString bundle = store.dockAppURLs(folder.id).value(0);

    store.dockApps().launchDockApp(bundle, false);
    store.dockApps().launchDockApp(bundle, true);

    EXPECT_TRUE(waitUntil([&] { return activationRequests() == 1; }));
    EXPECT_EQ(runningCount(folder.id), 1);
    EXPECT_EQ(store.errorMessage(), QString());
}

struct GoneCase
{
    const char* name;
    std::function<void(CompanionStore&, const DockFolder&)> removal;
};

void PrintTo(const GoneCase& gone, std::ostream* out)
{
    *out << gone.name;
}

class DockAppTaskFolderGone : public DockAppTaskTest, public testing::WithParamInterface<GoneCase>
{};

// Regression: an install that waited for a copy to quit built and launched a folder deleted meanwhile.
TEST_P(DockAppTaskFolderGone, InstallWaitingForAStubbornCopyBuildsNothing)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Gone"));
    const QString bundle = writeStubbornBundle(QStringLiteral("Gone.app"), folder.id);
    store.dockApps().launchDockApp(bundle, false);
    ASSERT_TRUE(waitForRunning(folder.id));
    const qint64 pid = store.environment()
                           .workspace->runningApplications(DockAppEngine::dockAppBundleIdentifier(folder.id))
                           .first()
                           ->processIdentifier();
    ASSERT_TRUE(waitUntil([&] { return ignoresTerminate(pid); }));

    const QString identifier = DockAppEngine::dockAppBundleIdentifier(folder.id);
    const int queriesBefore = m_workspace->runningQueries.value(identifier);
    store.showInDock(folder);
    // The install has asked the copy to quit and waits for it.
    ASSERT_TRUE(waitUntil([&] { return m_workspace->runningQueries.value(identifier) > queriesBefore; }));
    ASSERT_TRUE(store.isDockAppBusy(folder.id));

    GetParam().removal(store, folder);

    ASSERT_TRUE(waitUntilIdle(folder.id));
    EXPECT_TRUE(waitForRunning(folder.id, 0));
    EXPECT_EQ(launches(folder.id), QList<bool>{false}) << "only the stubborn copy was started";
    EXPECT_TRUE(dockAppDirectoryEntries().isEmpty());
    EXPECT_EQ(store.dockAppURLs(folder.id), QStringList());
}

const GoneCase goneCases[] = {
    {"Delete", [](CompanionStore& store, const DockFolder& folder) { store.deleteFolder(folder); }},
    {"Reset", [](CompanionStore& store, const DockFolder&) { store.resetCompanion(); }},
};

INSTANTIATE_TEST_SUITE_P(Removals, DockAppTaskFolderGone, testing::ValuesIn(goneCases),
                         [](const testing::TestParamInfo<GoneCase>& info) { return std::string(info.param.name); });

// Regression: the orphan clean-up deleted a running copy's bundle and left the process running.
TEST_F(DockAppTaskTest, OrphanCleanUpAsksTheRunningCopyToQuit)
{
    CompanionStore& store = makeStore();
    const DockFolder orphan = namedFolder(QStringLiteral("Orphan"));
    install(orphan);
    ASSERT_TRUE(waitForRunning(orphan.id));

    // Another writer of the library drops the folder.
    DockFolderLibrary library;
    library.folders = {DockFolder::makeFolder(1)};
    library.selectedFolderID = library.folders.first().id;
    ASSERT_TRUE(writeFile(store.libraryFileURL() + QStringLiteral(".new"), encodeLibrary(library)));
    QFile::remove(store.libraryFileURL());
    ASSERT_TRUE(QFile::rename(store.libraryFileURL() + QStringLiteral(".new"), store.libraryFileURL()));

    EXPECT_TRUE(waitUntil([&] { return store.folders().first().id == library.folders.first().id; }));
    EXPECT_TRUE(waitForRunning(orphan.id, 0));
    EXPECT_TRUE(dockAppDirectoryEntries().isEmpty());
    EXPECT_FALSE(store.isDockAppInstalled(orphan));
}

// Regression: through a linked Dock apps directory, an install and the reset deleted bundles that were
// not the program's, and the reset emptied the directory the link points to.
TEST_F(DockAppTaskTest, LinkedDockAppDirectoryKeepsWhatIsNotOurs)
{
    const QString elsewhere = homePath() + QStringLiteral("/Elsewhere");
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("/Linked.app/Contents/Info.plist"), "<plist/>"));
    ASSERT_TRUE(writeFile(elsewhere + QStringLiteral("/Other.app/Contents/Resources/data"), "keep"));
    ASSERT_TRUE(QDir().mkpath(QFileInfo(dockAppsDirectory()).absolutePath()));
    ASSERT_TRUE(QFile::link(elsewhere, dockAppsDirectory()));
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Linked"));

    install(folder);

    ASSERT_EQ(store.errorMessage(), QString());
    const QStringList copies = store.dockAppURLs(folder.id);
    ASSERT_EQ(copies.size(), 1);
    EXPECT_NE(QFileInfo(copies.first()).fileName(), QStringLiteral("Linked.app"));
    EXPECT_EQ(readFile(elsewhere + QStringLiteral("/Linked.app/Contents/Info.plist")), "<plist/>");
    ASSERT_TRUE(waitForRunning(folder.id));

    store.resetCompanion();

    EXPECT_FALSE(QFileInfo(dockAppsDirectory()).isSymLink());
    EXPECT_FALSE(QFileInfo::exists(dockAppsDirectory()));
    EXPECT_EQ(QDir(elsewhere).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              (QStringList{QStringLiteral("Linked.app"), QStringLiteral("Other.app")}));
    EXPECT_EQ(readFile(elsewhere + QStringLiteral("/Other.app/Contents/Resources/data")), "keep");
    EXPECT_TRUE(waitForRunning(folder.id, 0));
}

} // namespace
