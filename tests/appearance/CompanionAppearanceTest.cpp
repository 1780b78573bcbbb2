// The program's look taken from a platform's palette, and set up on the application.
#include "ui/kit/CompanionAppearance.h"

#include "support/ScopedAppearance.h"
#include "support/TempHome.h"
#include "ui/kit/CompanionStyle.h"

#include <QApplication>
#include <QFont>
#include <QStyleFactory>

#include <gtest/gtest.h>
#include <memory>

namespace {

// QPalette derives its other colours from the two passed in. Highlight is then set for all colour
// groups, so a case is described by its window and its highlight alone.
QPalette platform(QColor window, QColor highlight)
{
    QPalette palette(window, window);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

TEST(CompanionAppearanceTest, SchemeAndAccentComeFromThePlatformsPalette)
{
    struct Case
    {
        const char* name;
        QPalette palette;
        Appearance expected;
    };
    // A highlight that counts as no accent: the dark case passes it in and expects that scheme's
    // default, 0x0A84FF, not this blue.
    const QColor toolkitBlue(0x30, 0x8C, 0xC6);
    // QStyleFactory::create hands the style over to the caller, hence the unique_ptr.
    const std::unique_ptr<QStyle> fusion(QStyleFactory::create(QStringLiteral("Fusion")));
    // The last row has the same highlight as the desktop's accent above, but with alpha 0x80. It
    // is not taken as an accent, and the light default 0x007AFF is expected.
    const Case cases[] = {
        // A platform without a palette of its own leaves the toolkit's: light, and no accent.
        {"toolkit", fusion->standardPalette(), {ColorScheme::Light, QColor(0x00, 0x7A, 0xFF)}},
        {"dark without accent",
         platform(QColor(0x30, 0x30, 0x30), toolkitBlue),
         {ColorScheme::Dark, QColor(0x0A, 0x84, 0xFF)}},
        {"light with the desktop's accent",
         platform(QColor(0xF6, 0xF5, 0xF4), QColor(0x35, 0x84, 0xE4)),
         {ColorScheme::Light, QColor(0x35, 0x84, 0xE4)}},
        {"dark with an orange accent",
         platform(QColor(0x24, 0x24, 0x24), QColor(0xE9, 0x54, 0x20)),
         {ColorScheme::Dark, QColor(0xE9, 0x54, 0x20)}},
        {"translucent highlight",
         platform(QColor(0xFA, 0xFA, 0xFA), QColor(0x35, 0x84, 0xE4, 0x80)),
         {ColorScheme::Light, QColor(0x00, 0x7A, 0xFF)}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Appearance appearance = CompanionAppearance::fromPlatformPalette(c.palette);
        EXPECT_EQ(appearance.scheme, c.expected.scheme);
        // Compared as rgba values, so alpha counts too, while the way a QColor stores its
        // components does not.
        EXPECT_EQ(appearance.accent.rgba(), c.expected.accent.rgba());
    }
}

TEST(CompanionAppearanceTest, ApplyingSetsTheProgramsStylePaletteAndGreyscaleText)
{
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(scheme == ColorScheme::Dark ? "dark" : "light");
        // Differs from the default accent of either scheme, so a palette that ignored the accent
        // passed in would fail.
        const QColor accent(0xE9, 0x54, 0x20);
        const ScopedAppearance appearance(scheme, accent);
        EXPECT_NE(qobject_cast<CompanionStyle*>(QApplication::style()), nullptr);
        const QPalette palette = QApplication::palette();
        EXPECT_EQ(ColorSchemes::fromPalette(palette), scheme);
        EXPECT_EQ(palette.color(QPalette::Active, QPalette::Highlight), accent);
        // Checked apart from the active group, so that a selection keeps its accent when its
        // window loses the focus.
        EXPECT_EQ(palette.color(QPalette::Inactive, QPalette::Highlight), accent);
        EXPECT_EQ(palette, ColorSchemes::palette(scheme, accent));
        // Stops the test before an empty optional is dereferenced on the next line.
        ASSERT_TRUE(CompanionAppearance::current());
        EXPECT_EQ(*CompanionAppearance::current(), (Appearance{scheme, accent}));
        // Sub-pixel text drops the translucency of secondary labels.
        EXPECT_TRUE(QApplication::font().styleStrategy() & QFont::NoSubpixelAntialias);
    }
}

} // namespace
