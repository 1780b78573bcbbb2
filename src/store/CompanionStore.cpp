#include "store/CompanionStore.h"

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
    : QObject(parent)
    , m_environment(std::move(environment))
    , m_dockApps(m_environment)
{
    connect(&m_dockApps, &DockAppEngine::launchFailed, this, &CompanionStore::setErrorMessage);
    m_pendingReload.setSingleShot(true);
    m_pendingReload.setInterval(reloadDelayMs);
    m_pendingReload.setTimerType(Qt::PreciseTimer);
    connect(&m_pendingReload, &QTimer::timeout, this, &CompanionStore::loadLibrary);

    loadLibrary();
    makeLibraryWatcher(QFileInfo(libraryFileURL()).absolutePath());
    refreshAllInstalledDockApps();
    checkForUpdatesIfNeeded();
}

CompanionStore::~CompanionStore()
{
    endPendingUpdateChecks();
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
