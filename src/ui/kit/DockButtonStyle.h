#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QMargins>
#include <QRectF>

class QPainter;
class QPushButton;

// The look of the editor's "Show in Dock" / "Update Dock" button: a small rounded button with a thin border,
// tinted with the accent colour, drawn by the program itself so it looks the same whatever the style.
namespace DockButtonStyle {

enum class State { Normal, Hovered, Pressed, Disabled };

struct Colors
{
    QColor fill;
    QColor border;
    QColor text;

    bool operator==(const Colors&) const = default;
};

inline constexpr qreal cornerRadius = 5;
inline constexpr qreal borderWidth = 1;

// Takes over the button's drawing; the button keeps its text, icon, focus and clicks.
void apply(QPushButton* button);
// The room apply() leaves around the button's content: a small button's padding plus its focus ring.
QMargins contentPadding();

Colors colors(ColorScheme scheme, const QColor& accent, State state);
// The button's shape for its rectangle: rounded, or a capsule in the glass look.
void paintBackground(QPainter& painter, const QRectF& rect, const Colors& colors);

} // namespace DockButtonStyle
