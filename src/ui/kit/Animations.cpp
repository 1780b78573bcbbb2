/*
 * Supplies the shared easing curve and the check that decides whether a widget animates.
 */
#include "ui/kit/Animations.h"

#include <QStyle>
#include <QWidget>

namespace Animations {

QEasingCurve easeOut()
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(0, 0), QPointF(0.58, 1), QPointF(1, 1));
    return curve;
}

bool areEnabled(const QWidget* widget)
{
    // A null widget is accepted and counts as not animating.
    return widget && widget->isVisible() &&
           widget->style()->styleHint(QStyle::SH_Widget_Animation_Duration, nullptr, widget) > 0;
}

} // namespace Animations
