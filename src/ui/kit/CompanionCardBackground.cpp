/*
 * Paints a rounded card behind whatever layout the widget holds, in the look that companionLook()
 * names at that moment. paintEvent() only finds the widget's scheme and hands over to the static
 * paint(), which needs no widget and so can draw the same card with any painter.
 */
#include "ui/kit/CompanionCardBackground.h"

#include "ui/kit/CompanionLook.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"

#include <QPainter>

CompanionCardBackground::CompanionCardBackground(QWidget* parent)
    : QWidget(parent)
{}

void CompanionCardBackground::paint(QPainter& painter, const QRectF& rect, ColorScheme scheme)
{
    const QColor quaternary = SemanticColors::quaternaryLabel(scheme);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    switch (companionLook()) {
    case CompanionLook::Glass:
        painter.fillPath(continuousRoundedRect(rect, cornerRadius),
                         SemanticColors::withOpacity(ColorSchemes::palette(scheme).color(QPalette::Window), 0.6));
        break;
    case CompanionLook::Classic: {
        // The outline sits inside the card so that none of it is cut off at the edge.
        const QPainterPath shape = continuousRoundedRect(
            rect.adjusted(outlineWidth / 2, outlineWidth / 2, -outlineWidth / 2, -outlineWidth / 2), cornerRadius);
        painter.fillPath(shape, SemanticColors::withOpacity(quaternary, fillOpacity));
        // The pen is centred on the path, so with the half-width inset the stroke's outer edge
        // meets the edge of rect exactly.
        painter.strokePath(shape, QPen(quaternary, outlineWidth));
        break;
    }
    }
    painter.restore();
}

void CompanionCardBackground::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), ColorSchemes::of(this));
}
