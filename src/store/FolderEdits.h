#pragma once

#include "model/DockFolder.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <functional>
#include <optional>

// One edit of the library's folders, value in, value out: the folders go in and come back with the edit
// applied. An edit is a value of its own, so the same edit can be applied to the folders in memory and again,
// unchanged, to the folders of a file that someone else wrote meanwhile. It finds its folder by id and gives
// the folders back as they were when no folder has that id; locks are the caller's business.
using FolderEdit = std::function<QList<DockFolder>(QList<DockFolder>)>;

namespace FolderEdits {

FolderEdit appendFolder(DockFolder folder);
// Every folder with the id.
FolderEdit removeFolder(QUuid folderID);
// The first folder with the id becomes the given record, as a folder binding writes it.
FolderEdit replaceFolder(QUuid folderID, DockFolder folder);
FolderEdit rename(QUuid folderID, QString name);
FolderEdit setAccentColor(QUuid folderID, std::optional<QString> hex);
// The symbol only; choosing a symbol also clears the image, which is an edit of its own.
FolderEdit setIconSymbol(QUuid folderID, std::optional<QString> symbol);
FolderEdit setCustomIcon(QUuid folderID, std::optional<QByteArray> imageData);
FolderEdit setGridColumns(QUuid folderID, std::optional<std::int64_t> columns);
// The items whose URL the folder does not hold when the edit is applied, in the order given (equal URLs
// among them are all added).
FolderEdit addItems(QUuid folderID, QList<DockFolderItem> items);
// Every item with the id.
FolderEdit removeItem(QUuid folderID, QUuid itemID);
// Puts the first item with the id before the item that stood at `destination` (clamped to the items).
FolderEdit moveItem(QUuid folderID, QUuid itemID, std::int64_t destination);
// The folders named in `order` into that order, among the places they hold; the others keep theirs.
FolderEdit arrangeLike(QList<QUuid> order);
// The folder, when there is none at all: a library is never left without one.
FolderEdit appendFolderIfEmpty(DockFolder folder);
// What changed from `before` to `after`, as one edit: the folders `after` no longer holds go, its new ones
// are appended, its changed records replace theirs, and then the folders are arranged in its order. A
// folder someone else added meanwhile stays where it stands.
FolderEdit changeLike(const QList<DockFolder>& before, const QList<DockFolder>& after);
// Takes back the change that turned `from` into `to`, by folder and item id, and only what that change
// touched: folders it added go, folders it removed come back after the folder that preceded them, fields it
// changed get their old values, items it added, removed or moved go, come back or move back. Whatever else
// the folders hold when the edit is applied (another writer's changes) stays. Swapped, it makes the change
// again.
FolderEdit revert(QList<DockFolder> from, QList<DockFolder> to);
// The folders of another library, appended in their order. A folder id that the folders already hold (or
// that an earlier appended folder took, or that is the App Store folder's) is renewed, and so is an item id
// held by any folder; the new ids are chosen when the edit is made, so every application gives the same.
FolderEdit appendImported(QList<DockFolder> imported);

} // namespace FolderEdits
