#pragma once

#include "model/DockFolder.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

class QMimeData;
class QWidget;

// The drop target of one grid cell. While one of the grid's own items is dragged, entering the cell moves
// that item to the cell's position; a drop of files from elsewhere adds them (at the end of the folder).
class CompanionItemDropDelegate : public QObject
{
    Q_OBJECT

public:
    // The grid's dragged item, which the delegate reads and clears.
    struct DraggedItemBinding
    {
        std::function<std::optional<QUuid>()> get;
        std::function<void(const std::optional<QUuid>&)> set;
    };

    CompanionItemDropDelegate(qsizetype targetIndex, DockFolderItem targetItem, DraggedItemBinding draggedItemID,
                              std::function<void(const QUuid&, qsizetype)> onMove,
                              std::function<void(const QList<QUrl>&)> onAdd, QObject* parent = nullptr);

    void setTarget(qsizetype targetIndex, const DockFolderItem& targetItem);
    qsizetype targetIndex() const { return m_targetIndex; }
    const DockFolderItem& targetItem() const { return m_targetItem; }

    // A disabled delegate refuses every drop (a locked folder).
    void setEnabled(bool isEnabled) { m_isEnabled = isEnabled; }
    bool isEnabled() const { return m_isEnabled; }

    // File URLs or plain text.
    bool validateDrop(const QMimeData* data) const;
    void dropEntered();
    void dropExited();
    void performDrop(const QMimeData* data);

    void attach(QWidget* target);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    qsizetype m_targetIndex = 0;
    DockFolderItem m_targetItem;
    DraggedItemBinding m_draggedItemID;
    std::function<void(const QUuid&, qsizetype)> m_onMove;
    std::function<void(const QList<QUrl>&)> m_onAdd;
    bool m_isEnabled = true;
};
