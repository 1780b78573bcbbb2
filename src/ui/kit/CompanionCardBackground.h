#pragma once

#include "ui/kit/ColorScheme.h"

#include <QWidget>

// A card holding content (give it a layout): a rounded, translucent panel with a fine outline.
class CompanionCardBackground : public QWidget
{
    Q_OBJECT

public:
    static constexpr qreal cornerRadius = 12;
    static constexpr qreal outlineWidth = 1;
    static constexpr double fillOpacity = 0.5;

    explicit CompanionCardBackground(QWidget* parent = nullptr);

    static void paint(QPainter& painter, const QRectF& rect, ColorScheme scheme);

protected:
    void paintEvent(QPaintEvent* event) override;
};
