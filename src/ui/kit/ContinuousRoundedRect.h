#pragma once

#include <QPainterPath>
#include <QRectF>

// A rounded rectangle whose corners blend into the edges with continuous curvature (the squircle-like
// corner of system icons) rather than a circular arc that meets the edge abruptly. The corner starts
// about 1.53 × radius from each corner point; when the rectangle is too small for that, the corner
// falls back to a circular arc of at most half the shorter side, as capsules need.
QPainterPath continuousRoundedRect(const QRectF& rect, qreal radius);
