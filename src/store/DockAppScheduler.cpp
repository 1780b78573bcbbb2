/*
 * Runs the Dock-app tasks of a folder one after another and keeps the map of installed Dock apps
 * current. A request goes into its folder's queue, which holds at most one running and one waiting
 * task; the first request starts a coroutine that works the queue off and then removes it, so an
 * entry in m_queues means a coroutine is under way. Installs and rebuilds end in a new scan of the
 * Dock apps directory, and events from the watched directories lead to the same scan after a
 * delay.
 */
#include "store/DockAppScheduler.h"

#include "base/DescribedError.h"
#include "base/EventLoop.h"
#include "base/FilePaths.h"
#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "platform/DirectoryWatcher.h"
#include "platform/FileStatus.h"
#include "store/Log.h"

#include <QDir>
#include <QFileInfo>

DockAppScheduler::DockAppScheduler(DockAppEngine& engine, Folders folders, QObject* parent)
    : QObject(parent)
    , m_engine(engine)
    , m_folders(std::move(folders))
{
    m_pendingScan.setSingleShot(true);
    m_pendingScan.setInterval(scanDelay);
    connect(&m_pendingScan, &QTimer::timeout, this, &DockAppScheduler::rescan);
}

DockAppScheduler::~DockAppScheduler() = default;

bool DockAppScheduler::isRebuilding(const QUuid& folderID) const
{
    const auto queue = m_queues.constFind(folderID);
    return queue != m_queues.cend() && (queue->running == Task::Rebuild || queue->waiting == Task::Rebuild);
}

void DockAppScheduler::request(const QUuid& folderID, Task task)
{
    // Asked before operator[] below, which creates the entry; asked after it, no request would
    // ever start a coroutine.
    const bool isNew = !m_queues.contains(folderID);
    Queue& queue = m_queues[folderID];
    // A rebuild only brings the copies up to date, which whatever runs or waits already does; an install
    // reads the folder when it starts, so one waiting install covers every later one.
    if (task == Task::Rebuild && (queue.running || queue.waiting))
        return;
    // Replaces whatever waits. With a rebuild running, a request for an install and then another
    // leave one waiting install, which runs once.
    queue.waiting = task;
    if (isNew) {
        runTasks(folderID);
        Q_EMIT busyChanged(folderID);
    }
}

void DockAppScheduler::cancelAll()
{
    // Checks handed out by stillWanted() before this turn false for good: one made at generation 3
    // fails once the count is 4. The queues stay, because each folder's coroutine removes its own.
    ++m_generation;
    for (Queue& queue : m_queues)
        queue.waiting.reset();
}

std::function<bool()> DockAppScheduler::stillWanted(const QUuid& folderID) const
{
    return [self = QPointer(this), folderID, generation = m_generation] {
        return self && self->m_generation == generation && self->m_folders.find(folderID).has_value();
    };
}

// The id is taken by value because the coroutine outlives the request() that started it. The
// scheduler can be destroyed during any wait, so self is tested after each one before a member is
// touched.
QCoro::Task<> DockAppScheduler::runTasks(QUuid folderID)
{
    QPointer<DockAppScheduler> self(this);
    co_await nextEventLoopTurn();
    while (self) {
        // Looked up anew each round: requests for other folders during a wait may rehash m_queues
        // and invalidate iterators.
        const auto queue = self->m_queues.find(folderID);
        if (queue == self->m_queues.end() || !queue->waiting)
            break;
        const Task task = *queue->waiting;
        queue->running = task;
        // Emptied before the work starts, so that an install requested meanwhile is kept for the
        // next round.
        queue->waiting.reset();
        // Read now, not at the request, so the task works on the folder's latest state. A missing
        // or locked folder ends the loop, and its queue is dropped below.
        const std::optional<DockFolder> folder = self->m_folders.find(folderID);
        if (!folder || self->m_folders.isLocked(folderID))
            break;
        if (task == Task::Install) {
            co_await self->install(*folder);
        } else {
            for (const QString& bundle : self->m_engine.dockAppPaths(folderID)) {
                co_await self->rebuild(*folder, bundle);
                if (!self)
                    co_return;
            }
        }
        if (!self)
            co_return;
        if (const auto ran = self->m_queues.find(folderID); ran != self->m_queues.end())
            ran->running.reset();
        Q_EMIT self->taskEnded(folderID);
    }
    // Removed before the signal, so a receiver already finds the folder idle, and a request it
    // makes starts a new coroutine.
    if (self && self->m_queues.remove(folderID))
        Q_EMIT self->busyChanged(folderID);
}

QCoro::Task<> DockAppScheduler::install(DockFolder folder)
{
    QPointer<DockAppScheduler> self(this);
    try {
        co_await m_engine.installDockApp(folder, stillWanted(folder.id));
    } catch (const DescribedError& error) {
        if (self)
            Q_EMIT taskFailed(Task::Install, folder, error.description());
    }
    // Asked again because a receiver of taskFailed may have destroyed the scheduler.
    if (self)
        rescan();
}

QCoro::Task<> DockAppScheduler::rebuild(DockFolder folder, QString dockAppPath)
{
    QPointer<DockAppScheduler> self(this);
    std::optional<QString> failure;
    try {
        co_await m_engine.rebuildDockApp(folder, dockAppPath, stillWanted(folder.id));
    } catch (const DescribedError& error) {
        failure = error.description();
    }
    if (!self)
        co_return;
    // Scanned first, so that whoever hears of the failure knows whether the Dock app is still there.
    rescan();
    if (failure)
        Q_EMIT taskFailed(Task::Rebuild, folder, *failure);
}

void DockAppScheduler::rescan()
{
    takeScan(m_engine.installedDockAppPaths());
}

void DockAppScheduler::takeScan(QHash<QUuid, QStringList> installed)
{
    // Comes before the comparison, since the directory may have been replaced while the set of
    // Dock apps stayed the same.
    watchDirectory();
    if (installed == m_installed)
        return;
    Q_EMIT installedWillChange();
    m_installed = std::move(installed);
    Q_EMIT installedChanged();
}

void DockAppScheduler::watchDirectory()
{
    // The directory comes and goes with the Dock apps; the nearest folder above it that exists tells when it
    // is made again (its parent, unless that is missing too, as before anything was installed).
    const QString directory = m_engine.dockAppDirectoryPath();
    QStringList wanted;
    if (QFileInfo(directory).isDir())
        wanted.append(directory);
    // With only /a existing and the Dock apps belonging in /a/b/c, /a is watched; once b is made,
    // the next scan watches /a/b instead.
    wanted.append(nearestExistingDirectory(QFileInfo(directory).absolutePath()));
    // A directory removed and made again is a new one: its old watch hears nothing more.
    const auto identityOf = [](const QString& path) -> std::optional<std::pair<std::uint64_t, std::uint64_t>> {
        // The device goes with the inode because inode numbers are unique only within one file
        // system.
        if (const std::optional<struct stat> status = FileStatus::ofPath(path))
            return std::pair{std::uint64_t(status->st_dev), std::uint64_t(status->st_ino)};
        return std::nullopt;
    };
    for (auto watched = m_watches.begin(); watched != m_watches.end();) {
        if (wanted.contains(watched.key()) && watched->watch && watched->identity == identityOf(watched.key())) {
            ++watched;
            continue;
        }
        delete watched->watch;
        watched = m_watches.erase(watched);
    }
    const std::shared_ptr<DirectoryWatcher> watcher = m_engine.environment().directoryWatcher;
    for (const QString& path : std::as_const(wanted)) {
        if (m_watches.contains(path))
            continue;
        DirectoryWatch* watch = watcher ? watcher->watch(path, this) : nullptr;
        if (!watch) {
            // Warned about once per path, though each later scan tries the watch again.
            if (!m_unwatchable.contains(path)) {
                m_unwatchable.insert(path);
                qCWarning(storeLog).noquote() << "the Dock apps folder cannot be watched, so Dock apps made or "
                                                 "removed elsewhere show only after the next change made here:"
                                              << path;
            }
            continue;
        }
        // Each event restarts the timer, so a burst of them ends in one scan.
        connect(watch, &DirectoryWatch::changed, &m_pendingScan, qOverload<>(&QTimer::start));
        m_watches.insert(path, {.watch = watch, .identity = identityOf(path)});
    }
}
