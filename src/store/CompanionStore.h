#pragma once

#include "model/AppStoreFolder.h"
#include "model/DockFolder.h"
#include "store/FolderBinding.h"
#include "store/LibraryFileSnapshot.h"
#include "store/PickableApplication.h"
#include "update/UpdateInfo.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DockAppEngine;
class QFileSystemWatcher;
class UpdateChecker;
struct CompanionEnvironment;

// The program's single model object, bound to the main thread. It owns the folders in memory, is the
// only writer of the library file, and carries every folder operation and the entry points into the
// Dock-app machinery and the update check.
//
// Observers hear objectWillChange() before every assignment to a published field (folders, errorMessage,
// lockedFolderIDs, availableUpdate), also one that leaves the value as it was, and the field's own
// signal after it.
class CompanionStore : public QObject
{
    Q_OBJECT

public:
    // Draws a folder's icon as PNG bytes of the given edge in pixels, for the launchers of its Dock app.
    using DockIconRenderer = std::function<QByteArray(const DockFolder& folder, int pixels)>;

    // The production environment of this system.
    explicit CompanionStore(QObject* parent = nullptr);
    explicit CompanionStore(CompanionEnvironment environment, QObject* parent = nullptr);
    CompanionStore(CompanionEnvironment environment, DockIconRenderer renderIcon, QObject* parent = nullptr);
    ~CompanionStore() override;

    // Published state.
    const QList<DockFolder>& folders() const { return m_folders; }
    // For the sidebar's own reordering, which moves folders and then calls saveLibrary().
    void setFolders(QList<DockFolder> folders);
    const QString& errorMessage() const { return m_errorMessage; }
    void setErrorMessage(const QString& message);
    const QSet<QUuid>& lockedFolderIDs() const { return m_lockedFolderIDs; }
    void setLockedFolderIDs(QSet<QUuid> ids);
    const std::optional<UpdateInfo>& availableUpdate() const { return m_availableUpdate; }

    // Derived.
    bool hasError() const { return !m_errorMessage.isEmpty(); }
    // Setting false clears the message; setting true does nothing.
    void setHasError(bool hasError);
    std::optional<QUuid> firstFolderID() const;
    bool isLocked(const QUuid& folderID) const { return m_lockedFolderIDs.contains(folderID); }

    // Constants.
    QString orvaneBundleIdentifier() const;
    QString expectedTeamIdentifier() const;
    const CompanionEnvironment& environment() const { return *m_environment; }
    bool isReloading() const { return m_isReloading; }

    // Library storage and watching.
    QString libraryFileURL() const;
    void loadLibrary();
    void saveLibrary();
    static QList<DockFolder> foldersFromLibrary(const std::optional<DockFolderLibrary>& library);

    // Startup and update checks.
    void refreshAllInstalledDockApps();
    void checkForUpdatesIfNeeded();
    QCoro::Task<> performUpdateCheck();
    void dismissUpdate();
    std::int64_t ownBuildNumber() const;
    // Hands a web or file location to the desktop (the update banner's download button).
    void openURL(const QUrl& url);
    // Opens the installed host application in front (the App Store folder view's button).
    void openHost();

    // Folder operations.
    DockFolder addFolder();
    std::optional<FolderBinding> folderBinding(const std::optional<QUuid>& folderID);
    void renameFolder(const QUuid& folderID, const QString& name);
    void deleteFolder(const DockFolder& folder);
    void setAccentColor(const std::optional<QString>& hex, const QUuid& folderID);
    void setIconSymbol(const std::optional<QString>& symbol, const QUuid& folderID);
    void setCustomIcon(const std::optional<QByteArray>& imageData, const QUuid& folderID);
    void setGridColumns(const std::optional<std::int64_t>& columns, const QUuid& folderID);
    void refreshInstalledDockApps(const QUuid& folderID);
    void addItems(const QList<QUrl>& urls, const QUuid& folderID);
    void removeItem(const QUuid& itemID, const QUuid& folderID);
    void moveItem(const QUuid& itemID, std::int64_t destination, const QUuid& folderID);
    void showInDock(const DockFolder& folder);

    // Bulk actions.
    void addAllToDock();
    void resetCompanion();

    // The Dock-app machinery, and the operations views call on the store.
    DockAppEngine& dockApps() { return *m_dockApps; }
    const DockAppEngine& dockApps() const { return *m_dockApps; }
    bool isOrvaneInstalled() const { return installedOrvaneURL().has_value(); }
    std::optional<QString> installedOrvaneURL() const;
    // From the last scan of the Dock apps directory, refreshed after every change the store makes
    // there and on the directory's events.
    QStringList dockAppURLs(const QUuid& folderID) const { return m_installedDockApps.value(folderID); }
    bool isDockAppInstalled(const DockFolder& folder) const
    {
        return !isLocked(folder.id) && folder.id != appStoreFolderID() && m_installedDockApps.contains(folder.id);
    }
    void revealDockApp(const DockFolder& folder);
    // A short note when the folder's last "Show in Dock" found no dock to keep it in (it is then in the
    // desktop's application menu only); empty otherwise. Changes are announced with the Dock-app state.
    QString dockPinningNote(const QUuid& folderID) const;
    // The applications the picker offers, desktop entries and bundles, never the program's own Dock apps.
    // The function holds nothing of the store and runs on any thread; it gives up once isCanceled says so.
    using ApplicationScan = std::function<QList<PickableApplication>(const std::function<bool()>& isCanceled)>;
    ApplicationScan applicationScan() const;
    // Whether a rebuild of the folder's copies is waiting or under way.
    bool isRebuilding(const QUuid& folderID) const;
    // Whether any Dock-app task of the folder is waiting or under way.
    bool isDockAppBusy(const QUuid& folderID) const { return m_dockAppQueues.contains(folderID); }

    // The bodies of the Dock-app tasks, with their failures caught: an install's lands in errorMessage,
    // a rebuild's in the system log. They end early when the folder is gone after a wait.
    QCoro::Task<> installDockApp(DockFolder folder);
    QCoro::Task<> rebuildDockApp(DockFolder folder, QString dockAppPath);

Q_SIGNALS:
    void objectWillChange();
    void foldersChanged();
    void errorMessageChanged();
    void lockedFolderIDsChanged();
    void availableUpdateChanged();
    // The set of installed Dock apps changed; announced like a published field.
    void dockAppsChanged();

private:
    friend class FolderBinding;
    enum class DockAppTask { Rebuild, Install };
    // The tasks of one folder run one after the other: one runs, at most one waits. The entry lives as
    // long as the coroutine that works through it.
    struct DockAppQueue
    {
        std::optional<DockAppTask> running;
        std::optional<DockAppTask> waiting;
    };
    void requestDockAppTask(const QUuid& folderID, DockAppTask task);
    QCoro::Task<> runDockAppTasks(QUuid folderID);
    std::function<bool()> stillWanted(const QUuid& folderID) const;
    bool hasFolder(const QUuid& folderID) const;
    // Reads the Dock apps directory once; announces when the set changed.
    void rescanDockApps();
    void watchDockAppDirectory();
    // The folders' ids and those of the App Store folders kept from the file.
    QSet<QUuid> knownFolderIDs() const;
    // A new item for an added location, named as the application names itself where it says so.
    DockFolderItem itemForURL(const QUrl& url) const;

    // Announces, assigns, and emits the field's signal.
    template <typename T>
    void set(T& field, T value, void (CompanionStore::*changed)());
    // One change of a single folder, announced like an assignment to folders.
    template <typename Change>
    void changeFolder(qsizetype index, Change&& change);
    void setAvailableUpdate(std::optional<UpdateInfo> update);
    // Position of the folder with this id for changing; nothing when the id is locked, reserved or unknown.
    // Every operation on a folder starts here, so it first catches up with the library file.
    std::optional<qsizetype> targetFolder(const QUuid& folderID);
    void replaceFolder(const QUuid& folderID, const DockFolder& folder);
    void scheduleReload();
    void makeLibraryWatcher(const QString& directory);
    // Keeps an unreadable library file aside before a save replaces it: the path of the kept file, empty
    // text when there was no file to keep, nothing (with errorMessage set) when the save must not go ahead.
    [[nodiscard]] std::optional<QString> preserveUnreadableLibrary();
    static QString unreadableCopyNotice(const QString& copyPath);
    // Every folder id in the kept copies of unreadable library files; nothing when a copy cannot be read.
    std::optional<QSet<QUuid>> folderIDsInUnreadableCopies() const;
    // Whether the file differs from the snapshot; remembers the file's identity when only that differs.
    bool libraryFileChanged();
    // Memory for the next read of the file, taken from bytes the store no longer needs.
    QByteArray takeSpareLibraryBytes();
    void keepSpareLibraryBytes(QByteArray&& bytes);
    // Loads the library first when someone else has written it since the store last read or wrote it.
    void reloadIfLibraryChanged();

    std::unique_ptr<CompanionEnvironment> m_environment;

    QList<DockFolder> m_folders;
    QString m_errorMessage;
    QSet<QUuid> m_lockedFolderIDs;
    std::optional<UpdateInfo> m_availableUpdate;

    QPointer<QFileSystemWatcher> m_jsonWatcher;
    QTimer m_pendingReload;
    bool m_isReloading = false;
    // Set after a load that found the file but could not read it, until a load succeeds or the file's
    // bytes have been kept aside before it is overwritten.
    bool m_libraryUnreadable = false;
    LibraryFileSnapshot m_librarySnapshot;
    // A buffer the size of the file, so that a read of it does not fault in fresh memory each time.
    QByteArray m_spareLibraryBytes;
    // Folders of the file under the reserved App Store id, with their positions there.
    std::vector<std::pair<qsizetype, DockFolder>> m_reservedFolders;
    // Written as the selected id while there are no folders; one per run.
    QUuid m_emptyLibrarySelectionID = QUuid::createUuid();
    std::unique_ptr<DockAppEngine> m_dockApps;
    QHash<QUuid, DockAppQueue> m_dockAppQueues;
    // Counts resets: a task started before one never builds after it.
    quint64 m_dockAppGeneration = 0;
    QHash<QUuid, QStringList> m_installedDockApps;
    QPointer<QFileSystemWatcher> m_dockAppWatcher;
    QTimer m_pendingDockAppScan;
    std::unique_ptr<UpdateChecker> m_updates;
};

template <typename T>
void CompanionStore::set(T& field, T value, void (CompanionStore::*changed)())
{
    Q_EMIT objectWillChange();
    field = std::move(value);
    Q_EMIT(this->*changed)();
}

template <typename Change>
void CompanionStore::changeFolder(qsizetype index, Change&& change)
{
    Q_ASSERT(index >= 0 && index < m_folders.size());
    Q_EMIT objectWillChange();
    std::forward<Change>(change)(m_folders[index]);
    Q_EMIT foldersChanged();
}
