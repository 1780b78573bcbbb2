/*
 * Traces the rectangle clockwise from the top edge as one closed path, each corner made of three
 * cubic curves that share one set of control points. Empty rectangles, zero radii and radii too
 * large for the curve are handled first, each with an early return.
 */
#include "ui/kit/ContinuousRoundedRect.h"

#include <algorithm>

namespace {

// Control points of one corner, in multiples of the radius, measured from the corner point along the
// two edges; symmetric about the corner's diagonal.
constexpr qreal cornerExtent = 1.52866483;
constexpr qreal c1 = 1.08849323;
// The a value runs along one edge and the b value away from it; past the diagonal the two swap.
// The p1 pair is where one curve ends and the next begins.
constexpr qreal c2a = 0.86840689, c2b = 0.02549600;
constexpr qreal p1a = 0.63149399, p1b = 0.07491100;
constexpr qreal c3a = 0.37282392, c3b = 0.16905900;

} // namespace

QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius)
{
    QPainterPath path;
    const QRectF r = rect.normalized();
    if (r.isEmpty())
        return path;
    const qreal shorter = std::min(r.width(), r.height());
    radius = std::max<qreal>(radius, 0);
    if (radius <= 0) {
        path.addRect(r);
        return path;
    }
    // With a shorter side of 20, radius 6 needs 9.2 of the 10 available and keeps the continuous
    // corner; radius 7 needs 10.7 and becomes a plain arc of 7, and radius 12 an arc of 10.
    if (radius * cornerExtent > shorter / 2) {
        const qreal arc = std::min(radius, shorter / 2);
        path.addRoundedRect(r, arc, arc);
        return path;
    }

    const qreal x0 = r.left(), y0 = r.top(), x1 = r.right(), y1 = r.bottom();
    const qreal k = radius;
    path.moveTo(x0 + cornerExtent * k, y0);
    // Top right.
    path.lineTo(x1 - cornerExtent * k, y0);
    // The first curve leaves the top edge, the second crosses the diagonal and the third, its
    // mirror image, joins the right edge. The other corners repeat this with signs and order
    // changed.
    path.cubicTo(x1 - c1 * k, y0, x1 - c2a * k, y0 + c2b * k, x1 - p1a * k, y0 + p1b * k);
    path.cubicTo(x1 - c3a * k, y0 + c3b * k, x1 - c3b * k, y0 + c3a * k, x1 - p1b * k, y0 + p1a * k);
    path.cubicTo(x1 - c2b * k, y0 + c2a * k, x1, y0 + c1 * k, x1, y0 + cornerExtent * k);
    // Bottom right.
    path.lineTo(x1, y1 - cornerExtent * k);
    path.cubicTo(x1, y1 - c1 * k, x1 - c2b * k, y1 - c2a * k, x1 - p1b * k, y1 - p1a * k);
    path.cubicTo(x1 - c3b * k, y1 - c3a * k, x1 - c3a * k, y1 - c3b * k, x1 - p1a * k, y1 - p1b * k);
    path.cubicTo(x1 - c2a * k, y1 - c2b * k, x1 - c1 * k, y1, x1 - cornerExtent * k, y1);
    // Bottom left.
    path.lineTo(x0 + cornerExtent * k, y1);
    path.cubicTo(x0 + c1 * k, y1, x0 + c2a * k, y1 - c2b * k, x0 + p1a * k, y1 - p1b * k);
    path.cubicTo(x0 + c3a * k, y1 - c3b * k, x0 + c3b * k, y1 - c3a * k, x0 + p1b * k, y1 - p1a * k);
    path.cubicTo(x0 + c2b * k, y1 - c2a * k, x0, y1 - c1 * k, x0, y1 - cornerExtent * k);
    // Top left.
    path.lineTo(x0, y0 + cornerExtent * k);
    path.cubicTo(x0, y0 + c1 * k, x0 + c2b * k, y0 + c2a * k, x0 + p1b * k, y0 + p1a * k);
    path.cubicTo(x0 + c3b * k, y0 + c3a * k, x0 + c3a * k, y0 + c3b * k, x0 + p1a * k, y0 + p1b * k);
    path.cubicTo(x0 + c2a * k, y0 + c2b * k, x0 + c1 * k, y0, x0 + cornerExtent * k, y0);
    path.closeSubpath();
    return path;
}
