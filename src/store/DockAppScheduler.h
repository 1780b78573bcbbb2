#pragma once

#include "model/DockFolder.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <utility>

class DockAppEngine;
class DirectoryWatch;

// Runs the Dock-app tasks of the folders over the engine and keeps the set of installed Dock apps.
//
// Every task is a coroutine on the main thread, started on a later turn of the event loop. The tasks of one
// folder run one after the other: one runs and at most one waits. A rebuild asked for while anything runs
// or waits for the folder is covered by it; an install waits (replacing a waiting rebuild) and reads the
// folder when it starts. cancelAll() (the reset) drops what waits and makes what runs stop at its next wait.
//
// The installed set comes from one scan of the Dock apps directory, made again after every task and
// 100 ms after the directory's last event (the directory and its parent are watched).
class DockAppScheduler : public QObject
{
    Q_OBJECT

public:
    enum class Task { Rebuild, Install };
    Q_ENUM(Task)

    // What the tasks learn of the folders, asked when a task starts and after each of its waits.
    struct Folders
    {
        // The folder as it stands now; nothing once it is gone.
        std::function<std::optional<DockFolder>(const QUuid&)> find;
        std::function<bool(const QUuid&)> isLocked;
    };

    static constexpr std::chrono::milliseconds scanDelay{100};

    DockAppScheduler(DockAppEngine& engine, Folders folders, QObject* parent = nullptr);
    ~DockAppScheduler() override;

    void request(const QUuid& folderID, Task task);
    void cancelAll();
    // Whether any task of the folder runs or waits.
    bool isBusy(const QUuid& folderID) const { return m_queues.contains(folderID); }
    // Whether a rebuild of the folder runs or waits.
    bool isRebuilding(const QUuid& folderID) const;

    // The Dock apps of each folder id, as of the last scan.
    const QHash<QUuid, QStringList>& installed() const { return m_installed; }
    // Scans the Dock apps directory once; announces when the set changed.
    void rescan();
    // The same with what a scan made just before found.
    void takeScan(QHash<QUuid, QStringList> installed);

    // The bodies of the tasks, with their failures caught and reported through taskFailed().
    QCoro::Task<> install(DockFolder folder);
    QCoro::Task<> rebuild(DockFolder folder, QString dockAppPath);

Q_SIGNALS:
    void installedWillChange();
    void installedChanged();
    // With the task's folder as it was handed to the task; a failed rebuild is announced after the scan.
    void taskFailed(DockAppScheduler::Task task, const DockFolder& folder, const QString& description);
    // A task of the folder has ended: what isBusy() and isRebuilding() say is about to change.
    void taskEnded(const QUuid& folderID);
    // What isBusy() says of the folder has just changed.
    void busyChanged(const QUuid& folderID);

private:
    // The entry lives as long as the coroutine that works through it.
    struct Queue
    {
        std::optional<Task> running;
        std::optional<Task> waiting;
    };

    QCoro::Task<> runTasks(QUuid folderID);
    std::function<bool()> stillWanted(const QUuid& folderID) const;
    void watchDirectory();

    DockAppEngine& m_engine;
    Folders m_folders;
    QHash<QUuid, Queue> m_queues;
    // Counts resets: a task started before one never builds after it.
    quint64 m_generation = 0;
    QHash<QUuid, QStringList> m_installed;
    // The watched directories, each with its watch and the device and inode it was made for.
    struct Watched
    {
        QPointer<DirectoryWatch> watch;
        std::optional<std::pair<std::uint64_t, std::uint64_t>> identity;
    };
    QHash<QString, Watched> m_watches;
    // Paths that could not be watched, each reported once.
    QSet<QString> m_unwatchable;
    QTimer m_pendingScan;
};
