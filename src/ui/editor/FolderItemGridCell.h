#pragma once

#include "model/DockFolder.h"
#include "ui/editor/ItemRemoveButton.h"

#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

// One item of the grid: its icon and name on a rounded cell that lights up under the pointer, with a remove
// button in the corner. A drag started on it carries the item's id as plain text.
class FolderItemGridCell : public QWidget
{
    Q_OBJECT

public:
    // The cell itself; the widget has room above and to the right for the remove button that sticks out.
    static constexpr qreal cellWidth = 96;
    static constexpr qreal cellHeight = 104;
    static constexpr qreal cornerRadius = 10;
    static constexpr qreal iconSize = 56;
    static constexpr qreal nameWidth = 88;
    static constexpr int topMargin = 4;
    static constexpr int rightMargin = 6;

    explicit FolderItemGridCell(QWidget* parent = nullptr);

    void setItem(const DockFolderItem& item);
    const DockFolderItem& item() const { return m_item; }
    void setLocked(bool isLocked);
    bool isLocked() const { return m_isLocked; }
    void setDragging(bool isDragging);
    bool isDragging() const { return m_isDragging; }
    bool isHovered() const { return m_isHovered; }
    bool isRemoveButtonShown() const;
    ItemRemoveButton* removeButton() const { return m_removeButton; }

    // Where the cell lies inside the widget.
    static QRectF cellRect();
    // The drag's payload: the item id's upper-case text.
    static QString dragText(const QUuid& id);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

Q_SIGNALS:
    // The remove button was clicked in an unlocked folder.
    void removeRequested();
    // A drag of the item started, and its end, wherever it ended.
    void dragStarted();
    void dragEnded();

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void setHovered(bool isHovered);
    void refreshRemoveButton();
    void animate(QPointer<QVariantAnimation>& animation, qreal& value, qreal target);
    void startDrag();
    const QPixmap& iconPixmap();

    DockFolderItem m_item;
    bool m_isLocked = false;
    bool m_isDragging = false;
    bool m_isHovered = false;
    bool m_showsFocusRing = false;
    QPointer<ItemRemoveButton> m_removeButton;

    qreal m_hoverProgress = 0;
    qreal m_dragProgress = 0;
    QPointer<QVariantAnimation> m_hoverAnimation;
    QPointer<QVariantAnimation> m_dragAnimation;

    std::optional<QPoint> m_pressPosition;
    QPixmap m_icon;
    QImage m_shadow;
    QRectF m_shadowRect;
};
