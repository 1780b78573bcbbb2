/*
 * Answers what the store needs to know about applications on the desktop: whether a folder's Dock
 * app found no dock, what the picker can offer, and what an added location is called. The last two
 * consult the environment's application catalog and cope without one, by an empty list and by an
 * item built from the location alone.
 */
#include "base/Localized.h"
#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "store/CompanionStore.h"

QString CompanionStore::dockPinningNote(const QUuid& folderID) const
{
    const bool installed = !isLocked(folderID) && m_installedDockApps.contains(folderID);
    if (!installed || m_dockApps->dockPinning(folderID) != DockPinning::NoDock)
        return {};
    return localized("Not pinned: no dock found. It is in the applications menu.");
}

CompanionStore::ApplicationScan CompanionStore::applicationScan() const
{
    // Only the catalog pointer is captured; reading m_environment inside the lambda would capture
    // this and tie the scan to the store's life.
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

DockFolderItem CompanionStore::itemForURL(const QUrl& url) const
{
    std::optional<QByteArray> bookmark = m_environment->bookmarks->securityScopedBookmark(url);
    // A desktop entry's file name is an id, not what the application is called.
    if (m_environment->applications && url.isLocalFile() && url.path().endsWith(QLatin1String(".desktop"))) {
        // An entry the catalog doesn't know, or one with an empty name, falls through to the plain
        // item below, which still gets the bookmark.
        if (const auto application = m_environment->applications->application(url);
            application && !application->name.isEmpty())
            return DockFolderItem::fromURL(url, application->name, std::move(bookmark));
    }
    return DockFolderItem::fromURL(url, std::move(bookmark));
}
