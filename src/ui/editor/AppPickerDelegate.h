#pragma once

#include <QAbstractItemDelegate>
#include <QPointer>

class AppPickerGrid;

// Paints one application of the picker's grid as an AppPickerCell, with what the grid knows of it beyond the
// model (its selection and hover as they animate, a keyboard focus ring) and its icon from the grid's loader.
class AppPickerDelegate : public QAbstractItemDelegate
{
    Q_OBJECT

public:
    explicit AppPickerDelegate(AppPickerGrid* grid);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    QPointer<AppPickerGrid> m_grid;
};
