/*
 * Decides whether a widget draws light or dark, and builds the program's palette for either
 * scheme. A forced scheme, kept in one process-wide variable, wins over the palette; without it
 * the lightness of the window colour decides. The palettes built here give back their own scheme
 * when read that way, so their window colours and the threshold must stay in step.
 */
#include "ui/kit/ColorScheme.h"

#include <QApplication>
#include <QWidget>

namespace {

std::optional<ColorScheme> forcedScheme;

} // namespace

namespace ColorSchemes {

ColorScheme fromPalette(const QPalette& palette)
{
    // Lightness runs from 0 to 255. The light palette's window, 0xEC, gives 236 and reads as
    // Light; the dark one's 0x1E gives 30 and reads as Dark.
    return palette.color(QPalette::Active, QPalette::Window).lightness() < 128 ? ColorScheme::Dark : ColorScheme::Light;
}

ColorScheme of(const QWidget* widget)
{
    if (forcedScheme)
        return *forcedScheme;
    // Without a widget the application's palette decides.
    return fromPalette(widget ? widget->palette() : QApplication::palette());
}

void force(std::optional<ColorScheme> scheme)
{
    forcedScheme = scheme;
    // Callable before the application exists, when there are no widgets to repaint.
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

QColor defaultAccent(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? QColor(0x0A, 0x84, 0xFF) : QColor(0x00, 0x7A, 0xFF);
}

QPalette palette(ColorScheme scheme, const QColor& accent)
{
    const QColor highlight = accent.isValid() ? accent.toRgb() : defaultAccent(scheme);
    // Links and the focus of text fields take the accent too.
    const auto withAccent = [&highlight](QPalette palette) {
        // Applied last for both schemes, so the accent replaces the highlight and link colours
        // QPalette starts with.
        palette.setColor(QPalette::Highlight, highlight);
        palette.setColor(QPalette::HighlightedText, Qt::white);
        palette.setColor(QPalette::Link, highlight);
        palette.setColor(QPalette::LinkVisited, highlight.darker(120));
        return palette;
    };
    if (scheme == ColorScheme::Light) {
        QPalette light(QColor(0xEC, 0xEC, 0xEC));
        light.setColor(QPalette::Base, Qt::white);
        light.setColor(QPalette::AlternateBase, QColor(0xF4, 0xF5, 0xF5));
        light.setColor(QPalette::Text, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::WindowText, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::ButtonText, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::ToolTipBase, QColor(0xF7, 0xF7, 0xF7));
        light.setColor(QPalette::ToolTipText, QColor(0x1D, 0x1D, 0x1F));
        light.setColor(QPalette::PlaceholderText, QColor(0x00, 0x00, 0x00, 0x42));
        // Setting a role without a group writes every group, so the Disabled colours have to come
        // after the general ones.
        light.setColor(QPalette::Disabled, QPalette::Text, QColor(0x00, 0x00, 0x00, 0x42));
        light.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x00, 0x00, 0x00, 0x42));
        light.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x00, 0x00, 0x00, 0x42));
        return withAccent(light);
    }
    // The first colour is for buttons, the second for windows, whose lightness fromPalette()
    // reads.
    QPalette dark(QColor(0x32, 0x32, 0x34), QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::Base, QColor(0x1E, 0x1E, 0x1E));
    dark.setColor(QPalette::AlternateBase, QColor(0x2A, 0x2A, 0x2C));
    dark.setColor(QPalette::Text, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::WindowText, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::ButtonText, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::ToolTipBase, QColor(0x2A, 0x2A, 0x2C));
    dark.setColor(QPalette::ToolTipText, QColor(0xF2, 0xF2, 0xF7));
    dark.setColor(QPalette::PlaceholderText, QColor(0x8E, 0x8E, 0x93));
    dark.setColor(QPalette::Disabled, QPalette::Text, QColor(0x6E, 0x6E, 0x73));
    dark.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x6E, 0x6E, 0x73));
    dark.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x6E, 0x6E, 0x73));
    return withAccent(dark);
}

} // namespace ColorSchemes
