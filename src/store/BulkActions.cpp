#include "dockapps/BundleRemoval.h"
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

    const QList<DockFolder> folders = m_folders;
    for (const DockFolder& folder : folders) {
        if (!isLocked(folder.id))
            discardDockApps(folder.id);
    }
    // Also catches bundles of folders the library no longer has. A symlink among them goes as a link.
    for (const QString& bundle : dockAppDirectoryBundles()) {
        removeFromDock(bundle);
        (void)removeBundle(bundle);
    }
    (void)removeBundle(dockAppDirectory());
    // The whole file goes, the App Store folder kept from it too.
    if (QFile::remove(libraryFileURL()))
        m_librarySnapshot = LibraryFileSnapshot();
    m_reservedFolders.clear();

    setFolders({});
    setLockedFolderIDs({});
    setErrorMessage(QString());
    setFolders(foldersFromLibrary(std::nullopt));
    Q_EMIT objectWillChange();

    m_isReloading = false;
}
