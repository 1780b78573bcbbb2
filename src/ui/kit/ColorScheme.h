#pragma once

#include <QPalette>

#include <optional>

class QWidget;

enum class ColorScheme { Light, Dark };

namespace ColorSchemes {

// Dark when the palette's window colour is dark. (Qt 6.4 has no colour-scheme hint of its own.)
ColorScheme fromPalette(const QPalette& palette);

// The scheme a widget draws in: the forced one when set, otherwise the one of its palette.
ColorScheme of(const QWidget* widget);

// Makes every view draw in one scheme whatever the system says (tests, the gallery); nothing follows the
// system again. Repaints the existing widgets.
void force(std::optional<ColorScheme> scheme);
std::optional<ColorScheme> forced();

// A complete palette in the given scheme, for showing widgets in a scheme the system is not in.
QPalette palette(ColorScheme scheme);

} // namespace ColorSchemes
