/*
 * Draws a sidebar row in one pass from the list model's data: selection fill or focus outline
 * first, then the thumbnail, the folder's name and its status line. The drop highlight has two
 * sources, a progress value per folder while it animates and the model's drop-target flag
 * otherwise, and the resulting number drives both the growth and the accent stroke. Nothing drawn
 * is cached here, so a change of state shows once the row is painted again.
 */
#include "ui/window/CompanionFolderRow.h"

#include "base/Localized.h"
#include "ui/kit/ColorScheme.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"
#include "ui/window/FolderListModel.h"
#include "ui/window/SidebarFolderThumbnail.h"

#include <QFontMetricsF>
#include <QPainter>

namespace {

// The selection of an unfocused list, a quiet grey.
constexpr double inactiveSelectionOpacity = 0.14;
constexpr double focusOutlineOpacity = 0.6;
constexpr double selectedStatusOpacity = 0.85;

QColor statusColor(CompanionFolderRow::StatusColor color, ColorScheme scheme, const QWidget* widget)
{
    switch (color) {
    case CompanionFolderRow::StatusColor::Accent:
        return SemanticColors::accent(widget);
    case CompanionFolderRow::StatusColor::Blue:
        return SemanticColors::blue(scheme);
    case CompanionFolderRow::StatusColor::Secondary:
        break;
    }
    return SemanticColors::secondaryLabel(scheme);
}

} // namespace

CompanionFolderRow::CompanionFolderRow(QObject* parent)
    : QStyledItemDelegate(parent)
{}

// An empty progress removes the entry. Storing 0 would not do the same, because it would go on
// overriding the drop-target flag.
void CompanionFolderRow::setHighlightProgress(const QUuid& folderID, std::optional<qreal> progress)
{
    if (progress)
        m_highlight.insert(folderID, *progress);
    else
        m_highlight.remove(folderID);
}

qreal CompanionFolderRow::highlightProgress(const QUuid& folderID, bool isDropTargeted) const
{
    const auto found = m_highlight.constFind(folderID);
    if (found != m_highlight.cend())
        return *found;
    return isDropTargeted ? 1 : 0;
}

// The first match wins, so a drop target offers the drop whatever else holds, and a row both
// locked and installed, like the App Store row, reads as locked.
CompanionFolderRow::Status CompanionFolderRow::statusFor(bool isDropTargeted, bool isLocked, bool isInstalled)
{
    if (isDropTargeted)
        return {Localized::tr("Drop to add"), StatusColor::Accent};
    if (isLocked)
        return {Localized::tr("Belongs to the App Store app"), StatusColor::Secondary};
    if (isInstalled)
        return {Localized::tr("Ready in Dock"), StatusColor::Blue};
    return {Localized::tr("Not added yet"), StatusColor::Secondary};
}

void CompanionFolderRow::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    // The row is read straight from FolderListModel; with a proxy model in between, this cast
    // would fail and the rows stay blank.
    const auto* model = qobject_cast<const FolderListModel*>(index.model());
    if (!model)
        return;
    const FolderListModel::Row& row = model->row(index.row());
    const bool isDropTargeted = index.data(FolderListModel::IsDropTargetedRole).toBool();
    const qreal highlight = highlightProgress(row.folder.id, isDropTargeted);
    const QWidget* widget = option.widget;
    const ColorScheme scheme = ColorSchemes::of(widget);
    const bool isSelected = option.state.testFlag(QStyle::State_Selected);
    const bool isFocused = isSelected && option.state.testFlag(QStyle::State_Active) && widget && widget->hasFocus();

    // The view paints its rows with one painter, so the opacity, scale and pen set below must not
    // reach the next row.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setRenderHint(QPainter::TextAntialiasing);

    const QRectF cell = QRectF(option.rect).adjusted(rowInset, 1, -rowInset, -1);
    if (isSelected) {
        const QColor fill = isFocused
                                ? SemanticColors::accent(widget)
                                : SemanticColors::withOpacity(SemanticColors::label(scheme), inactiveSelectionOpacity);
        painter->fillPath(continuousRoundedRect(cell, selectionRadius), fill);
    }
    // The current row can be unselected. The half-pixel inset keeps the 1-wide line inside the
    // cell.
    if (option.state.testFlag(QStyle::State_HasFocus) && !isSelected && widget && widget->hasFocus()) {
        painter->strokePath(continuousRoundedRect(cell.adjusted(0.5, 0.5, -0.5, -0.5), selectionRadius),
                            QPen(SemanticColors::withOpacity(SemanticColors::accent(widget), focusOutlineOpacity), 1));
    }

    // The row's content grows about its centre while a drag hovers over it, and fades when it is locked.
    painter->setOpacity(row.isLocked ? lockedOpacity : 1.0);
    // A highlight of 0.5 gives 1.015, a full one 1.03. The selection fill is already painted, so
    // it neither grows nor fades.
    const qreal scale = 1 + (targetedScale - 1) * highlight;
    const QPointF centre = cell.center();
    painter->translate(centre);
    painter->scale(scale, scale);
    painter->translate(-centre);

    const qreal contentLeft = cell.left() + rowInset;
    const QRectF thumbnail(contentLeft, cell.center().y() - thumbnailSize / 2, thumbnailSize, thumbnailSize);
    SidebarFolderThumbnail::paint(*painter, thumbnail, thumbnailRadius, model->appearance(index.row()), row.isLocked,
                                  scheme);
    if (highlight > 0) {
        painter->strokePath(
            continuousRoundedRect(thumbnail, thumbnailRadius),
            QPen(SemanticColors::withOpacity(SemanticColors::accent(widget), highlight), targetStrokeWidth));
    }

    const QFont nameFont = TextStyles::headline();
    const QFont statusFont = TextStyles::caption();
    const QFontMetricsF nameMetrics(nameFont);
    const QFontMetricsF statusMetrics(statusFont);
    const qreal textLeft = thumbnail.right() + spacing;
    const qreal busyReserve = row.isBusy ? busySpinnerSize + busySpinnerGap : 0;
    // For a row 220 wide at x = 0 the cell spans 8 to 212, the thumbnail 16 to 52 and the text
    // starts at 62, which leaves 142, or 120 beside a spinner. A very narrow row would give a
    // negative width, hence the 0.
    const qreal textWidth = std::max<qreal>(0, cell.right() - rowInset - busyReserve - textLeft);
    const qreal blockHeight = nameMetrics.height() + lineSpacing + statusMetrics.height();
    const qreal top = cell.center().y() - blockHeight / 2;
    const Status status = statusFor(isDropTargeted, row.isLocked, row.isInstalled);

    const QColor nameColor = isFocused ? QColor(Qt::white) : SemanticColors::label(scheme);
    // The focused row is filled with the accent, on which an accent status would vanish, so white
    // replaces the status colours.
    const QColor shownStatusColor = isFocused ? SemanticColors::withOpacity(Qt::white, selectedStatusOpacity)
                                              : statusColor(status.color, scheme, widget);
    painter->setFont(nameFont);
    painter->setPen(nameColor);
    painter->drawText(QRectF(textLeft, top, textWidth, nameMetrics.height()), Qt::AlignLeft | Qt::AlignVCenter,
                      nameMetrics.elidedText(row.folder.name, Qt::ElideRight, textWidth));
    painter->setFont(statusFont);
    painter->setPen(shownStatusColor);
    painter->drawText(QRectF(textLeft, top + nameMetrics.height() + lineSpacing, textWidth, statusMetrics.height()),
                      Qt::AlignLeft | Qt::AlignVCenter,
                      statusMetrics.elidedText(status.text, Qt::ElideRight, textWidth));
    painter->restore();
}

QSize CompanionFolderRow::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const
{
    return QSize(option.rect.width() > 0 ? option.rect.width() : 200, rowHeight);
}
