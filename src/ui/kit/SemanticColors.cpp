/*
 * Computes the colours and fonts that widgets share. Label colours and the separator are black or
 * white at some opacity, so they blend with what lies behind them, while the named hues are opaque
 * pairs picked by scheme. Text styles are derived from the application font on each call, so a
 * changed font shows the next time a style is requested.
 */
#include "ui/kit/SemanticColors.h"

#include <QApplication>
#include <QWidget>

namespace {

QColor labelLevel(ColorScheme scheme, double lightOpacity, double darkOpacity)
{
    return scheme == ColorScheme::Dark ? QColor::fromRgbF(1, 1, 1, float(darkOpacity))
                                       : QColor::fromRgbF(0, 0, 0, float(lightOpacity));
}

QColor pick(ColorScheme scheme, QColor light, QColor dark)
{
    return scheme == ColorScheme::Dark ? dark : light;
}

QFont scaled(double designPointSize, bool bold = false)
{
    // The system's body text is 13 points; the other styles keep their proportion to it.
    QFont font = QApplication::font();
    // A font sized in pixels reports a point size of -1, so 10 points stand in; a 17-point design
    // size then gives 10 * 17 / 13, about 13.1.
    const double base = font.pointSizeF() > 0 ? font.pointSizeF() : 10.0;
    font.setPointSizeF(base * designPointSize / 13.0);
    if (bold)
        font.setWeight(QFont::Bold);
    return font;
}

} // namespace

namespace SemanticColors {

QColor label(LabelLevel level, ColorScheme scheme)
{
    switch (level) {
    case LabelLevel::Primary:
        return label(scheme);
    case LabelLevel::Secondary:
        return secondaryLabel(scheme);
    case LabelLevel::Tertiary:
        return tertiaryLabel(scheme);
    case LabelLevel::Quaternary:
        // Leaves the switch for the final return, which also covers values outside the
        // enumeration, so every path yields a colour.
        break;
    }
    return quaternaryLabel(scheme);
}

QColor label(ColorScheme scheme)
{
    return labelLevel(scheme, 0.85, 0.85);
}

QColor secondaryLabel(ColorScheme scheme)
{
    return labelLevel(scheme, 0.50, 0.55);
}

QColor tertiaryLabel(ColorScheme scheme)
{
    return labelLevel(scheme, 0.26, 0.25);
}

QColor readableSecondaryLabel(ColorScheme scheme)
{
    return labelLevel(scheme, 0.64, 0.66);
}

QColor quaternaryLabel(ColorScheme scheme)
{
    return labelLevel(scheme, 0.10, 0.10);
}

QColor blue(ColorScheme scheme)
{
    return pick(scheme, QColor(0, 122, 255), QColor(10, 132, 255));
}

QColor green(ColorScheme scheme)
{
    return pick(scheme, QColor(40, 205, 65), QColor(50, 215, 75));
}

QColor orange(ColorScheme scheme)
{
    return pick(scheme, QColor(255, 149, 0), QColor(255, 159, 10));
}

QColor gray(ColorScheme scheme)
{
    return pick(scheme, QColor(142, 142, 147), QColor(152, 152, 157));
}

QColor separator(ColorScheme scheme)
{
    return labelLevel(scheme, 0.10, 0.12);
}

QColor accent(const QWidget* widget)
{
    // Reading the Active group keeps the accent the same when the window loses focus. A null
    // widget falls back to the application's palette.
    return (widget ? widget->palette() : QApplication::palette()).color(QPalette::Active, QPalette::Highlight);
}

QColor grey(double level)
{
    return QColor::fromRgbF(float(level), float(level), float(level), 1.0f);
}

QColor withOpacity(QColor color, double opacity)
{
    // Scales the alpha already present: a colour at 0.50 given opacity 0.4 ends at 0.20.
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

QString cssColor(const QColor& color)
{
    // Alpha is written as an integer up to 255, as Qt style sheets accept it; 0.4 becomes 102.
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(color.alpha());
}

void setTextColor(QWidget* label, const QColor& color)
{
    QPalette palette = label->palette();
    // Without a colour group, setColor changes the active, inactive and disabled groups alike.
    palette.setColor(QPalette::WindowText, color);
    palette.setColor(QPalette::Text, color);
    label->setPalette(palette);
}

} // namespace SemanticColors

namespace TextStyles {

QFont body()
{
    return scaled(13);
}

QFont headline()
{
    return scaled(13, true);
}

QFont callout()
{
    return scaled(12);
}

QFont subheadline()
{
    return scaled(11);
}

QFont caption()
{
    return scaled(10);
}

QFont title2()
{
    return scaled(17);
}

} // namespace TextStyles
