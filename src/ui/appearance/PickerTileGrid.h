#pragma once

#include <QAbstractButton>
#include <QList>
#include <QPointer>
#include <QWidget>

// The adaptive grid the colour and symbol pickers lay their tiles in: as many columns of at least the
// minimum width as fit, balanced so that the rows are evenly filled, spread from the left edge to the right
// one; a shorter last row keeps to the columns. The arrow keys, Home and End
// move the focus between tiles; Tab enters the grid at the selected tile (or the first) and leaves it.
class PickerTileGrid : public QWidget
{
    Q_OBJECT

public:
    explicit PickerTileGrid(QWidget* parent = nullptr);

    void setMinimumColumnWidth(int width);
    void setSpacing(int horizontal, int vertical);
    // Takes the buttons as children, in order.
    void addTile(QAbstractButton* tile);
    const QList<QPointer<QAbstractButton>>& tiles() const { return m_tiles; }

    int columnCount() const { return columnCountFor(width()); }
    // The tile that Tab stops at; the others take the focus only through the arrow keys or a click.
    void setTabStop(QAbstractButton* tile);

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int columnCountFor(int width) const;
    QSize tileSize() const;
    void relayout();
    void moveFocus(qsizetype from, int key);

    QList<QPointer<QAbstractButton>> m_tiles;
    int m_minimumColumnWidth = 36;
    int m_horizontalSpacing = 6;
    int m_verticalSpacing = 6;
};
