#pragma once

#include "model/DockFolder.h"
#include "ui/dnd/DropDelegate.h"

#include <QUuid>

#include <optional>

// The drop target of one grid cell. While one of the grid's own items is dragged, entering the cell asks for
// that item to move to the cell's position; a drop of files from elsewhere hands them on (the grid adds them
// at the end of the folder). Plain text is accepted, and adds nothing.
class CompanionItemDropDelegate : public DropDelegate
{
    Q_OBJECT

public:
    CompanionItemDropDelegate(qsizetype targetIndex, DockFolderItem targetItem, QObject* parent = nullptr);

    void setTarget(qsizetype targetIndex, const DockFolderItem& targetItem);
    qsizetype targetIndex() const { return m_targetIndex; }
    const DockFolderItem& targetItem() const { return m_targetItem; }

    // The grid's item being dragged, which the grid keeps up to date on every cell.
    void setDraggedItemID(const std::optional<QUuid>& itemID) { m_draggedItemID = itemID; }
    const std::optional<QUuid>& draggedItemID() const { return m_draggedItemID; }

    // File URLs or plain text.
    bool validateDrop(const QMimeData* data) const override;
    void dropEntered() override;
    void performDrop(const QMimeData* data) override;

Q_SIGNALS:
    // The item with this id is to go before the item at this offset of the folder's current order.
    void moveRequested(const QUuid& itemID, qsizetype offset);
    // The grid's own dragged item was released on this cell: it is no longer being dragged.
    void draggedItemDropped();

protected:
    void acceptDrop(QDropEvent& event) const override;

private:
    qsizetype m_targetIndex = 0;
    DockFolderItem m_targetItem;
    std::optional<QUuid> m_draggedItemID;
};
