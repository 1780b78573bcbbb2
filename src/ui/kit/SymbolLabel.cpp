/*
 * Keeps a symbol's name, size, weight and colour, and repaints when a setter receives a different
 * value. Measuring and painting pass the same stored values to Symbols, which supplies the
 * outline.
 */
#include "ui/kit/SymbolLabel.h"

#include <QPainter>

#include <cmath>

SymbolLabel::SymbolLabel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void SymbolLabel::setSymbol(const QString& name)
{
    if (m_name == name)
        return;
    m_name = name;
    update();
}

void SymbolLabel::setPointSize(qreal pointSize)
{
    if (qFuzzyCompare(m_pointSize, pointSize))
        return;
    m_pointSize = pointSize;
    // The fixed size policy makes layouts use the size hint as it is, so they must ask for it
    // again.
    updateGeometry();
    update();
}

void SymbolLabel::setWeight(SymbolWeight weight)
{
    if (m_weight == weight)
        return;
    m_weight = weight;
    update();
}

void SymbolLabel::setColor(const QColor& color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

QSize SymbolLabel::sizeHint() const
{
    const QRectF bounds = Symbols::path(m_name, m_pointSize, m_weight).boundingRect();
    // The point size is the minimum for each side: at 13 points, an outline 10.4 by 13.6 gives 13
    // by 14.
    return QSize(int(std::ceil(std::max(bounds.width(), m_pointSize))),
                 int(std::ceil(std::max(bounds.height(), m_pointSize))));
}

QSize SymbolLabel::minimumSizeHint() const
{
    return sizeHint();
}

void SymbolLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    Symbols::draw(painter, m_name, QRectF(rect()).center(), m_pointSize, m_weight, m_color);
}
