/*
 * Gathers what one cell shows, from the model's roles, the grid's animated state and the icon
 * loader, and hands it to AppPickerCell to paint.
 */
#include "ui/editor/AppPickerDelegate.h"

#include "ui/appearance/DockIconPainter.h"
#include "ui/editor/AppIconLoader.h"
#include "ui/editor/AppPickerCell.h"
#include "ui/editor/AppPickerGrid.h"
#include "ui/editor/AppPickerModel.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/SemanticColors.h"

#include <QPainter>

AppPickerDelegate::AppPickerDelegate(AppPickerGrid* grid)
    : QAbstractItemDelegate(grid)
    , m_grid(grid)
{}

void AppPickerDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    if (!m_grid || !index.isValid())
        return;
    AppPickerCell::Look look;
    look.name = index.data(Qt::DisplayRole).toString();
    look.isAlreadyAdded = index.data(AppPickerModel::AlreadyAddedRole).toBool();
    look.selection = m_grid->selectionProgress(index);
    look.hover = m_grid->hoverProgress(index);
    look.showsFocusRing = m_grid->showsFocusRing(index);
    // Painting is what requests an icon, so cells that are never drawn load none. The scale is
    // measured as the cell's own painting measures it, so a pixmap made for it can be copied
    // unscaled. A null pixmap leaves the icon's place empty until the loader's signal makes the
    // grid repaint.
    look.icon = m_grid->iconLoader().icon(index.data(AppPickerModel::IconNameRole).toString(),
                                          index.data(AppPickerModel::IconPathRole).toString(), AppPickerCell::iconSize,
                                          DockIconPainter::deviceScale(*painter));
    AppPickerCell::paint(*painter, QRectF(option.rect), look, ColorSchemes::of(option.widget),
                         SemanticColors::accent(option.widget));
}

QSize AppPickerDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const
{
    return AppPickerCell::size();
}
