#pragma once

#include <QColor>
#include <QPalette>

#include <optional>

class QWidget;

enum class ColorScheme { Light, Dark };

namespace ColorSchemes {

// Dark when the palette's window colour is dark. (Qt 6.4 has no colour-scheme hint of its own.)
ColorScheme fromPalette(const QPalette& palette);

// The scheme a widget draws in: the forced one when set, otherwise the one of its palette.
ColorScheme of(const QWidget* widget);

// Makes every view draw in one scheme whatever the palette says (tests); nothing follows the palette again.
// Repaints the existing widgets.
void force(std::optional<ColorScheme> scheme);
std::optional<ColorScheme> forced();

// The accent when the system names none: the platform's blue of each scheme.
QColor defaultAccent(ColorScheme scheme);

// The program's complete palette in a scheme, with the accent as its highlight (the default accent when
// the colour is invalid).
QPalette palette(ColorScheme scheme, const QColor& accent = QColor());

} // namespace ColorSchemes
