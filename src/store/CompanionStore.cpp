#include "store/CompanionStore.h"

#include "base/Localized.h"
#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "platform/FreeMemory.h"
#include "store/DockAppScheduler.h"
#include "store/FolderExchange.h"
#include "store/LibraryFile.h"
#include "store/LibraryResetCopies.h"
#include "store/Log.h"
#include "store/OrvanePresenceWatch.h"
#include "update/UpdateChecker.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::array allowedGridColumns{std::int64_t{2}, std::int64_t{3}, std::int64_t{4}};

bool holdsFolder(const QList<DockFolder>& folders, const QUuid& id)
{
    return std::ranges::find(folders, id, &DockFolder::id) != folders.end();
}

// The folders the edits go onto, from those a file holds. The default folder shown for a library without
// folders stays in memory only until a save writes it; a save that finds someone else's folders in the file
// meanwhile keeps it beside them, since edits of it may be waiting.
QList<DockFolder> baseFor(QList<DockFolder> fileFolders, std::optional<DockFolder>& unsavedDefault)
{
    if (unsavedDefault) {
        if (holdsFolder(fileFolders, unsavedDefault->id))
            unsavedDefault.reset();
        else
            fileFolders.append(*unsavedDefault);
    }
    if (fileFolders.isEmpty()) {
        unsavedDefault = DockFolder::makeFolder(1);
        fileFolders.append(*unsavedDefault);
    }
    return fileFolders;
}

std::optional<std::int64_t> normalizedGridColumns(const std::optional<std::int64_t>& columns)
{
    if (columns && std::ranges::find(allowedGridColumns, *columns) != allowedGridColumns.end())
        return columns;
    return std::nullopt;
}

} // namespace

CompanionStore::CompanionStore(QObject* parent)
    : CompanionStore(CompanionEnvironment::production(), parent)
{}

CompanionStore::CompanionStore(CompanionEnvironment environment, QObject* parent)
    : CompanionStore(std::move(environment), DockIconRenderer(), parent)
{}

CompanionStore::CompanionStore(CompanionEnvironment environment, DockIconRenderer renderIcon, QObject* parent)
    : QObject(parent)
    , m_environment(std::make_unique<CompanionEnvironment>(std::move(environment)))
    , m_library(std::make_unique<LibraryFile>(LibraryFile::Options{
          .path =
              QDir(m_environment->paths->applicationSupportDirectory()).filePath(QStringLiteral("Orvane/Orvane.json")),
          .systemLog = m_environment->systemLog,
          .now = m_environment->now,
          .directoryWatcher = m_environment->directoryWatcher}))
    , m_dockApps(std::make_unique<DockAppEngine>(*m_environment, std::move(renderIcon)))
    , m_dockAppTasks(std::make_unique<DockAppScheduler>(
          *m_dockApps,
          DockAppScheduler::Folders{.find = [this](const QUuid& folderID) -> std::optional<DockFolder> {
                                        if (const DockFolder* folder = findFolder(folderID))
                                            return *folder;
                                        return std::nullopt;
                                    },
                                    .isLocked = [this](const QUuid& folderID) { return isLocked(folderID); }}))
    , m_updates(
          std::make_unique<UpdateChecker>(UpdateChecker::Options{.feedURL = m_environment->settings.updateFeedURL,
                                                                 .timeout = m_environment->settings.updateCheckTimeout,
                                                                 .mainBundle = m_environment->mainBundle,
                                                                 .userDefaults = m_environment->userDefaults,
                                                                 .now = m_environment->now}))
    , m_orvanePresence(std::make_unique<OrvanePresenceWatch>(
          OrvanePresenceWatch::Options{.directoryWatcher = m_environment->directoryWatcher,
                                       .candidatePaths = [this] { return m_dockApps->orvaneCandidatePaths(); },
                                       .locate = [this] { return m_dockApps->installedOrvanePath(); }}))
{
    connect(m_orvanePresence.get(), &OrvanePresenceWatch::changed, this, &CompanionStore::orvanePresenceChanged);
    connect(m_library.get(), &LibraryFile::changedOutside, this, &CompanionStore::loadLibrary);
    connect(m_library.get(), &LibraryFile::saved, this, &CompanionStore::finishSave);
    // A burst of edits within one turn of the event loop is one save.
    m_saveTimer = new QTimer(this);
    m_saveTimer->setSingleShot(true);
    m_saveTimer->setInterval(0);
    connect(m_saveTimer, &QTimer::timeout, this, &CompanionStore::startSave);
    // Quitting finishes the saves asked for; the destructor does the same for a store that ends earlier.
    if (QCoreApplication* application = QCoreApplication::instance())
        connect(application, &QCoreApplication::aboutToQuit, this, &CompanionStore::waitForSaved);
    connect(m_dockApps.get(), &DockAppEngine::launchFailed, this, &CompanionStore::setErrorMessage);
    connect(m_dockAppTasks.get(), &DockAppScheduler::installedWillChange, this, &CompanionStore::objectWillChange);
    connect(m_dockAppTasks.get(), &DockAppScheduler::installedChanged, this, &CompanionStore::dockAppsChanged);
    // Views that show Dock-app state re-read it.
    connect(m_dockAppTasks.get(), &DockAppScheduler::taskEnded, this, &CompanionStore::objectWillChange);
    connect(m_dockAppTasks.get(), &DockAppScheduler::busyChanged, this, &CompanionStore::dockAppBusyChanged);
    connect(m_dockAppTasks.get(), &DockAppScheduler::taskFailed, this,
            [this](DockAppScheduler::Task task, const DockFolder& folder, const QString& description) {
                if (task == DockAppScheduler::Task::Install) {
                    setErrorMessage(description);
                    return;
                }
                // Concatenated, never formatted: a folder name may hold percent signs.
                const QString line =
                    QStringLiteral("rebuild of '") + folder.name + QStringLiteral("' failed: ") + description;
                qCWarning(storeLog).noquote() << line;
                if (m_environment->systemLog)
                    m_environment->systemLog->write(QStringLiteral("Orvane Companion: ") + line);
                // The user hears of it too, or a Dock app would silently show an outdated folder; one that is
                // gone meanwhile has nothing left to update. Failures that come while the alert is up join it
                // rather than replace what it says.
                if (dockAppURLs(folder.id).isEmpty())
                    return;
                const QString notice =
                    Localized::tr("The Dock app of “%1” could not be updated: %2").arg(folder.name, description);
                if (!hasError())
                    setErrorMessage(notice);
                else if (!m_errorMessage.split(u'\n').contains(notice))
                    setErrorMessage(m_errorMessage + u'\n' + notice);
            });
    connect(m_updates.get(), &UpdateChecker::updateFound, this, &CompanionStore::setAvailableUpdate);

    m_startupScan = std::async(std::launch::async, [directory = m_dockApps->dockAppDirectoryPath()] {
        return DockAppEngine::scanDockAppDirectory(directory);
    });
    loadLibrary();
    m_library->watch();
    refreshAllInstalledDockApps();
    checkForUpdatesIfNeeded();
}

CompanionStore::~CompanionStore()
{
    m_quitting = true;
    waitForSaved();
}

// Published state.

void CompanionStore::setFolders(QList<DockFolder> folders)
{
    FolderEdit edit = FolderEdits::changeLike(m_folders, folders);
    set(m_folders, std::move(folders), &CompanionStore::foldersChanged);
    m_pendingEdits.append(std::move(edit));
}

void CompanionStore::publishFolders(QList<DockFolder> folders)
{
    set(m_folders, std::move(folders), &CompanionStore::foldersChanged);
}

void CompanionStore::setErrorMessage(const QString& message)
{
    set(m_errorMessage, message, &CompanionStore::errorMessageChanged);
}

void CompanionStore::setLockedFolderIDs(QSet<QUuid> ids)
{
    set(m_lockedFolderIDs, std::move(ids), &CompanionStore::lockedFolderIDsChanged);
}

void CompanionStore::setAvailableUpdate(std::optional<UpdateInfo> update)
{
    set(m_availableUpdate, std::move(update), &CompanionStore::availableUpdateChanged);
}

void CompanionStore::apply(FolderEdit edit)
{
    Q_EMIT objectWillChange();
    m_folders = edit(std::move(m_folders));
    m_pendingEdits.append(std::move(edit));
    Q_EMIT foldersChanged();
}

QList<DockFolder> CompanionStore::withPendingEdits(QList<DockFolder> base) const
{
    for (const FolderEdit& edit : m_pendingEdits)
        base = edit(std::move(base));
    return base;
}

void CompanionStore::setHasError(bool hasError)
{
    if (!hasError)
        setErrorMessage(QString());
}

std::optional<QUuid> CompanionStore::firstFolderID() const
{
    if (m_folders.isEmpty())
        return std::nullopt;
    return m_folders.first().id;
}

// Constants.

QString CompanionStore::orvaneBundleIdentifier() const
{
    return DockAppEngine::orvaneBundleIdentifier();
}

QString CompanionStore::expectedTeamIdentifier() const
{
    return m_environment->settings.expectedTeamIdentifier;
}

// Library storage.

QString CompanionStore::libraryFileURL() const
{
    return m_library->path();
}

QList<DockFolder> CompanionStore::foldersFromLibrary(const std::optional<DockFolderLibrary>& library)
{
    if (library && !library->folders.isEmpty())
        return library->folders;
    return {DockFolder::makeFolder(1)};
}

void CompanionStore::loadLibrary()
{
    // A save under way ends first: what it wrote is what the load starts from.
    m_library->waitForSave();
    m_isReloading = true;
    LibraryFile::Contents contents = m_library->read();
    setLockedFolderIDs({});
    // Edits not yet written stay, on top of what the file holds now.
    if (m_pendingEdits.isEmpty())
        m_unsavedDefault.reset();
    m_base = baseFor(contents.library ? contents.library->folders : QList<DockFolder>(), m_unsavedDefault);
    publishFolders(withPendingEdits(m_base));
    contents.library.reset();
    // The file's bytes, the parser's buffers and the folders before are gone by now.
    returnFreeMemoryToSystem();
    // One scan of the Dock apps serves the clean-up and the installed set; at start-up it was made meanwhile.
    QList<DockAppBundle> bundles = m_startupScan.valid() ? m_startupScan.get() : m_dockApps->scanDockAppDirectory();
    // After a failed load the folders on screen are not the file's: their Dock apps must stay, and so must
    // those of every folder an unreadable file ever held, whose bytes were kept aside.
    if (!contents.failed) {
        if (const std::optional<QSet<QUuid>> known = knownFolderIDs())
            bundles = m_dockApps->removeOrphanedDockApps(*known, std::move(bundles));
    }
    m_dockAppTasks->takeScan(DockAppEngine::installedDockAppPaths(bundles));
    m_isReloading = false;
}

std::optional<QSet<QUuid>> CompanionStore::knownFolderIDs() const
{
    std::optional<QSet<QUuid>> known = m_library->folderIDsBesideTheLibrary();
    if (known) {
        for (const DockFolder& folder : m_folders)
            known->insert(folder.id);
    }
    return known;
}

void CompanionStore::saveLibrary()
{
    if (m_isReloading)
        return;
    m_saveWanted = true;
    m_saveTimer->start();
}

void CompanionStore::startSave()
{
    if (!m_saveWanted || m_library->isSaving())
        return;
    m_saveWanted = false;
    m_editsInSave = m_pendingEdits.size();
    // The saving thread works on copies: the base, the edits so far, and the default folder it may keep.
    m_library->save({.base = m_base,
                     .rebase =
                         [unsavedDefault = m_unsavedDefault](QList<DockFolder> fileFolders) mutable {
                             return baseFor(std::move(fileFolders), unsavedDefault);
                         },
                     .edits =
                         [edits = m_pendingEdits](QList<DockFolder> folders) {
                             for (const FolderEdit& edit : edits)
                                 folders = edit(std::move(folders));
                             return folders;
                         },
                     .lockedFolderIDs = m_lockedFolderIDs,
                     .selectedFolderID = std::nullopt});
}

void CompanionStore::finishSave(const LibraryFileSaveResult& result)
{
    if (result.written) {
        m_pendingEdits.remove(0, std::min(m_editsInSave, m_pendingEdits.size()));
        m_base = result.merged;
        m_unsavedDefault.reset();
    } else if (result.fileChanged) {
        // Nothing written: the edits wait on top of what the file holds now.
        m_base = result.base;
        if (m_unsavedDefault && !holdsFolder(m_base, m_unsavedDefault->id))
            m_unsavedDefault.reset();
    }
    m_editsInSave = 0;
    // The encoded file is gone again; below the allocator's mapping threshold its memory would stay.
    returnFreeMemoryToSystem();

    if (!m_quitting) {
        // Someone else's write came in through the merge: the window shows what the file holds now, with
        // the edits made since the save began on top.
        if (result.fileChanged) {
            m_isReloading = true;
            m_base = baseFor(std::move(m_base), m_unsavedDefault);
            publishFolders(withPendingEdits(m_base));
            QList<DockAppBundle> bundles = m_dockApps->scanDockAppDirectory();
            if (!result.readFailed) {
                if (const std::optional<QSet<QUuid>> known = knownFolderIDs())
                    bundles = m_dockApps->removeOrphanedDockApps(*known, std::move(bundles));
            }
            m_dockAppTasks->takeScan(DockAppEngine::installedDockAppPaths(bundles));
            m_isReloading = false;
        }
        if (!result.message.isEmpty())
            setErrorMessage(result.message);
    }
    if (m_saveWanted)
        m_saveTimer->start();
}

void CompanionStore::waitForSaved()
{
    for (;;) {
        if (m_library->isSaving()) {
            m_library->waitForSave();
        } else if (m_saveWanted) {
            startSave();
        } else {
            return;
        }
    }
}

// Startup and update checks.

void CompanionStore::refreshAllInstalledDockApps()
{
    if (!isOrvaneInstalled())
        return;
    for (const DockFolder& folder : std::as_const(m_folders)) {
        if (m_dockAppTasks->installed().contains(folder.id))
            m_dockAppTasks->request(folder.id, DockAppScheduler::Task::Rebuild);
    }
}

void CompanionStore::checkForUpdatesIfNeeded()
{
    m_updates->checkIfNeeded();
}

QCoro::Task<> CompanionStore::performUpdateCheck()
{
    return m_updates->performCheck();
}

void CompanionStore::dismissUpdate()
{
    if (m_availableUpdate)
        m_updates->dismiss(m_availableUpdate->build);
    setAvailableUpdate(std::nullopt);
}

void CompanionStore::openURL(const QUrl& url)
{
    if (m_environment->workspace)
        m_environment->workspace->openURL(url);
}

void CompanionStore::openHost()
{
    // A host that fails to start says nothing: the button simply did not open it.
    if (const std::optional<QString> host = installedOrvaneURL(); host && m_environment->workspace)
        m_environment->workspace->openApplication(*host, true, [](const std::optional<QString>&) {});
}

// Folder operations.

const DockFolder* CompanionStore::findFolder(const QUuid& folderID) const
{
    const auto found = std::ranges::find(m_folders, folderID, &DockFolder::id);
    return found == m_folders.end() ? nullptr : &*found;
}

bool CompanionStore::isTarget(const QUuid& folderID)
{
    return !isLocked(folderID) && folderID != appStoreFolderID() && findFolder(folderID);
}

DockFolder CompanionStore::addFolder()
{
    DockFolder folder = DockFolder::makeFolder(m_folders.size() + 1);
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::appendFolder(folder));
    record(FolderChange::Operation::AddFolder, before);
    saveLibrary();
    return folder;
}

std::optional<FolderBinding> CompanionStore::folderBinding(const std::optional<QUuid>& folderID)
{
    if (!folderID || !findFolder(*folderID))
        return std::nullopt;
    return FolderBinding(this, *folderID);
}

void CompanionStore::replaceFolder(const QUuid& folderID, const DockFolder& folder)
{
    if (!isTarget(folderID))
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::replaceFolder(folderID, folder));
    record(FolderChange::Operation::EditFolder, before);
    saveLibrary();
}

void CompanionStore::renameFolder(const QUuid& folderID, const QString& name)
{
    if (!isTarget(folderID))
        return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::rename(folderID, trimmed));
    record(FolderChange::Operation::Rename, before);
    saveLibrary();
    // The Dock app is rebuilt under the new name; its copy with the old name goes.
    if (const DockFolder* folder = findFolder(folderID); folder && !dockAppURLs(folderID).isEmpty())
        showInDock(*folder);
}

void CompanionStore::deleteFolder(const DockFolder& folder)
{
    if (!isTarget(folder.id))
        return;
    m_dockApps->discardDockApps(folder.id);
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::removeFolder(folder.id));
    // A library is never left without a folder of its own, unless locked folders still stand in it.
    if (m_folders.isEmpty() && m_lockedFolderIDs.isEmpty())
        apply(FolderEdits::appendFolderIfEmpty(DockFolder::makeFolder(1)));
    record(FolderChange::Operation::RemoveFolder, before);
    saveLibrary();
    m_dockAppTasks->rescan();
    // Views that show Dock-app state re-read it.
    Q_EMIT objectWillChange();
}

void CompanionStore::setAccentColor(const std::optional<QString>& hex, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::setAccentColor(folderID, hex));
    record(FolderChange::Operation::SetAccentColor, before);
    saveLibrary();
}

void CompanionStore::setIconSymbol(const std::optional<QString>& symbol, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::setIconSymbol(folderID, symbol));
    apply(FolderEdits::setCustomIcon(folderID, std::nullopt));
    record(FolderChange::Operation::SetIconSymbol, before);
    saveLibrary();
}

void CompanionStore::setCustomIcon(const std::optional<QByteArray>& imageData, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::setCustomIcon(folderID, imageData));
    apply(FolderEdits::setIconSymbol(folderID, std::nullopt));
    record(FolderChange::Operation::SetCustomIcon, before);
    saveLibrary();
}

void CompanionStore::setGridColumns(const std::optional<std::int64_t>& columns, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    const std::optional<std::int64_t> value = normalizedGridColumns(columns);
    if (value == findFolder(folderID)->gridColumns)
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::setGridColumns(folderID, value));
    record(FolderChange::Operation::SetGridColumns, before);
    saveLibrary();
    refreshInstalledDockApps(folderID);
}

void CompanionStore::refreshInstalledDockApps(const QUuid& folderID)
{
    if (findFolder(folderID) && m_dockAppTasks->installed().contains(folderID))
        m_dockAppTasks->request(folderID, DockAppScheduler::Task::Rebuild);
}

void CompanionStore::addItems(const QList<QUrl>& urls, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    QSet<ItemURL> present;
    for (const DockFolderItem& item : findFolder(folderID)->items)
        present.insert(item.url);
    QList<DockFolderItem> added;
    for (const QUrl& url : urls) {
        // An item without a usable URL would make the written library unreadable, losing every folder.
        if (url.isValid() && !url.isEmpty() && !present.contains(ItemURL(url)))
            added.append(itemForURL(url));
    }
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::addItems(folderID, std::move(added)));
    record(FolderChange::Operation::AddItems, before);
    saveLibrary();
}

void CompanionStore::removeItem(const QUuid& itemID, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::removeItem(folderID, itemID));
    record(FolderChange::Operation::RemoveItem, before);
    saveLibrary();
}

void CompanionStore::moveItem(const QUuid& itemID, std::int64_t destination, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    if (!std::ranges::any_of(findFolder(folderID)->items,
                             [&](const DockFolderItem& item) { return item.id == itemID; }))
        return;
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::moveItem(folderID, itemID, destination));
    record(FolderChange::Operation::MoveItem, before);
    saveLibrary();
}

void CompanionStore::showInDock(const DockFolder& folder)
{
    if (isLocked(folder.id) || folder.id == appStoreFolderID() || !findFolder(folder.id))
        return;
    // The host opens a Dock app's folder from the file: a folder still in memory only is written first.
    if (m_unsavedDefault || !m_pendingEdits.isEmpty())
        saveLibrary();
    m_dockAppTasks->request(folder.id, DockAppScheduler::Task::Install);
}

void CompanionStore::arrangeFolders(const QList<QUuid>& order)
{
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::arrangeLike(order));
    record(FolderChange::Operation::MoveFolder, before);
    saveLibrary();
}

void CompanionStore::record(FolderChange::Operation operation, const QList<DockFolder>& before)
{
    if (m_folders != before)
        Q_EMIT changeMade({.operation = operation, .before = before, .after = m_folders});
}

void CompanionStore::undoChange(const FolderChange& change)
{
    revertChange(change.before, change.after);
}

void CompanionStore::redoChange(const FolderChange& change)
{
    revertChange(change.after, change.before);
}

void CompanionStore::revertChange(const QList<DockFolder>& from, const QList<DockFolder>& to)
{
    // Read-only folders are left as they are, and so is the place each of them holds.
    const auto editable = [this](QList<DockFolder> folders) {
        folders.removeIf(
            [this](const DockFolder& folder) { return isLocked(folder.id) || folder.id == appStoreFolderID(); });
        return folders;
    };
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::revert(editable(from), editable(to)));
    if (m_folders.isEmpty() && m_lockedFolderIDs.isEmpty())
        apply(FolderEdits::appendFolderIfEmpty(DockFolder::makeFolder(1)));
    saveLibrary();

    // The Dock apps follow as after the operation itself: a folder that went takes its Dock app along, a
    // renamed one is built afresh under its name, new columns rebuild it.
    bool discarded = false;
    for (const DockFolder& old : before) {
        const DockFolder* now = findFolder(old.id);
        if (!now) {
            m_dockApps->discardDockApps(old.id);
            discarded = true;
        } else if (now->name != old.name && !dockAppURLs(old.id).isEmpty()) {
            showInDock(*now);
        } else if (now->gridColumns != old.gridColumns) {
            refreshInstalledDockApps(old.id);
        }
    }
    if (discarded) {
        m_dockAppTasks->rescan();
        Q_EMIT objectWillChange();
    }
}

// Bulk actions.

void CompanionStore::addAllToDock()
{
    saveLibrary();
    const QList<DockFolder> folders = m_folders;
    for (const DockFolder& folder : folders) {
        if (!isLocked(folder.id))
            showInDock(folder);
    }
}

QString CompanionStore::libraryDirectory() const
{
    return QFileInfo(libraryFileURL()).absolutePath();
}

bool CompanionStore::resetCompanion()
{
    // The copy holds every edit made so far, so the save under way and any still wanted end first.
    waitForSaved();
    // A reset by mistake can be undone by hand from the copy; without one it does not go ahead.
    if (const LibraryResetCopies::Outcome kept = LibraryResetCopies::keepCopy(libraryFileURL(), m_environment->now());
        kept.failure) {
        setErrorMessage(*kept.failure);
        return false;
    }
    // Nothing else is reported: whatever resists removal stays on disk or in the Dock.
    m_isReloading = true;
    m_saveWanted = false;
    m_pendingEdits.clear();
    // Queued work ends here, and what runs stops at its next wait.
    m_dockAppTasks->cancelAll();
    for (const DockFolder& folder : std::as_const(m_folders)) {
        if (!isLocked(folder.id))
            m_dockApps->discardDockApps(folder.id);
    }
    // Also catches bundles of folders the library no longer has.
    m_dockApps->removeAllDockApps();
    // The whole file goes, the App Store folder kept from it too.
    m_library->remove();

    publishFolders({});
    setLockedFolderIDs({});
    setErrorMessage(QString());
    m_unsavedDefault.reset();
    m_base = baseFor({}, m_unsavedDefault);
    publishFolders(m_base);
    m_dockAppTasks->rescan();
    Q_EMIT objectWillChange();

    m_isReloading = false;
    Q_EMIT companionReset();
    return true;
}

// Export and import.

bool CompanionStore::exportFolders(const QString& path)
{
    // Replacing the library file with an export of it would drop what the host keeps there.
    if (const QFileInfo target(path), library(libraryFileURL());
        target.exists() && library.exists() && target.canonicalFilePath() == library.canonicalFilePath()) {
        setErrorMessage(
            Localized::tr("“%1” is the library file itself. Choose another file to export the folders to.").arg(path));
        return false;
    }
    // What is exported is what the file will hold once the edits made so far are written.
    waitForSaved();
    QList<DockFolder> exported;
    std::ranges::copy_if(m_folders, std::back_inserter(exported),
                         [this](const DockFolder& folder) { return !isLocked(folder.id); });
    if (const std::optional<QString> failure = FolderExchange::writeFolders(path, exported)) {
        setErrorMessage(*failure);
        return false;
    }
    return true;
}

qsizetype CompanionStore::importFolders(const QString& path)
{
    FolderExchange::ReadOutcome read = FolderExchange::readFolders(path);
    if (!read.message.isEmpty()) {
        setErrorMessage(read.message);
        return 0;
    }
    const qsizetype count = read.folders.size();
    const QList<DockFolder> before = m_folders;
    apply(FolderEdits::appendImported(std::move(read.folders)));
    record(FolderChange::Operation::ImportFolders, before);
    saveLibrary();
    return count;
}

// The Dock-app machinery.

std::optional<QString> CompanionStore::installedOrvaneURL() const
{
    return m_dockApps->installedOrvanePath();
}

QStringList CompanionStore::dockAppURLs(const QUuid& folderID) const
{
    return m_dockAppTasks->installed().value(folderID);
}

bool CompanionStore::isDockAppInstalled(const DockFolder& folder) const
{
    return !isLocked(folder.id) && folder.id != appStoreFolderID() && m_dockAppTasks->installed().contains(folder.id);
}

void CompanionStore::revealDockApp(const DockFolder& folder)
{
    if (!isLocked(folder.id))
        m_dockApps->revealDockApp(folder);
}

bool CompanionStore::isRebuilding(const QUuid& folderID) const
{
    return m_dockAppTasks->isRebuilding(folderID);
}

bool CompanionStore::isDockAppBusy(const QUuid& folderID) const
{
    return m_dockAppTasks->isBusy(folderID);
}

QCoro::Task<> CompanionStore::installDockApp(DockFolder folder)
{
    return m_dockAppTasks->install(std::move(folder));
}

QCoro::Task<> CompanionStore::rebuildDockApp(DockFolder folder, QString dockAppPath)
{
    return m_dockAppTasks->rebuild(std::move(folder), std::move(dockAppPath));
}

QString CompanionStore::dockPinningNote(const QUuid& folderID) const
{
    const bool installed = !isLocked(folderID) && m_dockAppTasks->installed().contains(folderID);
    if (!installed || m_dockApps->dockPinning(folderID) != DockPinning::NoDock)
        return {};
    return Localized::tr("Not pinned: no dock found. It is in the applications menu.");
}

CompanionStore::ApplicationScan CompanionStore::applicationScan() const
{
    return [catalog = m_environment->applications](const std::function<bool()>& isCanceled) {
        QList<PickableApplication> found;
        if (!catalog)
            return found;
        for (const InstalledApplication& application :
             catalog->applications(DockAppEngine::dockAppIdentifierPrefix(), isCanceled)) {
            found.append({.name = application.name,
                          .url = application.url,
                          .iconName = application.iconName,
                          .iconPath = application.iconPath});
        }
        return found;
    };
}

QStringList CompanionStore::applicationDirectories() const
{
    return m_environment->applications ? m_environment->applications->directories() : QStringList();
}

DockFolderItem CompanionStore::itemForURL(const QUrl& url) const
{
    std::optional<QByteArray> bookmark = m_environment->bookmarks->securityScopedBookmark(url);
    // A desktop entry's file name is an id, not what the application is called.
    if (m_environment->applications && url.isLocalFile() && url.path().endsWith(QLatin1String(".desktop"))) {
        if (const auto application = m_environment->applications->application(url);
            application && !application->name.isEmpty())
            return DockFolderItem::fromURL(url, application->name, std::move(bookmark));
    }
    return DockFolderItem::fromURL(url, std::move(bookmark));
}
