/*
 * Measures and paints one application cell. size() gives the outer size, iconRect() and
 * badgeRect() place the picture and its badge within that outer rectangle, and paint() works from
 * back to front: fills, outline, focus ring, icon, badge, name. Nothing is kept between calls, so
 * whatever varies has to come in with the arguments.
 */
#include "ui/editor/AppPickerCell.h"

#include "ui/appearance/DockIconPainter.h"
#include "ui/editor/CellPainting.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"

#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace AppPickerCell {

namespace {

constexpr double addedIconOpacity = 0.4;
constexpr double selectedFillOpacity = 0.12;
constexpr double selectedOutlineOpacity = 0.4;
constexpr double hoverFillOpacity = 0.06;
constexpr double focusRingOpacity = 0.8;
constexpr qreal focusRingWidth = 2;

// The icon fitted into its square, keeping its proportions; copied unscaled when it already has the size.
void paintIcon(QPainter& painter, const QRectF& square, const QPixmap& icon)
{
    // The square is measured in device pixels first: 48 points at a scale of 2 make 96 by 96. A
    // pixmap of just that size goes to a pixel-aligned place, so no resampling softens it.
    const qreal scale = DockIconPainter::deviceScale(painter);
    const QSize pixels(int(std::lround(square.width() * scale)), int(std::lround(square.height() * scale)));
    if (icon.size() == pixels) {
        painter.drawPixmap(DockIconPainter::pixelAligned(painter, square, pixels), icon, QRectF(icon.rect()));
        return;
    }
    // Only the proportions of the pixmap's size matter here: 64 by 32 pixels become 48 by 24
    // points, with 12 points left free above and below.
    QSizeF fitted = QSizeF(icon.size()).scaled(square.size(), Qt::KeepAspectRatio);
    const QRectF target(square.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
    painter.drawPixmap(target, icon, QRectF(icon.rect()));
}

} // namespace

QSize size()
{
    const QFont font = TextStyles::caption();
    // All but the name makes 64 points. Two lines of 13.2 would bring it to 90.4, rounded up to 91
    // so that the text keeps its full height.
    const qreal height = 2 * padding + iconSize + spacing + QFontMetricsF(font).lineSpacing() * nameLines;
    return QSize(int(std::ceil(nameWidth + 2 * padding)), int(std::ceil(height)));
}

QRectF iconRect(const QRectF& cell)
{
    return QRectF(cell.center().x() - iconSize / 2, cell.top() + padding, iconSize, iconSize);
}

QRectF badgeRect(const QRectF& cell)
{
    const QRectF icon = iconRect(cell);
    // The square starts 10 points left of the icon's right edge and 5 above its top, which leaves
    // 1 point of the cell's padding over it.
    return QRectF(icon.right() - badgeSize + badgeOffset, icon.top() - badgeOffset, badgeSize, badgeSize);
}

void paint(QPainter& painter, const QRectF& rect, const Look& look, ColorScheme scheme, const QColor& focusColor)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const QColor blue = SemanticColors::blue(scheme);
    const qreal selection = std::clamp(look.selection, 0.0, 1.0);
    const qreal hover = look.isAlreadyAdded ? 0 : std::clamp(look.hover, 0.0, 1.0);
    // A stroke is centred on its path, so half its width comes off each side to keep the outline
    // inside the rectangle.
    const qreal inset = outlineWidth / 2;
    const QRectF cell = rect.adjusted(inset, inset, -inset, -inset);
    const QPainterPath shape = continuousRoundedRect(cell, cornerRadius);

    if (selection > 0)
        painter.fillPath(shape, SemanticColors::withOpacity(blue, selectedFillOpacity * selection));
    if (hover > 0 && selection < 1) {
        // The hover gives way to the selection as that grows: fully hovered and half selected, it
        // is down to 0.03.
        const double opacity = hoverFillOpacity * hover * (1 - selection);
        painter.fillPath(shape, SemanticColors::withOpacity(SemanticColors::label(scheme), opacity));
    }
    if (selection > 0) {
        painter.setPen(QPen(SemanticColors::withOpacity(blue, selectedOutlineOpacity * selection), outlineWidth));
        painter.drawPath(shape);
    }
    if (look.showsFocusRing) {
        painter.setPen(QPen(SemanticColors::withOpacity(focusColor, focusRingOpacity), focusRingWidth));
        painter.drawPath(continuousRoundedRect(cell.adjusted(1, 1, -1, -1), cornerRadius - 1));
    }

    const QRectF icon = iconRect(rect);
    if (!look.icon.isNull()) {
        painter.save();
        painter.setOpacity(look.isAlreadyAdded ? addedIconOpacity : 1.0);
        paintIcon(painter, icon, look.icon);
        painter.restore();
    }

    const QPointF badgeCentre = badgeRect(rect).center();
    // A selection wins over the grey badge, even while it is still fading out.
    if (selection > 0) {
        painter.save();
        painter.setOpacity(selection);
        CellPainting::drawTwoToneSymbol(painter, u"checkmark.circle.fill", badgeCentre, badgeSize,
                                        SymbolWeight::Regular, Qt::white, blue);
        painter.restore();
    } else if (look.isAlreadyAdded) {
        CellPainting::drawTwoToneSymbol(painter, u"checkmark.circle.fill", badgeCentre, badgeSize,
                                        SymbolWeight::Regular, Qt::white, SemanticColors::secondaryLabel(scheme));
    }

    painter.setPen(look.isAlreadyAdded ? SemanticColors::secondaryLabel(scheme) : SemanticColors::label(scheme));
    CellPainting::drawWrappedText(painter, QPointF(rect.center().x() - nameWidth / 2, icon.bottom() + spacing),
                                  nameWidth, look.name, TextStyles::caption(), nameLines);
    painter.restore();
}

} // namespace AppPickerCell
