#pragma once

#include "ui/editor/AppIconLoader.h"

#include <QHash>
#include <QListView>
#include <QPointer>
#include <QVariantAnimation>

class AppPickerModel;

// The picker's grid of applications: six fixed columns of cells, centred and padded in a vertical scroll view,
// laid out by arithmetic and painted only where they are in sight, so that twenty thousand cost what twenty
// do. A click or Space toggles an application, Return picks the focused one while nothing is picked (and is the
// sheet's, which confirms, after that); the arrows move through the grid, past applications already in the
// folder, and Up from the first row leaves it. Escape is the sheet's.
//
// A list view to assistive technology (its rows are list items named after their applications, selected
// while picked), with a layout of its own: the list view's flow would wrap six columns into five in a narrow
// sheet. The selection model only mirrors the model's picked applications; the user changes it through the
// model alone.
class AppPickerGrid : public QListView
{
    Q_OBJECT

public:
    static constexpr int columns = 6;
    static constexpr int columnWidth = 80;
    static constexpr int columnSpacing = 12;
    static constexpr int rowSpacing = 12;
    static constexpr int padding = 16;

    explicit AppPickerGrid(QWidget* parent = nullptr);
    ~AppPickerGrid() override;

    void setPickerModel(AppPickerModel* model);
    AppPickerModel* pickerModel() const;
    AppIconLoader& iconLoader() const { return *m_iconLoader; }

    // The six columns with their padding.
    static int contentWidth();
    // A row's cell, in the coordinates of the whole grid (before scrolling).
    QRect cellRect(int row) const;
    // Focus on the first application that can be picked, as a Tab would; false when there is none.
    bool focusFirstApplication();

    // What the delegate draws beyond the model's data.
    qreal selectionProgress(const QModelIndex& index) const;
    qreal hoverProgress(const QModelIndex& index) const;
    bool showsFocusRing(const QModelIndex& index) const;

    QRect visualRect(const QModelIndex& index) const override;
    void scrollTo(const QModelIndex& index, ScrollHint hint = EnsureVisible) override;
    QModelIndex indexAt(const QPoint& point) const override;
    void doItemsLayout() override;

Q_SIGNALS:
    // Up from the first row.
    void leftUpward();

protected:
    QModelIndex moveCursor(CursorAction cursorAction, Qt::KeyboardModifiers modifiers) override;
    int horizontalOffset() const override;
    int verticalOffset() const override;
    bool isIndexHidden(const QModelIndex& index) const override;
    void setSelection(const QRect& rect, QItemSelectionModel::SelectionFlags command) override;
    QRegion visualRegionForSelection(const QItemSelection& selection) const override;
    void updateGeometries() override;
    QSize viewportSizeHint() const override;
    void scrollContentsBy(int dx, int dy) override;
    void resizeEvent(QResizeEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void dataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                     const QList<int>& roles = QList<int>()) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void selectionChanged(const QItemSelection& selected, const QItemSelection& deselected) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    bool viewportEvent(QEvent* event) override;

private:
    struct Motion
    {
        qreal value = 0;
        QPointer<QVariantAnimation> animation;
    };

    int originX() const;
    int rowPitch() const;
    int contentHeight() const;
    bool isPickable(int row) const;
    int firstPickableRow() const;
    void mirrorSelection();
    void setHovered(const QModelIndex& index);
    void refreshHover();
    void forgetApplications();
    void animate(QHash<qsizetype, Motion>& motions, qsizetype position, qreal from, qreal to);
    void updateApplication(qsizetype position);
    static qreal progress(const QHash<qsizetype, Motion>& motions, qsizetype position, bool isOn);

    QPointer<AppIconLoader> m_iconLoader;
    // By the applications' positions in the model's list; only while they animate.
    QHash<qsizetype, Motion> m_selectionMotions;
    QHash<qsizetype, Motion> m_hoverMotions;
    qsizetype m_hoveredPosition = -1;
    bool m_showsFocusRing = false;
    QSize m_cellSize;
};
