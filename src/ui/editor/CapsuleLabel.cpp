/*
 * Paints a short text, with an optional dot before it, on a capsule and reports the size that
 * drawing needs. sizeHint() and paintEvent() rely on the same font, padding and dotWidth(), so a
 * change to one has to be matched in the other. Setters that alter the size call updateGeometry()
 * as well as update(), while the colour setters just repaint. Colours are looked up during
 * painting.
 */
#include "ui/editor/CapsuleLabel.h"

#include "ui/kit/ColorScheme.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/SemanticColors.h"

#include <QPainter>

#include <cmath>

CapsuleLabel::CapsuleLabel(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void CapsuleLabel::setText(const QString& text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    update();
}

void CapsuleLabel::setTextLevel(LabelLevel level)
{
    m_textLevel = level;
    // The last call wins: choosing a level drops a colour function set earlier, and passing null
    // to setTextColor() brings the level back.
    m_textColorForScheme = nullptr;
    update();
}

void CapsuleLabel::setTextColor(QColor (*colorForScheme)(ColorScheme))
{
    m_textColorForScheme = colorForScheme;
    update();
}

void CapsuleLabel::setDot(LabelLevel level, qreal diameter, qreal spacing)
{
    m_dotLevel = level;
    m_dotDiameter = diameter;
    m_dotSpacing = spacing;
    updateGeometry();
    update();
}

void CapsuleLabel::setPadding(const QMargins& padding)
{
    m_padding = padding;
    updateGeometry();
    update();
}

QColor CapsuleLabel::textColor() const
{
    const ColorScheme scheme = ColorSchemes::of(this);
    return m_textColorForScheme ? m_textColorForScheme(scheme) : SemanticColors::label(m_textLevel, scheme);
}

qreal CapsuleLabel::dotWidth() const
{
    // Includes the gap, so a dot of 7 with a spacing of 5 moves the text by 12; without a dot
    // there is no gap either.
    return m_dotLevel ? m_dotDiameter + m_dotSpacing : 0;
}

QSize CapsuleLabel::sizeHint() const
{
    const QFontMetricsF metrics(font());
    const qreal width = dotWidth() + metrics.horizontalAdvance(m_text) + m_padding.left() + m_padding.right();
    const qreal height =
        std::max(metrics.height(), m_dotLevel ? m_dotDiameter : 0.0) + m_padding.top() + m_padding.bottom();
    // Rounded up, because truncating a width of 60.2 to 60 would clip the end of the text.
    return QSize(int(std::ceil(width)), int(std::ceil(height)));
}

QSize CapsuleLabel::minimumSizeHint() const
{
    return sizeHint();
}

void CapsuleLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const ColorScheme scheme = ColorSchemes::of(this);
    const QRectF bounds(rect());
    painter.fillPath(continuousRoundedRect(bounds, bounds.height() / 2),
                     SemanticColors::withOpacity(SemanticColors::secondaryLabel(scheme), fillOpacity));

    const QRectF content = bounds.marginsRemoved(QMarginsF(m_padding));
    qreal x = content.left();
    if (m_dotLevel) {
        painter.setPen(Qt::NoPen);
        painter.setBrush(SemanticColors::label(*m_dotLevel, scheme));
        painter.drawEllipse(QRectF(x, content.center().y() - m_dotDiameter / 2, m_dotDiameter, m_dotDiameter));
        x += dotWidth();
    }
    painter.setFont(font());
    painter.setPen(textColor());
    // The rectangle starts after the dot and is narrowed by the same amount, so its right edge
    // stays at the padding.
    painter.drawText(QRectF(x, content.top(), content.right() - x, content.height()), Qt::AlignVCenter | Qt::AlignLeft,
                     m_text);
}
