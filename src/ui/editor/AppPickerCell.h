#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QPixmap>
#include <QRectF>
#include <QSize>
#include <QString>

class QPainter;

// How one application of the picker is drawn: its icon with a badge over the corner and its name below, on a
// rounded cell that a selection fills and outlines and the pointer lightens. Paints into any painter, so the
// picker's delegate, the tests and the gallery draw the same cell.
namespace AppPickerCell {

inline constexpr qreal iconSize = 48;
inline constexpr qreal nameWidth = 72;
inline constexpr qreal padding = 6;
inline constexpr qreal spacing = 4;
inline constexpr qreal cornerRadius = 8;
inline constexpr int nameLines = 2;
inline constexpr qreal badgeSize = 15;
// How far the badge sits out of the icon's top-right corner, to the right and up.
inline constexpr qreal badgeOffset = 5;
inline constexpr qreal outlineWidth = 1.5;

struct Look
{
    QString name;
    // Copied pixel for pixel when it has the painter's pixel ratio; nothing is drawn while it is null.
    QPixmap icon;
    bool isAlreadyAdded = false;
    // From 0 to 1 while a selection comes or goes: the fill, the outline and the badge follow it together.
    qreal selection = 0;
    // From 0 to 1 while the pointer comes or goes.
    qreal hover = 0;
    bool showsFocusRing = false;
};

// The cell's size: the name's width and the icon over two lines of the caption font, padded.
QSize size();
// Where the icon lies in a cell.
QRectF iconRect(const QRectF& cell);
// The badge's square, over the icon's top-right corner.
QRectF badgeRect(const QRectF& cell);

void paint(QPainter& painter, const QRectF& cell, const Look& look, ColorScheme scheme, const QColor& focusColor);

} // namespace AppPickerCell
