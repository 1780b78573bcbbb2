#pragma once

#include <QIcon>

class QPainter;
class QRectF;

// The icon of an application that brings none of its own: a light rounded tile with a drawn "A", painted
// afresh at whatever size it is asked for, so it is as sharp in a 16-pixel row as in a 180-point preview.
namespace GenericAppIcon {

QIcon icon();
// Draws the icon into a square of the rectangle.
void paint(QPainter& painter, const QRectF& rect);

} // namespace GenericAppIcon
