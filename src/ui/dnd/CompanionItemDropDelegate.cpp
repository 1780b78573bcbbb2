/*
 * Tells two kinds of drag apart by m_draggedItemID. While it is set, entering the cell requests a
 * move and the drop merely ends the drag; otherwise a drop goes to the file loading of
 * DropDelegate.
 */
#include "ui/dnd/CompanionItemDropDelegate.h"

#include <QDropEvent>
#include <QMimeData>

CompanionItemDropDelegate::CompanionItemDropDelegate(qsizetype targetIndex, DockFolderItem targetItem, QObject* parent)
    : DropDelegate(parent)
    , m_targetIndex(targetIndex)
    , m_targetItem(std::move(targetItem))
{}

void CompanionItemDropDelegate::setTarget(qsizetype targetIndex, const DockFolderItem& targetItem)
{
    m_targetIndex = targetIndex;
    m_targetItem = targetItem;
}

bool CompanionItemDropDelegate::validateDrop(const QMimeData* data) const
{
    // Text passes here without a file URL, but loadDroppedFiles() returns early for data that has
    // no URI list.
    return isEnabled() && data && (offersFileURLs(data) || data->hasText());
}

void CompanionItemDropDelegate::dropEntered()
{
    if (isEnabled() && m_draggedItemID)
        Q_EMIT moveRequested(*m_draggedItemID, m_targetIndex);
}

void CompanionItemDropDelegate::performDrop(const QMimeData* data)
{
    // Checked before isEnabled(), so a drag of the grid's own item is ended even on a disabled
    // cell.
    if (m_draggedItemID) {
        // The order already changed while the item travelled over the cells.
        m_draggedItemID.reset();
        // Sent after the reset, so receivers already find no dragged item here.
        Q_EMIT draggedItemDropped();
        return;
    }
    if (isEnabled())
        loadDroppedFiles(data);
}

void CompanionItemDropDelegate::acceptDrop(QDropEvent& event) const
{
    // The grid's own items move; files from elsewhere are only referred to.
    if (m_draggedItemID)
        event.acceptProposedAction();
    else
        acceptFileDrop(event);
}
