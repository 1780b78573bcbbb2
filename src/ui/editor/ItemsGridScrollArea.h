#pragma once

#include <QPointer>
#include <QScrollArea>

class FolderItemsGrid;

// The items grid inside the contents card: as tall as all its rows while the editor has the room, and
// scrolling inside the card when it has not, so that the editor as a whole stays put at the window's
// smallest size. It draws the grid's rounded area itself, so the corners stay while the cells scroll.
class ItemsGridScrollArea : public QScrollArea
{
    Q_OBJECT

public:
    explicit ItemsGridScrollArea(FolderItemsGrid* grid, QWidget* parent = nullptr);

    FolderItemsGrid* grid() const { return m_grid; }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    void revealFocus(QWidget* focused);

    QPointer<FolderItemsGrid> m_grid;
    int m_hintedWidth = -1;
};
