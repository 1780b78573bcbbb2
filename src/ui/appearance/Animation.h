#pragma once

#include <QEasingCurve>

class QWidget;

// What the views' small transitions share.
namespace Animation {

// The platform's ease-out timing curve, the cubic Bézier (0, 0, 0.58, 1).
QEasingCurve easeOut();

// Whether a widget should animate at all: it is shown and its style does not turn animations off.
bool isEnabled(const QWidget* widget);

} // namespace Animation
