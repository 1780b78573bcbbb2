/*
 * Paints a ring of fading ticks and turns it with a looping animation created on show and stopped
 * on hide. The animation's value becomes a phase, and a repaint is requested only when that phase
 * changes; painting derives each tick's opacity from it. With animations disabled the ring is
 * still drawn but stands still.
 */
#include "ui/kit/ProgressSpinner.h"

#include "ui/kit/Animations.h"
#include "ui/kit/SemanticColors.h"

#include <QPainter>

#include <cmath>
#include <numbers>

ProgressSpinner::ProgressSpinner(QWidget* parent)
    : QWidget(parent)
{
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

bool ProgressSpinner::isSpinning() const
{
    return m_animation && m_animation->state() == QAbstractAnimation::Running;
}

void ProgressSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const qreal edge = std::min(width(), height());
    const QPointF centre = QRectF(rect()).center();
    const QColor color = SemanticColors::secondaryLabel(ColorSchemes::of(this));
    QPen pen(color, edge / 10, Qt::SolidLine, Qt::RoundCap);
    for (int tick = 0; tick < tickCount; ++tick) {
        // The tick at the phase is brightest; those behind it fade.
        const int age = (m_phase - tick + tickCount) % tickCount;
        // With phase 2, tick 2 has age 0 and full opacity, while tick 3 has age (2 - 3 + 8) % 8 =
        // 7 and the lowest, 0.2.
        pen.setColor(SemanticColors::withOpacity(color, 1.0 - 0.8 * age / (tickCount - 1)));
        painter.setPen(pen);
        const qreal angle = 2 * std::numbers::pi * tick / tickCount - std::numbers::pi / 2;
        const QPointF direction(std::cos(angle), std::sin(angle));
        // The outer end at 0.45 plus half the pen width, 0.05, just reaches the edge of the
        // square, so the round caps fit.
        painter.drawLine(centre + direction * edge * 0.25, centre + direction * edge * 0.45);
    }
}

void ProgressSpinner::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (isSpinning() || !Animations::areEnabled(this))
        return;
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(0);
    animation->setEndValue(tickCount);
    animation->setDuration(periodMs);
    animation->setLoopCount(-1);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
        // The end value 8 folds onto phase 0, the start of the next loop.
        const int phase = value.toInt() % tickCount;
        if (phase != m_phase) {
            m_phase = phase;
            update();
        }
    });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void ProgressSpinner::hideEvent(QHideEvent* event)
{
    if (m_animation)
        m_animation->stop();
    QWidget::hideEvent(event);
}
