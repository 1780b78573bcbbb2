/*
 * Holds the painting helpers for symbols, shadows and wrapped labels. softShadow() copies a
 * pixmap's alpha into a padded buffer, runs boxBlur() over it in both directions and returns an
 * image with the rectangle to draw it in. drawWrappedText() and wrappedTextHeight() lay text out
 * with the same wrap mode and line limit, so a change to the wrapping belongs in both.
 */
#include "ui/editor/CellPainting.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <vector>

namespace CellPainting {

namespace {

// Blurs the rows or the columns in place with a sliding window: each step drops one value and
// takes in one, so the cost does not grow with the radius. Positions outside the buffer count as
// zero. With radius 1, a lone 255 away from the edges becomes three neighbours of 85.
void boxBlur(std::vector<float>& values, int width, int height, int radius, bool horizontal)
{
    std::vector<float> line(size_t(horizontal ? width : height));
    const int length = horizontal ? width : height;
    const int lines = horizontal ? height : width;
    const float scale = 1.0f / float(2 * radius + 1);
    for (int l = 0; l < lines; ++l) {
        const auto at = [&](int i) -> float& {
            return horizontal ? values[size_t(l) * size_t(width) + size_t(i)]
                              : values[size_t(i) * size_t(width) + size_t(l)];
        };
        float sum = 0;
        for (int i = -radius; i <= radius; ++i)
            sum += (i >= 0 && i < length) ? at(i) : 0.0f;
        for (int i = 0; i < length; ++i) {
            // Results wait in a separate line, since values still inside the window must be
            // subtracted later in their unblurred form.
            line[size_t(i)] = sum * scale;
            const int out = i - radius;
            const int in = i + radius + 1;
            if (out >= 0)
                sum -= at(out);
            if (in < length)
                sum += at(in);
        }
        for (int i = 0; i < length; ++i)
            at(i) = line[size_t(i)];
    }
}

} // namespace

void drawTwoToneSymbol(QPainter& painter, QStringView name, const QPointF& centre, qreal pointSize, SymbolWeight weight,
                       const QColor& mark, const QColor& body)
{
    const QPainterPath glyph = Symbols::path(name, pointSize, weight).translated(centre);
    const QRectF bounds = glyph.boundingRect();
    // A symbol 20 wide gets an inset of 1.6 on each side, which keeps the mark colour from showing
    // around the outer edge.
    const qreal inset = bounds.width() * 0.08;
    QPainterPath inner;
    inner.addEllipse(bounds.adjusted(inset, inset, -inset, -inset));
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Subtracting the glyph leaves the part of the ellipse that shows through its holes, and that
    // part is the mark.
    painter.fillPath(inner.subtracted(glyph), mark);
    painter.fillPath(glyph, body);
    painter.restore();
}

Shadow softShadow(const QPixmap& source, qreal blurRadius, double opacity)
{
    const qreal scale = source.devicePixelRatio();
    // Worked in device pixels: a radius of 8 at a pixel ratio of 2 gives a sigma of 8 and a
    // padding of 24, which is a margin of 12 points in the returned rectangle.
    const qreal sigma = blurRadius * scale / 2;
    const int padding = int(std::ceil(sigma * 3));
    const QImage alphaSource = source.toImage().convertToFormat(QImage::Format_Alpha8);
    const int width = alphaSource.width() + 2 * padding;
    const int height = alphaSource.height() + 2 * padding;
    std::vector<float> alpha(size_t(width) * size_t(height), 0.0f);
    for (int y = 0; y < alphaSource.height(); ++y) {
        const uchar* row = alphaSource.constScanLine(y);
        for (int x = 0; x < alphaSource.width(); ++x)
            alpha[size_t(y + padding) * size_t(width) + size_t(x + padding)] = float(row[x]);
    }
    // Three box passes in each direction approximate a Gaussian of this sigma.
    const int box = std::max(0, int(std::lround((std::sqrt(4 * sigma * sigma + 1) - 1) / 2)));
    // A sigma of 8 gives a box radius of 8, so a window of 17 pixels. A very small sigma rounds to
    // 0, and the silhouette is then left sharp.
    for (int pass = 0; pass < 3 && box > 0; ++pass) {
        boxBlur(alpha, width, height, box, true);
        boxBlur(alpha, width, height, box, false);
    }
    QImage shadow(width, height, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const float a = alpha[size_t(y) * size_t(width) + size_t(x)] * float(opacity);
            // Black has zero in its colour channels at any alpha, so the pixel is already valid in
            // the premultiplied format.
            row[x] = qRgba(0, 0, 0, std::clamp(int(std::lround(a)), 0, 255));
        }
    }
    shadow.setDevicePixelRatio(scale);
    const qreal margin = padding / scale;
    const QSizeF size = QSizeF(source.size()) / scale;
    return Shadow{shadow, QRectF(-margin, -margin, size.width() + 2 * margin, size.height() + 2 * margin)};
}

qreal drawWrappedText(QPainter& painter, const QPointF& topLeft, qreal width, const QString& text, const QFont& font,
                      int maxLines)
{
    const QFontMetricsF metrics(font, painter.device());
    QTextLayout layout(text, font, painter.device());
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (int i = 0; i < maxLines; ++i) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        const bool isLast = i == maxLines - 1;
        // The last permitted line takes all the remaining text, not just what fits; otherwise
        // elidedText() would have nothing to cut and the reader would not see that text is left
        // out.
        const QString shown = isLast ? text.mid(line.textStart()) : text.mid(line.textStart(), line.textLength());
        lines.append(isLast ? metrics.elidedText(shown.simplified(), Qt::ElideRight, width) : shown.trimmed());
    }
    layout.endLayout();

    painter.save();
    painter.setFont(font);
    qreal y = topLeft.y();
    for (const QString& line : lines) {
        painter.drawText(QRectF(topLeft.x(), y, width, metrics.height()), Qt::AlignHCenter | Qt::AlignTop, line);
        y += metrics.lineSpacing();
    }
    painter.restore();
    return y - topLeft.y();
}

qreal wrappedTextHeight(const QFont& font, const QString& text, qreal width, int maxLines)
{
    QTextLayout layout(text, font);
    QTextOption option(Qt::AlignHCenter);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    int lines = 0;
    layout.beginLayout();
    for (; lines < maxLines; ++lines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
    }
    layout.endLayout();
    // Counts at least one line, so the height is not zero even when no line was laid out.
    return QFontMetricsF(font).lineSpacing() * std::max(lines, 1);
}

QFont systemFont(qreal designPointSize)
{
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, hence the fallback. With an application
    // font of 10 points, a design size of 26 becomes 20.
    const qreal base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(base * designPointSize / 13.0);
    return font;
}

} // namespace CellPainting
