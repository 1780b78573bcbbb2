#pragma once

#include <QColor>
#include <QIcon>
#include <QPainterPath>
#include <QPointF>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class MainBundle;
class QPainter;

enum class SymbolWeight { Regular, Medium, Semibold, Bold };

// The symbols the design names, drawn with glyphs of the Material Icons font. Every name the program
// uses has its own glyph; any other name (a library file may name any symbol) gets a neutral one.
namespace Symbols {

// Whether the font could be loaded; without it every symbol is drawn as a plain rounded square.
bool isFontAvailable();
// The program's own bundle, whose resources hold the font; the shell sets it at start, before the first
// symbol is drawn. Without one (tests, tools) the font is the repository's copy.
void setMainBundle(std::shared_ptr<const MainBundle> bundle);
// The font file for a program with the given bundle: the copy among the bundle's resources, otherwise the
// repository's file the build copied it from.
QString fontFileFor(const MainBundle* bundle);
// The file the font was loaded from, for the program as it runs.
QString fontFile();
// The family name under which the font is registered with the application.
QString fontFamily();

bool isKnown(QStringView name);
const QStringList& knownNames();
// The font codepoint a name is drawn with: its own, or the neutral one for unknown names.
char32_t codepoint(QStringView name);
char32_t fallbackCodepoint();

// The outline of a symbol at the given point size and weight, centred on (0, 0).
QPainterPath path(QStringView name, qreal pointSize, SymbolWeight weight = SymbolWeight::Regular);

void draw(QPainter& painter, QStringView name, const QPointF& centre, qreal pointSize, SymbolWeight weight,
          const QColor& color);

// For buttons, menus and labels: the symbol in one colour, filling the icon size it is asked for, sharp at
// every device pixel ratio.
QIcon icon(QStringView name, const QColor& color, SymbolWeight weight = SymbolWeight::Regular);

} // namespace Symbols
