#pragma once

#include "model/AppStoreFolder.h"
#include "model/DockFolder.h"
#include "store/FolderBinding.h"
#include "store/FolderChange.h"
#include "store/FolderEdits.h"
#include "store/PickableApplication.h"
#include "update/UpdateInfo.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <utility>

class DockAppEngine;
struct DockAppBundle;
struct LibraryFileSaveResult;
class DockAppScheduler;
class LibraryFile;
class OrvanePresenceWatch;
class UpdateChecker;
struct CompanionEnvironment;

// The program's single model object, bound to the main thread, and the front of the parts behind it: the
// library file (LibraryFile), the Dock-app tasks and installed set (DockAppScheduler over DockAppEngine) and
// the update check (UpdateChecker). It holds the published state, carries every folder operation and is the
// only writer of the library file.
//
// Observers hear objectWillChange() before every assignment to a published field (folders, errorMessage,
// lockedFolderIDs, availableUpdate), also one that leaves the value as it was, and the field's own
// signal after it.
class CompanionStore : public QObject
{
    Q_OBJECT

public:
    // The production environment of this system.
    explicit CompanionStore(QObject* parent = nullptr);
    explicit CompanionStore(CompanionEnvironment environment, QObject* parent = nullptr);
    // Draws a folder's icon as PNG bytes of the given edge in pixels, for the launchers of its Dock app.
    using DockIconRenderer = std::function<QByteArray(const DockFolder& folder, int pixels)>;
    CompanionStore(CompanionEnvironment environment, DockIconRenderer renderIcon, QObject* parent = nullptr);
    ~CompanionStore() override;

    // Published state.
    const QList<DockFolder>& folders() const { return m_folders; }
    // For the sidebar's own reordering, which moves folders and then calls saveLibrary(). Kept as an edit
    // like any other: what changed between the folders and these (removed, added, changed records, order).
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
    // Set while the library is loaded and during a reset; saves are ignored meanwhile.
    bool isReloading() const { return m_isReloading; }

    // Library storage. The file's directory is watched from the start; a change someone else makes is
    // loaded 0.18 s after the directory's last event, the store's own writes never.
    //
    // Every folder operation is an edit applied to the folders at once and kept in a list until a save
    // has written it. Saves run off this thread, one at a time, and a burst of edits is one save. A save
    // that finds the file written by someone else applies the edits still unwritten to what the file holds
    // and publishes the result; a load does the same, so no edit is lost to a reload either.
    QString libraryFileURL() const;
    void loadLibrary();
    // Asks for a save on a later turn of the event loop; returns at once.
    void saveLibrary();
    // Runs and waits out the saves asked for until every edit is written or a write failed: for quitting,
    // and for tests that look at the file.
    void waitForSaved();
    // Edits applied in memory and not yet written.
    qsizetype unsavedEditCount() const { return m_pendingEdits.size(); }
    static QList<DockFolder> foldersFromLibrary(const std::optional<DockFolderLibrary>& library);

    // Startup and update checks.
    void refreshAllInstalledDockApps();
    void checkForUpdatesIfNeeded();
    QCoro::Task<> performUpdateCheck();
    void dismissUpdate();
    // Hands a web or file location to the desktop (the update banner's download button).
    void openURL(const QUrl& url);
    // Opens the installed host application in front (the App Store folder view's button).
    void openHost();

    // Folder operations.
    DockFolder addFolder();
    std::optional<FolderBinding> folderBinding(const std::optional<QUuid>& folderID);
    // The write of a folder binding: the whole record, saved.
    void replaceFolder(const QUuid& folderID, const DockFolder& folder);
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
    // The sidebar's reordering: the named folders into that order, among the places they hold.
    void arrangeFolders(const QList<QUuid>& order);

    // Undo and redo of the folder operations above, each announced by changeMade(). They apply to the
    // folders as they are now, by id, so changes made since (by the host too) stay; they are saved like any
    // other edit, leave locked folders alone, and keep Dock apps in step as the operation itself would.
    void undoChange(const FolderChange& change);
    void redoChange(const FolderChange& change);

    // Export and import, in the library file's own format. Failures land in errorMessage.
    // The folders as they stand (locked ones left out) to a file of the user's; whether it was written.
    bool exportFolders(const QString& path);
    // The folders of a library file appended after the existing ones, ids that clash renewed, and saved; a
    // file that gives none changes nothing. How many folders were added.
    qsizetype importFolders(const QString& path);

    // Bulk actions.
    void addAllToDock();
    // Keeps a dated copy of the library file beside it first (LibraryResetCopies); when that fails nothing
    // is reset, errorMessage says why and the result is false.
    bool resetCompanion();
    // Where the reset keeps its copies.
    QString libraryDirectory() const;

    // The Dock-app machinery, and the operations views call on the store.
    DockAppEngine& dockApps() { return *m_dockApps; }
    const DockAppEngine& dockApps() const { return *m_dockApps; }
    bool isOrvaneInstalled() const { return installedOrvaneURL().has_value(); }
    std::optional<QString> installedOrvaneURL() const;
    // From the last scan of the Dock apps directory, refreshed after every change the store makes
    // there and on the directory's events.
    QStringList dockAppURLs(const QUuid& folderID) const;
    bool isDockAppInstalled(const DockFolder& folder) const;
    void revealDockApp(const DockFolder& folder);
    // A short note when the folder's last "Show in Dock" found no dock to keep it in (it is then in the
    // desktop's application menu only); empty otherwise. Changes are announced with the Dock-app state.
    QString dockPinningNote(const QUuid& folderID) const;
    // The applications the picker offers, desktop entries and bundles, never the program's own Dock apps.
    // The function holds nothing of the store and runs on any thread; it gives up once isCanceled says so.
    using ApplicationScan = std::function<QList<PickableApplication>(const std::function<bool()>& isCanceled)>;
    ApplicationScan applicationScan() const;
    // Where that scan looks, in order.
    QStringList applicationDirectories() const;
    // Whether a rebuild of the folder's copies is waiting or under way.
    bool isRebuilding(const QUuid& folderID) const;
    // Whether any Dock-app task of the folder is waiting or under way.
    bool isDockAppBusy(const QUuid& folderID) const;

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
    // A folder operation changed the folders; undoChange() and redoChange() announce nothing here.
    void changeMade(const FolderChange& change);
    // The reset has removed everything: what was recorded of earlier changes no longer applies.
    void companionReset();
    // The host application was installed or removed (the candidate locations are watched).
    void orvanePresenceChanged();
    // What isDockAppBusy() says of the folder has just changed.
    void dockAppBusyChanged(const QUuid& folderID);

private:
    // Announces, assigns, and emits the field's signal.
    template <typename T>
    void set(T& field, T value, void (CompanionStore::*changed)());
    // One edit of the folders, announced like an assignment to folders, and kept until it is written.
    void apply(FolderEdit edit);
    // Folders assigned as they are, without an edit of their own (loads, reset).
    void publishFolders(QList<DockFolder> folders);
    // The edits still unwritten applied to the base.
    QList<DockFolder> withPendingEdits(QList<DockFolder> base) const;
    void startSave();
    void finishSave(const LibraryFileSaveResult& result);
    // Announces the change a user operation made since `before`, when it changed anything.
    void record(FolderChange::Operation operation, const QList<DockFolder>& before);
    // Takes back the change from `from` to `to`, by id, and saves.
    void revertChange(const QList<DockFolder>& from, const QList<DockFolder>& to);
    void setAvailableUpdate(std::optional<UpdateInfo> update);
    // Whether an operation may change the folder: it exists and is neither locked nor reserved. Every
    // operation on a folder starts here, so it first catches up with the library file.
    bool isTarget(const QUuid& folderID);
    const DockFolder* findFolder(const QUuid& folderID) const;
    // The folders' ids and those of the folders the file holds beside them.
    std::optional<QSet<QUuid>> knownFolderIDs() const;
    // A new item for an added location, named as the application names itself where it says so.
    DockFolderItem itemForURL(const QUrl& url) const;

    std::unique_ptr<CompanionEnvironment> m_environment;

    QList<DockFolder> m_folders;
    QString m_errorMessage;
    QSet<QUuid> m_lockedFolderIDs;
    std::optional<UpdateInfo> m_availableUpdate;
    bool m_isReloading = false;

    // The folders as last read or written, and the edits applied on top of them since (folders is always
    // the base with these applied).
    QList<DockFolder> m_base;
    QList<FolderEdit> m_pendingEdits;
    // How many of the pending edits the save under way writes.
    qsizetype m_editsInSave = 0;
    // The default folder shown for a library without folders: it exists in memory only until written.
    std::optional<DockFolder> m_unsavedDefault;
    bool m_saveWanted = false;
    QTimer* m_saveTimer = nullptr;
    bool m_quitting = false;

    std::unique_ptr<LibraryFile> m_library;
    std::unique_ptr<DockAppEngine> m_dockApps;
    std::unique_ptr<DockAppScheduler> m_dockAppTasks;
    std::unique_ptr<UpdateChecker> m_updates;
    std::unique_ptr<OrvanePresenceWatch> m_orvanePresence;
    // The start-up's scan of the Dock apps, made on another thread while the library file is decoded; the
    // first load takes it instead of scanning.
    std::future<QList<DockAppBundle>> m_startupScan;
};

template <typename T>
void CompanionStore::set(T& field, T value, void (CompanionStore::*changed)())
{
    Q_EMIT objectWillChange();
    field = std::move(value);
    Q_EMIT(this->*changed)();
}
