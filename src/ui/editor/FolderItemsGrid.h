#pragma once

#include "model/DockFolder.h"

#include <QHash>
#include <QList>
#include <QPointer>
#include <QPropertyAnimation>
#include <QUrl>
#include <QUuid>
#include <QWidget>

#include <optional>

class CompanionItemDropDelegate;
class QPainter;
class FolderItemGridCell;
class QLabel;
class SymbolLabel;

// A folder's items as a grid of cells that fills the width (columns of at least 90 points), or a panel
// inviting the first drop when there are none. Changes no data itself: removing, moving and adding are
// requests, which the editor passes on to the store, and none comes while the folder is locked. Dragging one
// of the cells over the others reorders the folder live; dropping files on a cell adds them at the end.
class FolderItemsGrid : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal minimumColumnWidth = 90;
    static constexpr qreal spacing = 10;
    static constexpr qreal padding = 10;
    static constexpr qreal cornerRadius = 8;

    explicit FolderItemsGrid(QWidget* parent = nullptr);
    ~FolderItemsGrid() override;

    void setFolderID(const QUuid& folderID) { m_folderID = folderID; }
    const QUuid& folderID() const { return m_folderID; }
    void setItems(const QList<DockFolderItem>& items);
    const QList<DockFolderItem>& items() const { return m_items; }
    // A locked folder shows its items but offers nothing that would change them.
    void setLocked(bool isLocked);
    bool isLocked() const { return m_isLocked; }
    // Whether a file drag is over the surrounding contents card (set by the card's drop delegate).
    void setDropTargeted(bool isDropTargeted);
    bool isDropTargeted() const { return m_isDropTargeted; }

    // The item of this grid being dragged; it is drawn dimmed until the drag ends, wherever it ends.
    const std::optional<QUuid>& draggedItemID() const { return m_draggedItemID; }
    void setDraggedItemID(const std::optional<QUuid>& itemID);

    // The cells in the order of the items.
    QList<FolderItemGridCell*> cells() const;
    FolderItemGridCell* cell(const QUuid& itemID) const;
    bool isEmptyStateShown() const;
    int columnCount() const { return columnCountFor(width()); }
    int columnCountFor(int width) const;

    // The rounded area behind the cells, drawn by whoever holds the grid when it scrolls, so that the
    // area keeps its corners while the cells move under it.
    void setPaintsBackground(bool paintsBackground);
    void paintBackground(QPainter& painter, const QRectF& rect) const;
    // The height of one row of cells with the area's padding, or of the empty state.
    int minimumHeight() const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

Q_SIGNALS:
    void removeRequested(const DockFolderItem& item);
    // The item with this id goes before the item at this offset of the current order (at the end when the
    // offset is the number of items).
    void moveRequested(const QUuid& itemID, qsizetype offset);
    void addRequested(const QList<QUrl>& urls);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    struct Cell
    {
        FolderItemGridCell* widget = nullptr;
        CompanionItemDropDelegate* delegate = nullptr;
        QPointer<QPropertyAnimation> motion;
    };

    Cell makeCell(const DockFolderItem& item);
    void retire(Cell cell);
    void layoutCells(bool animated);
    QPoint cellPosition(qsizetype index, int width) const;
    void refreshEmptyState();
    void cellDragged(const QUuid& itemID, bool isStarting);
    void move(const QUuid& itemID, qsizetype offset);
    void add(const QList<QUrl>& urls);
    void remove(const QUuid& itemID);
    qsizetype focusedIndex() const;

    QUuid m_folderID;
    QList<DockFolderItem> m_items;
    bool m_isLocked = false;
    bool m_isDropTargeted = false;
    bool m_paintsBackground = true;
    std::optional<QUuid> m_draggedItemID;

    QHash<QUuid, Cell> m_cells;
    // The cell a drag runs from lives until the drag ends, even when its item goes meanwhile.
    QPointer<FolderItemGridCell> m_dragSource;
    QList<QPointer<FolderItemGridCell>> m_retired;

    QPointer<QWidget> m_emptyState;
    QPointer<SymbolLabel> m_emptySymbol;
    QPointer<QLabel> m_emptyTitle;
    QPointer<QLabel> m_emptyHint;
};
