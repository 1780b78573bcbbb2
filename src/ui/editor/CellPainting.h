#pragma once

#include "ui/kit/Symbols.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <QStringView>

class QPainter;

// Drawing shared by the item grid's and the application picker's cells.
namespace CellPainting {

// A symbol in two colours, as a filled symbol draws in palette rendering: the disc (or other body) in
// `body`, the mark cut out of it in `mark`.
void drawTwoToneSymbol(QPainter& painter, QStringView name, const QPointF& centre, qreal pointSize, SymbolWeight weight,
                       const QColor& mark, const QColor& body);

// The blurred silhouette of a pixmap in black at the given opacity, `blurRadius` in points; drawn at the
// returned rectangle relative to where the pixmap itself is drawn (it reaches beyond on every side).
struct Shadow
{
    QImage image;
    QRectF rect;
};
Shadow softShadow(const QPixmap& source, qreal blurRadius, double opacity);

// The system font at a size of the design (13 is the body text), in proportion to the application font.
QFont systemFont(qreal designPointSize);

// Text centred in `width`, wrapped at word boundaries onto at most `maxLines` lines, the last one elided.
// Returns the height used.
qreal drawWrappedText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& text, const QFont& font,
                      int maxLines);
qreal wrappedTextHeight(const QFont& font, const QString& text, qreal width, int maxLines);

} // namespace CellPainting
