#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QPalette>

#include <optional>

// The colour scheme and accent the program draws in.
struct Appearance
{
    ColorScheme scheme = ColorScheme::Light;
    QColor accent;

    bool operator==(const Appearance&) const = default;
};

// The one way the program's look is set up, used by the program as it starts and whenever the system's
// look changes, and by the gallery for each of its pictures, so that both draw the same pixels.
namespace CompanionAppearance {

// What a platform's palette says: dark when its window colour is dark; its highlight as the accent, unless
// the platform names none (the toolkit's own default highlight), when the scheme's default accent stands in.
Appearance fromPlatformPalette(const QPalette& palette);

// Makes the application draw in the program's style with its palette for the scheme and accent.
void apply(const Appearance& appearance);

// The appearance last applied, if any.
std::optional<Appearance> current();

} // namespace CompanionAppearance
