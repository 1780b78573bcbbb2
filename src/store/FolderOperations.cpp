/*
 * Applies edits to the store's folders and their items. Most edits turn a folder id into an index
 * through targetFolder(), which first catches up with the file, then alter the folder through
 * changeFolder() or hand a whole new list to setFolders(), and end in saveLibrary(). An id that
 * targetFolder() refuses makes the edit return silently, with nothing changed or saved.
 */
#include "dockapps/DockAppEngine.h"
#include "model/AppStoreFolder.h"
#include "platform/CompanionEnvironment.h"
#include "store/CompanionStore.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array allowedGridColumns{std::int64_t{2}, std::int64_t{3}, std::int64_t{4}};

// Lets 2, 3 and 4 through and turns the rest into no value: 3 stays 3, while 0 and 5 become
// nullopt.
std::optional<std::int64_t> normalizedGridColumns(const std::optional<std::int64_t>& columns)
{
    if (columns && std::ranges::find(allowedGridColumns, *columns) != allowedGridColumns.end())
        return columns;
    return std::nullopt;
}

} // namespace

// Reloading comes before the search because it may replace m_folders, and an index found earlier
// could then point at another folder. For the same reason callers look the index up afresh for
// each edit instead of keeping it. Locked folders and the App Store folder are refused here, so
// the edits need no check of their own.
std::optional<qsizetype> CompanionStore::targetFolder(const QUuid& folderID)
{
    reloadIfLibraryChanged();
    if (isLocked(folderID) || folderID == appStoreFolderID())
        return std::nullopt;
    const auto found = std::ranges::find(m_folders, folderID, &DockFolder::id);
    if (found == m_folders.end())
        return std::nullopt;
    return std::distance(m_folders.begin(), found);
}

void CompanionStore::replaceFolder(const QUuid& folderID, const DockFolder& folder)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    // The whole value is assigned, id included, so the folder passed in has to carry folderID for
    // the entry to keep its identity.
    changeFolder(*index, [&](DockFolder& target) { target = folder; });
    saveLibrary();
}

DockFolder CompanionStore::addFolder()
{
    reloadIfLibraryChanged();
    // The number is the count after the reload plus one: with three folders present, makeFolder()
    // gets 4.
    DockFolder folder = DockFolder::makeFolder(m_folders.size() + 1);
    QList<DockFolder> folders = m_folders;
    folders.append(folder);
    setFolders(std::move(folders));
    saveLibrary();
    return folder;
}

// Checks only that the folder is in the list now, without reloading and without refusing a locked
// one. The binding gets the id rather than an index, which a reordered list would make stale.
std::optional<FolderBinding> CompanionStore::folderBinding(const std::optional<QUuid>& folderID)
{
    if (!folderID || std::ranges::find(m_folders, *folderID, &DockFolder::id) == m_folders.end())
        return std::nullopt;
    return FolderBinding(this, *folderID);
}

void CompanionStore::renameFolder(const QUuid& folderID, const QString& name)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    // " Work " is stored as "Work", and a name of blanks only leaves the old name in place.
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        return;
    changeFolder(*index, [&](DockFolder& folder) { folder.name = trimmed; });
    saveLibrary();
    // The Dock app is rebuilt under the new name; its copy with the old name goes.
    if (!dockAppURLs(folderID).isEmpty())
        showInDock(m_folders[*index]);
}

void CompanionStore::deleteFolder(const DockFolder& folder)
{
    // Only the refusal matters here; the removal below goes by id, so the index is not kept.
    if (!targetFolder(folder.id))
        return;
    m_dockApps->discardDockApps(folder.id);

    QList<DockFolder> remaining = m_folders;
    remaining.removeIf([&](const DockFolder& candidate) { return candidate.id == folder.id; });
    setFolders(std::move(remaining));
    // A library is never left without a folder of its own, unless locked folders still stand in it.
    if (m_folders.isEmpty() && m_lockedFolderIDs.isEmpty())
        setFolders({DockFolder::makeFolder(1)});
    // Saved once the list is final, so a replacement folder made above goes into the same save as
    // the deletion.
    saveLibrary();
    rescanDockApps();
    // Views that show Dock-app state re-read it.
    Q_EMIT objectWillChange();
}

void CompanionStore::setAccentColor(const std::optional<QString>& hex, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    changeFolder(*index, [&](DockFolder& folder) { folder.accentColorHex = hex; });
    saveLibrary();
}

void CompanionStore::setIconSymbol(const std::optional<QString>& symbol, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    // A folder has either a symbol or an image of its own, so setting one clears the other.
    // Passing no symbol therefore leaves it with neither.
    changeFolder(*index, [&](DockFolder& folder) { folder.iconSymbol = symbol; });
    changeFolder(*index, [](DockFolder& folder) { folder.customIconData.reset(); });
    saveLibrary();
}

void CompanionStore::setCustomIcon(const std::optional<QByteArray>& imageData, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    changeFolder(*index, [&](DockFolder& folder) { folder.customIconData = imageData; });
    changeFolder(*index, [](DockFolder& folder) { folder.iconSymbol.reset(); });
    saveLibrary();
}

void CompanionStore::setGridColumns(const std::optional<std::int64_t>& columns, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    const std::optional<std::int64_t> value = normalizedGridColumns(columns);
    // Compared after normalizing, so asking for 5 columns on a folder without a value changes
    // nothing and causes no save or Dock app refresh.
    if (value == m_folders[*index].gridColumns)
        return;
    changeFolder(*index, [&](DockFolder& folder) { folder.gridColumns = value; });
    saveLibrary();
    refreshInstalledDockApps(folderID);
}

void CompanionStore::addItems(const QList<QUrl>& urls, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    // Collects the URLs the folder already holds, so that each new one is checked by a hash lookup
    // instead of a walk through the items.
    QSet<QUrl> present;
    for (const DockFolderItem& item : m_folders[*index].items)
        present.insert(item.url);
    QList<DockFolderItem> added;
    for (const QUrl& url : urls) {
        // An item without a usable URL would make the written library unreadable, losing every folder.
        if (url.isValid() && !url.isEmpty() && !present.contains(url))
            added.append(itemForURL(url));
    }
    changeFolder(*index, [&](DockFolder& folder) { folder.items.append(added); });
    saveLibrary();
}

void CompanionStore::removeItem(const QUuid& itemID, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    // An id that matches no item removes nothing, and the save still follows.
    changeFolder(*index, [&](DockFolder& folder) {
        folder.items.removeIf([&](const DockFolderItem& item) { return item.id == itemID; });
    });
    saveLibrary();
}

void CompanionStore::moveItem(const QUuid& itemID, std::int64_t destination, const QUuid& folderID)
{
    const std::optional<qsizetype> index = targetFolder(folderID);
    if (!index)
        return;
    const QList<DockFolderItem>& items = m_folders[*index].items;
    const auto found = std::ranges::find(items, itemID, &DockFolderItem::id);
    if (found == items.end())
        return;
    const qsizetype from = std::distance(items.begin(), found);
    // The item goes before the one that stood at the destination; past the moved item that is one place less.
    const auto before = static_cast<qsizetype>(std::clamp<std::int64_t>(destination, 0, items.size()));
    // With items A, B, C, D, moving B (from 1) to destination 3 gives 2, and the order A, C, B, D
    // puts it before D. Destination 4 or more is clamped to 4 and gives 3, the end. Destinations 1
    // and 2 both leave B where it is.
    const qsizetype to = before > from ? before - 1 : before;
    changeFolder(*index, [&](DockFolder& folder) { folder.items.move(from, to); });
    saveLibrary();
}
