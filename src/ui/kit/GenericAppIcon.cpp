#include "ui/kit/GenericAppIcon.h"

#include "ui/kit/ContinuousRoundedRect.h"

#include <QIconEngine>
#include <QLinearGradient>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// The tile takes the share of the canvas that system application icons do, leaving room for their shadow.
constexpr qreal tileShare = 0.82;
constexpr qreal cornerShare = 0.225;
const QColor tileTop(0xFB, 0xFB, 0xFD);
const QColor tileBottom(0xD8, 0xDA, 0xE0);
const QColor gridLine(0x7A, 0x86, 0x99, 0x2E);
const QColor outline(0x00, 0x00, 0x00, 0x26);
const QColor glyphTop(0x6C, 0x8C, 0xD5);
const QColor glyphBottom(0x3B, 0x5B, 0xA8);

class GenericAppIconEngine : public QIconEngine
{
public:
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State) override
    {
        painter->save();
        if (mode == QIcon::Disabled)
            painter->setOpacity(painter->opacity() * 0.45);
        GenericAppIcon::paint(*painter, QRectF(rect));
        painter->restore();
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pixmap(size);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        paint(&painter, QRect(QPoint(0, 0), size), mode, state);
        return pixmap;
    }

    QIconEngine* clone() const override { return new GenericAppIconEngine; }
    QString key() const override { return QStringLiteral("ovc-generic-app"); }
};

} // namespace

namespace GenericAppIcon {

QIcon icon()
{
    return QIcon(new GenericAppIconEngine);
}

void paint(QPainter& painter, const QRectF& rect)
{
    const qreal canvas = std::min(rect.width(), rect.height());
    if (canvas <= 0)
        return;
    const qreal edge = canvas * tileShare;
    const QRectF tile(rect.center().x() - edge / 2, rect.center().y() - edge / 2, edge, edge);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QPainterPath shape = continuousRoundedRect(tile, edge * cornerShare);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, tileTop);
    fill.setColorAt(1, tileBottom);
    painter.fillPath(shape, fill);

    // The faint drawing grid of a blank application icon, only where it can be seen.
    if (edge >= 24) {
        painter.save();
        painter.setClipPath(shape);
        painter.setPen(QPen(gridLine, std::max(1.0, edge / 128)));
        for (int i = 1; i < 4; ++i) {
            const qreal at = edge * i / 4;
            painter.drawLine(QPointF(tile.left() + at, tile.top()), QPointF(tile.left() + at, tile.bottom()));
            painter.drawLine(QPointF(tile.left(), tile.top() + at), QPointF(tile.right(), tile.top() + at));
        }
        painter.restore();
    }
    // The outline lies inside the tile, so that the tile's edge stays one sharp step.
    const qreal outlineWidth = std::max(0.75, edge / 160);
    const qreal inset = outlineWidth / 2;
    painter.strokePath(continuousRoundedRect(tile.adjusted(inset, inset, -inset, -inset), edge * cornerShare - inset),
                       QPen(outline, outlineWidth));

    // A capital A of three strokes, as an application's own mark stands in the middle of its tile.
    const auto at = [&tile](qreal x, qreal y) {
        return QPointF(tile.left() + x * tile.width(), tile.top() + y * tile.height());
    };
    QPainterPath glyph;
    glyph.moveTo(at(0.30, 0.76));
    glyph.lineTo(at(0.50, 0.22));
    glyph.lineTo(at(0.70, 0.76));
    glyph.moveTo(at(0.37, 0.58));
    glyph.lineTo(at(0.63, 0.58));
    QLinearGradient ink(at(0, 0.22), at(0, 0.76));
    ink.setColorAt(0, glyphTop);
    ink.setColorAt(1, glyphBottom);
    painter.strokePath(glyph, QPen(QBrush(ink), edge * 0.085, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    painter.restore();
}

} // namespace GenericAppIcon
