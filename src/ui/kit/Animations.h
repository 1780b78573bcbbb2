#pragma once

#include <QEasingCurve>

class QWidget;

namespace Animations {

// The platform's ease-out timing curve.
QEasingCurve easeOut();

// Whether a widget should animate: it is on screen and its style does not turn animations off.
bool areEnabled(const QWidget* widget);

} // namespace Animations
