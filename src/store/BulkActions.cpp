#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "store/CompanionStore.h"

#include <QFile>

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
    ++m_dockAppGeneration;
    for (DockAppQueue& queue : m_dockAppQueues)
        queue.waiting.reset();

    for (const DockFolder& folder : m_folders) {
        if (!isLocked(folder.id))
            m_dockApps->discardDockApps(folder.id);
    }
    // Also catches bundles of folders the library no longer has.
    m_dockApps->removeAllDockApps();
    // The whole file goes, the App Store folder kept from it too.
    if (QFile::remove(libraryFileURL()))
        m_librarySnapshot = LibraryFileSnapshot();
    m_reservedFolders.clear();

    setFolders({});
    setLockedFolderIDs({});
    setErrorMessage(QString());
    setFolders(foldersFromLibrary(std::nullopt));
    rescanDockApps();
    Q_EMIT objectWillChange();

    m_isReloading = false;
}
