#include "store/DockAppScheduler.h"

#include "dockapps/DockAppEngine.h"
#include "StoreTesting.h"

#include <QDir>
#include <QSignalSpy>

#include <memory>
#include <ostream>
#include <vector>

namespace {

using Task = DockAppScheduler::Task;

// The scheduler over the real engine in a temporary home without a host application, so that every install
// and every rebuild fails at once, and reports it.
class DockAppSchedulerTest : public StoreTest
{
public:
    void SetUp() override
    {
        engine = std::make_unique<DockAppEngine>(environment());
        scheduler = std::make_unique<DockAppScheduler>(
            *engine, DockAppScheduler::Folders{.find = [this](const QUuid& id) -> std::optional<DockFolder> {
                                                   const auto found = std::ranges::find(folders, id, &DockFolder::id);
                                                   if (found == folders.end())
                                                       return std::nullopt;
                                                   return *found;
                                               },
                                               .isLocked = [this](const QUuid& id) { return locked.contains(id); }});
        QObject::connect(scheduler.get(), &DockAppScheduler::taskFailed, scheduler.get(),
                         [this](Task task, const DockFolder& failed, const QString&) {
                             failures.append({task, failed.id});
                         });
    }

    QString dockAppDirectory() const { return home.filePath(QStringLiteral("Applications/Orvane")); }

    // A bundle that names the folder, as a build leaves it before signing.
    QString writeDockApp(const QString& name, const QUuid& folderID) const
    {
        const QString bundle = dockAppDirectory() + u'/' + name + QStringLiteral(".app");
        EXPECT_TRUE(writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                              R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                              R"(<key>DockFolderID</key><string>)" +
                                  uuidText(folderID).toUtf8() + R"(</string></dict></plist>)"));
        return bundle;
    }

    bool waitUntilIdle(const QUuid& folderID) const
    {
        return waitUntil([&] { return !scheduler->isBusy(folderID); });
    }

    QList<DockFolder> folders{makeFolder(QStringLiteral("Work"))};
    QSet<QUuid> locked;
    std::unique_ptr<DockAppEngine> engine;
    std::unique_ptr<DockAppScheduler> scheduler;
    QList<std::pair<Task, QUuid>> failures;
};

struct QueueCase
{
    const char* label;
    std::vector<Task> requests;
    bool hasDockApp;
    int installs;
    int rebuilds;
};

void PrintTo(const QueueCase& c, std::ostream* os)
{
    *os << c.label;
}

const QueueCase queueCases[] = {
    // An install reads the folder when it starts, so one waiting install covers every later one.
    {"InstallTwice", {Task::Install, Task::Install}, false, 1, 0},
    {"AWaitingInstallReplacesARebuild", {Task::Rebuild, Task::Install}, true, 1, 0},
    {"ARebuildIsCoveredByAnInstall", {Task::Install, Task::Rebuild}, true, 1, 0},
    {"RebuildTwice", {Task::Rebuild, Task::Rebuild}, true, 0, 1},
    {"ARebuildWithoutDockAppsBuildsNothing", {Task::Rebuild}, false, 0, 0},
};

class DockAppSchedulerQueue : public DockAppSchedulerTest, public ::testing::WithParamInterface<QueueCase>
{};

TEST_P(DockAppSchedulerQueue, RunsWhatIsLeftOnALaterTurnOneAfterTheOther)
{
    const QueueCase& c = GetParam();
    const QUuid id = folders.first().id;
    if (c.hasDockApp)
        writeDockApp(QStringLiteral("Work"), id);
    QSignalSpy ended(scheduler.get(), &DockAppScheduler::taskEnded);

    for (const Task task : c.requests)
        scheduler->request(id, task);
    EXPECT_TRUE(scheduler->isBusy(id));
    EXPECT_EQ(scheduler->isRebuilding(id), c.requests.front() == Task::Rebuild && c.requests.back() == Task::Rebuild);
    EXPECT_TRUE(failures.isEmpty()) << "a task ran before the request returned";

    ASSERT_TRUE(waitUntilIdle(id));
    EXPECT_EQ(failures.count(std::pair{Task::Install, id}), c.installs);
    EXPECT_EQ(failures.count(std::pair{Task::Rebuild, id}), c.rebuilds);
    EXPECT_EQ(failures.size(), c.installs + c.rebuilds);
    EXPECT_EQ(ended.size(), 1);
    EXPECT_FALSE(scheduler->isRebuilding(id));
}

INSTANTIATE_TEST_SUITE_P(Requests, DockAppSchedulerQueue, ::testing::ValuesIn(queueCases),
                         [](const auto& info) { return std::string(info.param.label); });

struct UnwantedCase
{
    const char* label;
    std::function<void(DockAppSchedulerTest&)> meanwhile;
};

void PrintTo(const UnwantedCase& c, std::ostream* os)
{
    *os << c.label;
}

class DockAppSchedulerUnwanted : public DockAppSchedulerTest, public ::testing::WithParamInterface<UnwantedCase>
{};

// Whatever happens between the request and the task's start decides whether it runs.
TEST_P(DockAppSchedulerUnwanted, ATaskWhoseFolderIsNoLongerWantedDoesNothing)
{
    const QUuid id = folders.first().id;
    writeDockApp(QStringLiteral("Work"), id);
    scheduler->request(id, Task::Install);
    GetParam().meanwhile(*this);
    ASSERT_TRUE(waitUntilIdle(id));
    EXPECT_TRUE(failures.isEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Changes, DockAppSchedulerUnwanted,
    ::testing::Values(UnwantedCase{"FolderDeleted", [](DockAppSchedulerTest& t) { t.folders.clear(); }},
                      UnwantedCase{"FolderLocked", [](DockAppSchedulerTest& t) { t.locked.insert(t.folders[0].id); }},
                      UnwantedCase{"Reset", [](DockAppSchedulerTest& t) { t.scheduler->cancelAll(); }}),
    [](const auto& info) { return std::string(info.param.label); });

class DockAppSchedulerWatch : public DockAppSchedulerTest, public ::testing::WithParamInterface<bool>
{};

// Regression: before the first Dock app, with no Applications folder yet, a bundle made elsewhere was seen
// only at the next reload of the library.
TEST_P(DockAppSchedulerWatch, FollowsDockAppsMadeAndRemovedElsewhere)
{
    const bool directoryExists = GetParam();
    if (directoryExists) {
        ASSERT_TRUE(QDir().mkpath(dockAppDirectory()));
    }
    scheduler->rescan();
    ASSERT_TRUE(scheduler->installed().isEmpty());

    QStringList heard;
    QObject::connect(scheduler.get(), &DockAppScheduler::installedWillChange, scheduler.get(),
                     [&] { heard << QStringLiteral("will: %1").arg(scheduler->installed().size()); });
    QObject::connect(scheduler.get(), &DockAppScheduler::installedChanged, scheduler.get(),
                     [&] { heard << QStringLiteral("changed: %1").arg(scheduler->installed().size()); });

    const QUuid id = folders.first().id;
    const QString bundle = writeDockApp(QStringLiteral("Work"), id);
    ASSERT_TRUE(waitUntil([&] { return scheduler->installed().contains(id); }));
    EXPECT_EQ(scheduler->installed().value(id), QStringList{bundle});

    ASSERT_TRUE(QDir(bundle).removeRecursively());
    ASSERT_TRUE(waitUntil([&] { return scheduler->installed().isEmpty(); }));
    EXPECT_EQ(heard, (QStringList{"will: 0", "changed: 1", "will: 1", "changed: 0"}));
}

INSTANTIATE_TEST_SUITE_P(Directories, DockAppSchedulerWatch, ::testing::Bool(), [](const auto& info) {
    return info.param ? "DockAppsFolderThere" : "NoApplicationsFolderYet";
});

} // namespace
