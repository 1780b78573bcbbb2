#include "ui/kit/CompanionAppearance.h"

#include "ui/kit/CompanionStyle.h"

#include <QApplication>
#include <QFont>

namespace {

std::optional<Appearance> applied;

// Fusion's highlight: what a platform without a palette of its own leaves in place.
const QColor toolkitHighlight(0x30, 0x8C, 0xC6);

} // namespace

namespace CompanionAppearance {

Appearance fromPlatformPalette(const QPalette& palette)
{
    Appearance appearance;
    appearance.scheme = ColorSchemes::fromPalette(palette);
    const QColor highlight = palette.color(QPalette::Active, QPalette::Highlight).toRgb();
    appearance.accent = highlight.isValid() && highlight.alpha() == 255 && highlight != toolkitHighlight
                            ? highlight
                            : ColorSchemes::defaultAccent(appearance.scheme);
    return appearance;
}

void apply(const Appearance& appearance)
{
    Q_ASSERT(qApp);
    if (!qobject_cast<CompanionStyle*>(QApplication::style()))
        QApplication::setStyle(new CompanionStyle);
    // Text in grey levels only, as the Mac draws it: sub-pixel text would drop the translucency of the
    // secondary and tertiary label colours and draw them nearly black.
    QFont font = QApplication::font();
    if (!(font.styleStrategy() & QFont::NoSubpixelAntialias)) {
        font.setStyleStrategy(QFont::StyleStrategy(font.styleStrategy() | QFont::NoSubpixelAntialias));
        QApplication::setFont(font);
    }
    QApplication::setPalette(ColorSchemes::palette(appearance.scheme, appearance.accent));
    applied = appearance;
}

std::optional<Appearance> current()
{
    return applied;
}

} // namespace CompanionAppearance
