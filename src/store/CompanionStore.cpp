#include "store/CompanionStore.h"

#include "base/Localized.h"
#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "store/DockAppScheduler.h"
#include "store/LibraryFile.h"
#include "store/Log.h"
#include "update/UpdateChecker.h"

#include <QDir>

#include <algorithm>
#include <array>
#include <iterator>

namespace {

constexpr std::array allowedGridColumns{std::int64_t{2}, std::int64_t{3}, std::int64_t{4}};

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
{
    connect(m_library.get(), &LibraryFile::changedOutside, this, &CompanionStore::loadLibrary);
    connect(m_dockApps.get(), &DockAppEngine::launchFailed, this, &CompanionStore::setErrorMessage);
    connect(m_dockAppTasks.get(), &DockAppScheduler::installedWillChange, this, &CompanionStore::objectWillChange);
    connect(m_dockAppTasks.get(), &DockAppScheduler::installedChanged, this, &CompanionStore::dockAppsChanged);
    // Views that show Dock-app state re-read it.
    connect(m_dockAppTasks.get(), &DockAppScheduler::taskEnded, this, &CompanionStore::objectWillChange);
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
            });
    connect(m_updates.get(), &UpdateChecker::updateFound, this, &CompanionStore::setAvailableUpdate);

    loadLibrary();
    m_library->watch();
    refreshAllInstalledDockApps();
    checkForUpdatesIfNeeded();
}

CompanionStore::~CompanionStore() = default;

// Published state.

void CompanionStore::setFolders(QList<DockFolder> folders)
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

void CompanionStore::apply(const FolderEdit& edit)
{
    Q_EMIT objectWillChange();
    m_folders = edit(std::move(m_folders));
    Q_EMIT foldersChanged();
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
    m_isReloading = true;
    const LibraryFile::Contents contents = m_library->read();
    setLockedFolderIDs({});
    setFolders(foldersFromLibrary(contents.library));
    // After a failed load the folders on screen are not the file's: their Dock apps must stay, and so must
    // those of every folder an unreadable file ever held, whose bytes were kept aside.
    if (!contents.failed) {
        if (const std::optional<QSet<QUuid>> known = knownFolderIDs())
            m_dockApps->removeOrphanedDockApps(*known);
    }
    m_dockAppTasks->rescan();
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

void CompanionStore::reloadIfLibraryChanged()
{
    // The host may have written the file since the store last read or wrote it, and its reload may still
    // be waiting out its delay: an operation must apply to what the file holds, or the save loses it.
    if (m_isReloading || !m_library->changedOnDisk())
        return;
    loadLibrary();
}

void CompanionStore::saveLibrary()
{
    if (m_isReloading)
        return;

    // Folder operations have caught up with the file already; a caller that rearranged the folders itself
    // (the sidebar) keeps its order on top of what the file holds now.
    if (m_library->changedOnDisk()) {
        QList<QUuid> order;
        std::ranges::transform(m_folders, std::back_inserter(order), &DockFolder::id);
        loadLibrary();
        if (m_library->isUnreadable())
            return;
        if (QList<DockFolder> arranged = FolderEdits::arrangeLike(order)(m_folders); arranged != m_folders)
            setFolders(std::move(arranged));
    }

    QList<DockFolder> written;
    std::ranges::copy_if(m_folders, std::back_inserter(written),
                         [this](const DockFolder& folder) { return !isLocked(folder.id); });
    // The selection is taken before locked folders are left out.
    const LibraryFile::WriteOutcome outcome = m_library->write(written, firstFolderID());
    if (!outcome.message.isEmpty())
        setErrorMessage(outcome.message);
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
    reloadIfLibraryChanged();
    return !isLocked(folderID) && folderID != appStoreFolderID() && findFolder(folderID);
}

DockFolder CompanionStore::addFolder()
{
    reloadIfLibraryChanged();
    DockFolder folder = DockFolder::makeFolder(m_folders.size() + 1);
    apply(FolderEdits::appendFolder(folder));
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
    apply(FolderEdits::replaceFolder(folderID, folder));
    saveLibrary();
}

void CompanionStore::renameFolder(const QUuid& folderID, const QString& name)
{
    if (!isTarget(folderID))
        return;
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    apply(FolderEdits::rename(folderID, trimmed));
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
    apply(FolderEdits::removeFolder(folder.id));
    // A library is never left without a folder of its own, unless locked folders still stand in it.
    if (m_folders.isEmpty() && m_lockedFolderIDs.isEmpty())
        setFolders({DockFolder::makeFolder(1)});
    saveLibrary();
    m_dockAppTasks->rescan();
    // Views that show Dock-app state re-read it.
    Q_EMIT objectWillChange();
}

void CompanionStore::setAccentColor(const std::optional<QString>& hex, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    apply(FolderEdits::setAccentColor(folderID, hex));
    saveLibrary();
}

void CompanionStore::setIconSymbol(const std::optional<QString>& symbol, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    apply(FolderEdits::setIconSymbol(folderID, symbol));
    apply(FolderEdits::setCustomIcon(folderID, std::nullopt));
    saveLibrary();
}

void CompanionStore::setCustomIcon(const std::optional<QByteArray>& imageData, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    apply(FolderEdits::setCustomIcon(folderID, imageData));
    apply(FolderEdits::setIconSymbol(folderID, std::nullopt));
    saveLibrary();
}

void CompanionStore::setGridColumns(const std::optional<std::int64_t>& columns, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    const std::optional<std::int64_t> value = normalizedGridColumns(columns);
    if (value == findFolder(folderID)->gridColumns)
        return;
    apply(FolderEdits::setGridColumns(folderID, value));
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
    QSet<QUrl> present;
    for (const DockFolderItem& item : findFolder(folderID)->items)
        present.insert(item.url);
    QList<DockFolderItem> added;
    for (const QUrl& url : urls) {
        // An item without a usable URL would make the written library unreadable, losing every folder.
        if (url.isValid() && !url.isEmpty() && !present.contains(url))
            added.append(itemForURL(url));
    }
    apply(FolderEdits::addItems(folderID, std::move(added)));
    saveLibrary();
}

void CompanionStore::removeItem(const QUuid& itemID, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    apply(FolderEdits::removeItem(folderID, itemID));
    saveLibrary();
}

void CompanionStore::moveItem(const QUuid& itemID, std::int64_t destination, const QUuid& folderID)
{
    if (!isTarget(folderID))
        return;
    if (!std::ranges::any_of(findFolder(folderID)->items,
                             [&](const DockFolderItem& item) { return item.id == itemID; }))
        return;
    apply(FolderEdits::moveItem(folderID, itemID, destination));
    saveLibrary();
}

void CompanionStore::showInDock(const DockFolder& folder)
{
    if (!isLocked(folder.id) && folder.id != appStoreFolderID() && findFolder(folder.id))
        m_dockAppTasks->request(folder.id, DockAppScheduler::Task::Install);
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

void CompanionStore::resetCompanion()
{
    // Nothing here is reported: whatever resists removal stays on disk or in the Dock.
    m_isReloading = true;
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

    setFolders({});
    setLockedFolderIDs({});
    setErrorMessage(QString());
    setFolders(foldersFromLibrary(std::nullopt));
    m_dockAppTasks->rescan();
    Q_EMIT objectWillChange();

    m_isReloading = false;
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
