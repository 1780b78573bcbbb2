// The program's style for the standard controls: push buttons, toolbar buttons and menus, drawn on real
// widgets offscreen in the program's palette.
#include "ui/kit/CompanionStyle.h"

#include "AppearanceFixtures.h"
#include "support/ScopedAppearance.h"
#include "support/TempHome.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/Symbols.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>
#include <ostream>

using namespace AppearanceFixtures;

namespace {

const char* nameOf(ColorScheme scheme)
{
    return scheme == ColorScheme::Dark ? "dark" : "light";
}

QColor over(const QColor& top, const QColor& bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

QImage rendered(QWidget& widget)
{
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(widget.palette().color(QPalette::Window));
    widget.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    return image;
}

// A push button drawn in a given state, through the style as the button itself would be.
class StatefulButton : public QPushButton
{
public:
    using QPushButton::QPushButton;

    QImage drawn(QStyle::State add, QStyle::State remove = {})
    {
        QStyleOptionButton option;
        initStyleOption(&option);
        option.state = (option.state | add) & ~remove;
        QImage image(size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(palette().color(QPalette::Window));
        QPainter painter(&image);
        style()->drawControl(QStyle::CE_PushButton, &option, &painter, this);
        return image;
    }
};

// The pixel at the middle of the bezel's left part, clear of the title.
QColor bezelFill(const QImage& image)
{
    return image.pixelColor(CompanionStyle::focusRingWidth + 4, image.height() / 2);
}

// Whether some pixel of the image is close to the colour: text is antialiased, but its stems reach it.
bool contains(const QImage& image, const QColor& color, int tolerance)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (near(image.pixelColor(x, y), color, tolerance))
                return true;
    return false;
}

class ButtonStyleTest : public ::testing::TestWithParam<ColorScheme>
{};

// Guards against push buttons in the toolkit's own bevel, and against a role that draws like another.
TEST_P(ButtonStyleTest, RolesAndStatesDrawTheirOwnColours)
{
    const ColorScheme scheme = GetParam();
    const ScopedAppearance appearance(scheme);
    const QColor accent = ColorSchemes::defaultAccent(scheme);
    const QColor window = QApplication::palette().color(QPalette::Window);
    using State = CompanionStyle::ButtonState;
    struct Case
    {
        ButtonRole role;
        const char* title;
    };
    for (const Case& c : {Case{ButtonRole::Plain, "Cancel"}, Case{ButtonRole::Prominent, "Open Orvane"},
                          Case{ButtonRole::Destructive, "Remove Folder"}}) {
        SCOPED_TRACE(c.title);
        StatefulButton button(QString::fromLatin1(c.title));
        CompanionStyle::setButtonRole(&button, c.role);
        button.resize(button.sizeHint());
        const auto colors = [&](State state) { return CompanionStyle::buttonColors(c.role, scheme, accent, state); };

        const QImage normal = button.drawn({});
        EXPECT_TRUE(near(bezelFill(normal), over(colors(State::Normal).fill, window), 3));
        // Rounded: the bezel's corner shows the window behind it.
        const int ring = CompanionStyle::focusRingWidth;
        EXPECT_TRUE(near(normal.pixelColor(ring, ring), window, 24));
        // The title is drawn in the role's colour: white on the accent, red for what deletes.
        EXPECT_TRUE(contains(normal, over(colors(State::Normal).text, colors(State::Normal).fill), 40));
        if (c.role == ButtonRole::Destructive) {
            EXPECT_EQ(colors(State::Normal).text, CompanionStyle::destructiveColor(scheme));
        }
        if (c.role == ButtonRole::Prominent) {
            EXPECT_EQ(colors(State::Normal).fill, accent);
        }

        EXPECT_TRUE(near(bezelFill(button.drawn(QStyle::State_Sunken)), over(colors(State::Pressed).fill, window), 3));
        EXPECT_NE(colors(State::Pressed).fill, colors(State::Normal).fill);
        EXPECT_TRUE(
            near(bezelFill(button.drawn({}, QStyle::State_Enabled)), over(colors(State::Disabled).fill, window), 3));

        // The focus ring shows for keyboard focus only, outside the bezel.
        const QPoint ringPoint(1, button.height() / 2);
        EXPECT_TRUE(near(button.drawn(QStyle::State_HasFocus).pixelColor(ringPoint), window, 2));
        EXPECT_FALSE(
            near(button.drawn(QStyle::State_HasFocus | QStyle::State_KeyboardFocusChange).pixelColor(ringPoint), window,
                 12));
    }
}

// Guards against buttons of the program's own windows that keep the toolkit's proportions.
TEST_P(ButtonStyleTest, ButtonsHaveMacProportions)
{
    const ScopedAppearance appearance(GetParam());
    QPushButton regular(QStringLiteral("OK"));
    QPushButton small(QStringLiteral("Download"));
    CompanionStyle::makeSmall(&small);
    const int ring = 2 * CompanionStyle::focusRingWidth;
    EXPECT_EQ(regular.sizeHint().height() - ring, CompanionStyle::buttonHeight);
    EXPECT_EQ(small.sizeHint().height() - ring, CompanionStyle::smallButtonHeight);
    // Short titles still make a button wide enough to hit.
    EXPECT_EQ(regular.sizeHint().width() - ring, CompanionStyle::minimumButtonWidth);
    EXPECT_LT(small.font().pointSizeF(), regular.font().pointSizeF());
}

// Guards against a toolbar button that still looks pressed (or hovered) once its menu has closed.
TEST_P(ButtonStyleTest, ToolbarButtonIsDrawnAtRestAfterItsMenuCloses)
{
    const ScopedAppearance appearance(GetParam());
    QWidget window;
    window.resize(300, 200);
    auto* button = new QToolButton(&window);
    button->setAutoRaise(true);
    button->setPopupMode(QToolButton::InstantPopup);
    button->setIcon(Symbols::icon(u"ellipsis.circle", SemanticColors::label(GetParam())));
    button->setGeometry(20, 20, 34, 26);
    QMenu menu(&window);
    QAction* entry = menu.addAction(QStringLiteral("Add All to Dock"));
    button->setMenu(&menu);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    QTest::mouseMove(&window, QPoint(200, 150));
    const QImage atRest = rendered(*button);

    struct Closing
    {
        const char* name;
        std::function<void()> close;
    };
    for (const Closing& closing : {Closing{"chosen entry",
                                           [&] {
                                               entry->trigger();
                                               menu.hide();
                                           }},
                                   Closing{"escape", [&] { QTest::keyClick(&menu, Qt::Key_Escape); }}}) {
        SCOPED_TRACE(closing.name);
        bool wasOpen = false;
        QTimer::singleShot(50, &menu, [&] {
            wasOpen = menu.isVisible();
            // The pointer goes to the menu, as it does to choose an entry.
            QTest::mouseMove(&menu, QPoint(10, 10));
            closing.close();
        });
        QTest::mousePress(button, Qt::LeftButton, {}, QPoint(10, 10));
        ASSERT_TRUE(waitUntil([&] { return wasOpen && !menu.isVisible(); }));
        QCoreApplication::processEvents();
        EXPECT_FALSE(button->isDown());
        EXPECT_EQ(largestDifference(rendered(*button), atRest), 0);
        // On X11 the button stays marked as under the mouse after its menu held the mouse, wherever the
        // pointer went: it is drawn at rest all the same.
        QCursor::setPos(button->mapToGlobal(QPoint(180, 120)));
        button->setAttribute(Qt::WA_UnderMouse, true);
        EXPECT_EQ(largestDifference(rendered(*button), atRest), 0);
        button->setAttribute(Qt::WA_UnderMouse, false);
    }
}

// Guards against a delete command that looks like any other entry, or loses its colour when highlighted.
TEST_P(ButtonStyleTest, DestructiveMenuEntriesStayRedAndTheHighlightIsSoft)
{
    const ColorScheme scheme = GetParam();
    const ScopedAppearance appearance(scheme);
    const QColor red = CompanionStyle::destructiveColor(scheme);
    QMenu menu;
    QAction* plain = menu.addAction(QStringLiteral("Reveal in Finder"));
    menu.addSeparator();
    QAction* remove = menu.addAction(QStringLiteral("Remove Folder"));
    CompanionStyle::setDestructive(remove);
    EXPECT_TRUE(CompanionStyle::isDestructive(remove));
    EXPECT_FALSE(CompanionStyle::isDestructive(plain));
    menu.popup(QPoint(100, 100));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&menu));

    const auto entryImage = [&](QAction* action) {
        const QRect area = menu.actionGeometry(action);
        QImage image(menu.size(), QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        menu.render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        return image.copy(area);
    };
    const QColor background = CompanionStyle::menuBackground(scheme);
    const QColor highlight =
        over(CompanionStyle::menuHighlight(scheme, ColorSchemes::defaultAccent(scheme)), background);
    for (const bool highlighted : {false, true}) {
        SCOPED_TRACE(highlighted ? "highlighted" : "at rest");
        menu.setActiveAction(highlighted ? remove : plain);
        const QImage removeEntry = entryImage(remove);
        const QColor behind = highlighted ? highlight : background;
        EXPECT_TRUE(near(removeEntry.pixelColor(removeEntry.width() - 12, removeEntry.height() / 2), behind, 3));
        EXPECT_TRUE(contains(removeEntry, over(red, behind), 40));
        EXPECT_FALSE(contains(entryImage(plain), red, 60));
    }
    // The highlight tints the entry with the accent; it is no solid block of it.
    EXPECT_LT(CompanionStyle::menuHighlight(scheme, ColorSchemes::defaultAccent(scheme)).alphaF(), 0.5);
    // Rounded: the menu's corner is not drawn.
    QImage whole(menu.size(), QImage::Format_ARGB32_Premultiplied);
    whole.fill(Qt::transparent);
    menu.render(&whole, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
    EXPECT_LT(whole.pixelColor(0, 0).alpha(), 40);
    EXPECT_EQ(whole.pixelColor(whole.width() / 2, 2).alpha(), 255);
}

INSTANTIATE_TEST_SUITE_P(Schemes, ButtonStyleTest, ::testing::Values(ColorScheme::Light, ColorScheme::Dark),
                         [](const ::testing::TestParamInfo<ColorScheme>& info) { return nameOf(info.param); });

} // namespace
