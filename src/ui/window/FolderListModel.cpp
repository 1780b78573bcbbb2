/*
 * Holds the sidebar's rows as a flat list and turns each new list from setRows() into the smallest
 * announcement it can: a reset when the rows or their order differ, otherwise dataChanged for the
 * changed runs. The id lookup, the folder offset and the thumbnail cache run parallel to the rows
 * and are rebuilt together in a reset. Drags leave as a text list of folder ids, which folderIDs()
 * reads back.
 */
#include "ui/window/FolderListModel.h"

#include "model/Uuid.h"
#include "ui/window/CompanionFolderRow.h"

#include <QMimeData>

#include <algorithm>

QString FolderListModel::folderIDsMimeType()
{
    return QStringLiteral("application/x-orvane-companion-folder-ids");
}

FolderListModel::FolderListModel(QObject* parent)
    : QAbstractListModel(parent)
{}

void FolderListModel::setRows(QList<Row> rows)
{
    // Only identity and order count here; a renamed or newly locked folder still passes as the
    // same row and keeps selection and scroll position.
    const bool sameIDs =
        rows.size() == m_rows.size() && std::ranges::equal(rows, m_rows, [](const Row& a, const Row& b) {
            return a.folder.id == b.folder.id && a.isAppStoreRow == b.isAppStoreRow;
        });
    if (!sameIDs) {
        beginResetModel();
        m_rows = std::move(rows);
        // One empty slot per row, to be filled by appearance() on first use.
        m_appearances = QList<std::optional<DockIconAppearance>>(m_rows.size());
        m_rowByID.clear();
        m_rowByID.reserve(m_rows.size());
        m_folderOffset = 0;
        for (int i = 0; i < m_rows.size(); ++i) {
            m_rowByID.insert(m_rows[i].folder.id, i);
            if (m_rows[i].isAppStoreRow)
                m_folderOffset = i + 1;
        }
        endResetModel();
        return;
    }
    // The same rows in the same order: announce each run of changed rows.
    int first = -1;
    // Runs one step past the last row so that a run reaching the end is announced too: with rows 2
    // and 3 of 4 changed, first is 2 and the step i = 4 emits 2 to 3.
    for (int i = 0; i <= m_rows.size(); ++i) {
        const bool changed = i < m_rows.size() && !(m_rows[i] == rows[i]);
        if (changed) {
            // Must compare before the move below empties rows[i]. A change of lock, install or
            // busy state alone keeps the decoded thumbnail.
            if (m_rows[i].folder != rows[i].folder)
                m_appearances[i].reset();
            m_rows[i] = std::move(rows[i]);
            if (first < 0)
                first = i;
        } else if (first >= 0) {
            Q_EMIT dataChanged(index(first), index(i - 1));
            first = -1;
        }
    }
}

int FolderListModel::rowOf(const QUuid& folderID) const
{
    return m_rowByID.value(folderID, -1);
}

void FolderListModel::setDropTargetedFolderID(const std::optional<QUuid>& folderID)
{
    if (m_dropTargetedFolderID == folderID)
        return;
    // The new id is stored before either signal goes out, so that views asking data() in response
    // already see the new state for both rows.
    const std::optional<QUuid> previous = std::exchange(m_dropTargetedFolderID, folderID);
    emitRowChanged(previous);
    emitRowChanged(folderID);
}

// Fills the cache from a const method, hence the mutable list. The index must be a valid row, and
// the reference should not be kept across setRows(), which may clear or replace the slot.
const DockIconAppearance& FolderListModel::appearance(int index) const
{
    std::optional<DockIconAppearance>& cached = m_appearances[index];
    if (!cached)
        cached = DockIconAppearance::fromFolder(m_rows.at(index).folder);
    return *cached;
}

int FolderListModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant FolderListModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return {};
    const Row& shown = m_rows[index.row()];
    const bool isDropTargeted = !shown.isAppStoreRow && m_dropTargetedFolderID == shown.folder.id;
    switch (role) {
    case Qt::DisplayRole:
    case Qt::AccessibleTextRole:
        return shown.folder.name;
    case Qt::AccessibleDescriptionRole:
        return CompanionFolderRow::statusFor(isDropTargeted, shown.isLocked, shown.isInstalled).text;
    case FolderIDRole:
        return shown.folder.id;
    case IsAppStoreRowRole:
        return shown.isAppStoreRow;
    case IsLockedRole:
        return shown.isLocked;
    case IsInstalledRole:
        return shown.isInstalled;
    case IsBusyRole:
        return shown.isBusy;
    case IsDropTargetedRole:
        return isDropTargeted;
    default:
        return {};
    }
}

Qt::ItemFlags FolderListModel::flags(const QModelIndex& index) const
{
    // The invalid index stands for the space between and below the rows; the rows themselves do
    // not carry the drop flag.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    Qt::ItemFlags flags = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (!m_rows.at(index.row()).isAppStoreRow)
        flags |= Qt::ItemIsDragEnabled;
    return flags;
}

QStringList FolderListModel::mimeTypes() const
{
    return {folderIDsMimeType()};
}

QMimeData* FolderListModel::mimeData(const QModelIndexList& indexes) const
{
    QStringList ids;
    for (const QModelIndex& index : indexes) {
        if (index.isValid() && !m_rows.at(index.row()).isAppStoreRow)
            ids.append(uuidText(m_rows.at(index.row()).folder.id));
    }
    // Null tells FolderSidebar::startDrag() that there is nothing to drag, as when only the App
    // Store row is selected.
    if (ids.isEmpty())
        return nullptr;
    auto* data = new QMimeData;
    data->setData(folderIDsMimeType(), ids.join(u'\n').toUtf8());
    return data;
}

Qt::DropActions FolderListModel::supportedDragActions() const
{
    return Qt::MoveAction;
}

Qt::DropActions FolderListModel::supportedDropActions() const
{
    return Qt::MoveAction;
}

// Reverses mimeData(): one id per line, in the same order. Null data or another format gives an
// empty list, and a line that does not parse is left out.
QList<QUuid> FolderListModel::folderIDs(const QMimeData* data)
{
    QList<QUuid> ids;
    if (!data || !data->hasFormat(folderIDsMimeType()))
        return ids;
    const QStringList lines = QString::fromUtf8(data->data(folderIDsMimeType())).split(u'\n', Qt::SkipEmptyParts);
    for (const QString& line : lines) {
        if (const std::optional<QUuid> id = parseUuidText(line))
            ids.append(*id);
    }
    return ids;
}

void FolderListModel::emitRowChanged(const std::optional<QUuid>& folderID)
{
    if (!folderID)
        return;
    const int row = rowOf(*folderID);
    if (row >= 0)
        Q_EMIT dataChanged(index(row), index(row));
}
