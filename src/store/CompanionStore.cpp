#include "store/CompanionStore.h"

#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "update/UpdateChecker.h"

#include <QFileInfo>
#include <QFileSystemWatcher>

namespace {

// Long enough for a burst of directory events (an atomic save makes several) to end in one reload.
constexpr int reloadDelayMs = 180;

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
    , m_dockApps(std::make_unique<DockAppEngine>(*m_environment, std::move(renderIcon)))
    , m_updates(
          std::make_unique<UpdateChecker>(UpdateChecker::Options{.feedURL = m_environment->settings.updateFeedURL,
                                                                 .timeout = m_environment->settings.updateCheckTimeout,
                                                                 .mainBundle = m_environment->mainBundle,
                                                                 .userDefaults = m_environment->userDefaults,
                                                                 .now = m_environment->now}))
{
    connect(m_dockApps.get(), &DockAppEngine::launchFailed, this, &CompanionStore::setErrorMessage);
    connect(m_updates.get(), &UpdateChecker::updateFound, this, &CompanionStore::setAvailableUpdate);
    m_pendingReload.setSingleShot(true);
    m_pendingReload.setInterval(reloadDelayMs);
    m_pendingReload.setTimerType(Qt::PreciseTimer);
    connect(&m_pendingReload, &QTimer::timeout, this, &CompanionStore::loadLibrary);

    loadLibrary();
    makeLibraryWatcher(QFileInfo(libraryFileURL()).absolutePath());
    refreshAllInstalledDockApps();
    checkForUpdatesIfNeeded();
}

CompanionStore::~CompanionStore() = default;

QString CompanionStore::orvaneBundleIdentifier() const
{
    return DockAppEngine::orvaneBundleIdentifier();
}

QString CompanionStore::expectedTeamIdentifier() const
{
    return m_environment->settings.expectedTeamIdentifier;
}

std::optional<QString> CompanionStore::installedOrvaneURL() const
{
    return m_dockApps->installedOrvanePath();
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

std::int64_t CompanionStore::ownBuildNumber() const
{
    return m_updates->ownBuildNumber();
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
