#pragma once

#include "ui/kit/ColorScheme.h"

#include <QColor>
#include <QFont>
#include <QString>

class QWidget;

// The four levels of text, for a widget that is told which one to draw in and picks the colour per scheme.
enum class LabelLevel { Primary, Secondary, Tertiary, Quaternary };

// The system's named colours and text styles, in one place so that paint code never spells out literals.
namespace SemanticColors {

QColor label(LabelLevel level, ColorScheme scheme);
QColor label(ColorScheme scheme);
QColor secondaryLabel(ColorScheme scheme);
QColor tertiaryLabel(ColorScheme scheme);
QColor quaternaryLabel(ColorScheme scheme);
// Secondary text that stays readable (4.5:1) on the tinted capsules and cards of the editor.
QColor readableSecondaryLabel(ColorScheme scheme);

QColor blue(ColorScheme scheme);
QColor green(ColorScheme scheme);
QColor orange(ColorScheme scheme);
QColor gray(ColorScheme scheme);

// The hairline between a bar and the content under it.
QColor separator(ColorScheme scheme);

// The user's accent colour: the palette's highlight.
QColor accent(const QWidget* widget);

// An opaque sRGB grey of the given level (0 black, 1 white).
QColor grey(double level);

// The colour with its alpha multiplied by the given opacity.
QColor withOpacity(QColor color, double opacity);

// The colour as a style sheet writes it.
QString cssColor(const QColor& color);

// Sets the colour a label's text is drawn in, whichever role it draws with: a label on a Base-coloured
// column draws with Text, elsewhere with WindowText.
void setTextColor(QWidget* label, const QColor& color);

} // namespace SemanticColors

// Text styles relative to the application font, which stands for the system's body text.
namespace TextStyles {

QFont body();
QFont headline();
QFont callout();
QFont subheadline();
QFont caption();
QFont title2();

} // namespace TextStyles
