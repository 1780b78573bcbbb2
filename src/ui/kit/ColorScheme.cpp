#include "ui/kit/ColorScheme.h"

#include <QApplication>
#include <QWidget>

namespace {

std::optional<ColorScheme> forcedScheme;

} // namespace

namespace ColorSchemes {

ColorScheme fromPalette(const QPalette& palette)
{
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme of(const QWidget* widget)
{
    if (forcedScheme)
        return *forcedScheme;
    return fromPalette(widget ? widget->palette() : QApplication::palette());
}

void force(std::optional<ColorScheme> scheme)
{
    forcedScheme = scheme;
    if (qApp) {
        const QWidgetList widgets = QApplication::allWidgets();
        for (QWidget* widget : widgets)
            widget->update();
    }
}

std::optional<ColorScheme> forced()
{
    return forcedScheme;
}

QPalette palette(ColorScheme scheme)
{
    if (scheme == ColorScheme::Light) {
        QPalette light(QColor(0xEC, 0xEC, 0xEC));
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::Text, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::ButtonText, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::Highlight, QColor(0x00, 0x7A, 0xFF));
        light.setColor(QPalette::HighlightedText, Qt::white);
        return light;
    }
    QPalette dark(QColor(0x32, 0x32, 0x34), QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2C));
    dark.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::Highlight, QColor(0x0A, 0x84, 0xFF));
    dark.setColor(QPalette::HighlightedText, Qt::white);
    dark.setColor(QPalette::ToolTipBase, QColor(0x2A, 0x2A, 0x2C));
    dark.setColor(QPalette::ToolTipText, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6E, 0x6E, 0x73));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6E, 0x6E, 0x73));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6E, 0x6E, 0x73));
    return dark;
}

} // namespace ColorSchemes
