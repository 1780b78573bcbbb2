// The program's look as the shell sets it up: following the system's scheme and accent, asking for the
// desktop's own dialogs, and keeping the window where the user left it.
#include "app/DesktopTheme.h"
#include "app/OrvaneCompanionApp.h"
#include "app/SystemAppearance.h"
#include "support/ScopedAppearance.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QPalette platformPalette(QColor window, QColor text, QColor highlight)
{
    QPalette palette(window, window);
    palette.setColor(QPalette::WindowText, text);
    palette.setColor(QPalette::Highlight, highlight);
    return palette;
}

// Guards against a program that keeps the scheme and accent it started with after the system changed them.
TEST(SystemAppearanceTest, FollowsTheSystemsThemeWhileItRuns)
{
    const ScopedAppearance restore(ColorScheme::Light);
    QPalette system = platformPalette(QColor(0xF6, 0xF5, 0xF4), Qt::black, QColor(0x30, 0x8C, 0xC6));
    SystemAppearance appearance([&] { return system; });
    EXPECT_EQ(appearance.appearance(),
              (Appearance{ColorScheme::Light, ColorSchemes::defaultAccent(ColorScheme::Light)}));
    EXPECT_EQ(QApplication::palette().color(QPalette::Highlight), ColorSchemes::defaultAccent(ColorScheme::Light));

    QSignalSpy changed(&appearance, &SystemAppearance::changed);
    QWidget window;
    window.show();
    const QColor orange(0xE9, 0x54, 0x20);
    system = platformPalette(QColor(0x24, 0x24, 0x24), Qt::white, orange);
    QEvent themeChange(QEvent::ThemeChange);
    QApplication::sendEvent(&window, &themeChange);
    ASSERT_TRUE(changed.wait(2000));
    EXPECT_EQ(appearance.appearance(), (Appearance{ColorScheme::Dark, orange}));
    EXPECT_EQ(QApplication::palette(), ColorSchemes::palette(ColorScheme::Dark, orange));
    // Widgets take the new palette on the next turn of the event loop.
    QCoreApplication::processEvents();
    EXPECT_EQ(ColorSchemes::of(&window), ColorScheme::Dark);

    // A theme change that leaves scheme and accent as they were announces nothing, and keeps the palette.
    QApplication::sendEvent(&window, &themeChange);
    QTest::qWait(50);
    EXPECT_EQ(changed.size(), 1);
    EXPECT_EQ(QApplication::palette(), ColorSchemes::palette(ColorScheme::Dark, orange));
}

// Guards against reading the program's own palette back as if it were the system's.
TEST(SystemAppearanceTest, ThePlatformsPaletteIsReadPastTheProgramsOwn)
{
    const ScopedAppearance restore(ColorScheme::Light);
    const QPalette before = SystemAppearance::platformPalette();
    CompanionAppearance::apply({ColorScheme::Dark, QColor(0xE9, 0x54, 0x20)});
    EXPECT_EQ(SystemAppearance::platformPalette().color(QPalette::Window), before.color(QPalette::Window));
    EXPECT_EQ(SystemAppearance::platformPalette().color(QPalette::Highlight), before.color(QPalette::Highlight));
}

TEST(DesktopThemeTest, AsksForTheGtkThemeOnlyOnGtkDesktopsWithoutAChoiceOfTheUsers)
{
    struct Case
    {
        const char* chosen;
        const char* desktop;
        bool installed;
        std::optional<QByteArray> expected;
    };
    const Case cases[] = {
        {"", "GNOME", true, QByteArrayLiteral("gtk3")},
        {"", "ubuntu:GNOME", true, QByteArrayLiteral("gtk3")},
        {"", "X-Cinnamon", true, QByteArrayLiteral("gtk3")},
        {"", "XFCE", true, QByteArrayLiteral("gtk3")},
        {"", "MATE", true, QByteArrayLiteral("gtk3")},
        {"", "Budgie:GNOME", true, QByteArrayLiteral("gtk3")},
        // The user's own choice stands.
        {"kde", "GNOME", true, std::nullopt},
        {"qt5ct", "XFCE", true, std::nullopt},
        // Desktops of their own theme, or none at all.
        {"", "KDE", true, std::nullopt},
        {"", "LXQt", true, std::nullopt},
        {"", "", true, std::nullopt},
        // Without the theme's plugin there is nothing to ask for.
        {"", "GNOME", false, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.chosen) + " / " + c.desktop);
        EXPECT_EQ(DesktopTheme::platformThemeFor(c.chosen, c.desktop, c.installed), c.expected);
    }
}

class WindowPlaceTest : public ::testing::Test
{
protected:
    TempHome home;
};

// Guards against a window that forgets where it was, and one put back on a screen that is no longer there.
TEST_F(WindowPlaceTest, IsKeptAcrossRestartsButNotOffEveryScreen)
{
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect left;
    {
        OrvaneCompanionApp app(testEnvironment());
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
        left = QRect(screen.topLeft() + QPoint(30, 40), app.window().minimumSizeHint() + QSize(140, 60));
        app.window().setGeometry(left);
        ASSERT_TRUE(waitUntil([&] { return app.window().geometry() == left; }));
        app.window().close();
    }
    {
        OrvaneCompanionApp app(testEnvironment());
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
        EXPECT_EQ(app.window().geometry(), left);
        // Moved far off every screen (the monitor it was on has gone); quitting keeps that place too.
        app.window().setGeometry(QRect(QPoint(screen.right() + 4000, screen.bottom() + 4000), left.size()));
    }
    {
        OrvaneCompanionApp app(testEnvironment());
        app.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
        EXPECT_TRUE(screen.intersects(app.window().geometry()))
            << app.window().geometry().x() << "," << app.window().geometry().y();
        EXPECT_GE(app.window().width(), app.window().minimumSizeHint().width());
    }
}

// Guards against a minimum that counts the menu bar: the content itself is at least 1060 × 800.
TEST_F(WindowPlaceTest, TheContentCannotBeMadeSmallerThanItsMinimum)
{
    OrvaneCompanionApp app(testEnvironment());
    app.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&app.window()));
    app.window().resize(400, 300);
    QCoreApplication::processEvents();
    EXPECT_EQ(app.view().size(), QSize(OrvaneCompanionApp::minimumWidth, OrvaneCompanionApp::minimumHeight));
}

} // namespace
