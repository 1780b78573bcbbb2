/*
 * Checks the status panel, the Dock button, the window background and the card, partly through
 * their properties and partly by rendering them into images and reading single pixels. Expected
 * colours are worked out by blending a translucent colour over the known background. Some tests
 * force a colour scheme for the whole process, and have to release it before they end so that
 * later tests see the system's own.
 */
#include "AppearanceFixtures.h"
#include "support/TempHome.h"
#include "ui/kit/CompanionCardBackground.h"
#include "ui/kit/CompanionLook.h"
#include "ui/kit/CompanionStatusPanel.h"
#include "ui/kit/CompanionWindowBackground.h"
#include "ui/kit/DockButtonStyle.h"
#include "ui/kit/SemanticColors.h"
#include "ui/kit/SymbolLabel.h"

#include <QLabel>
#include <QPainter>
#include <QPushButton>

#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

using Status = CompanionStatusPanel::Status;
using SymbolColor = CompanionStatusPanel::SymbolColor;

TEST(CompanionStatusPanelTest, StateFollowsTheFlagsWithTheLockFirst)
{
    struct Case
    {
        bool installed, locked;
        Status expected;
    };
    // Shared by the two locked rows: the lock decides the status, whether or not the app is
    // installed.
    const Status locked{"lock.fill", SymbolColor::Secondary, "App Store Folder",
                        "Read-only. Manage this folder in Orvane directly."};
    const Case cases[] = {
        {true, true, locked},
        {false, true, locked},
        {true, false, {"checkmark.circle.fill", SymbolColor::Green, "In Dock", "Running as its own Dock app."}},
        {false, false, {"circle", SymbolColor::Secondary, "Not in Dock", "Click \"Show in Dock\" to install."}},
    };
    for (const Case& c : cases) {
        // A new panel for each row, so no flag carries over from the one before.
        CompanionStatusPanel panel;
        panel.setInstalled(c.installed);
        panel.setLocked(c.locked);
        EXPECT_EQ(panel.status(), c.expected);

        const auto* symbol = panel.findChild<SymbolLabel*>();
        ASSERT_NE(symbol, nullptr);
        EXPECT_EQ(symbol->symbol(), c.expected.symbol);
        EXPECT_EQ(symbol->pointSize(), 20);
        EXPECT_EQ(symbol->weight(), SymbolWeight::Semibold);
        EXPECT_EQ(symbol->color(), CompanionStatusPanel::symbolColor(c.expected.symbolColor, ColorSchemes::of(&panel)));
        // The list must match exactly, so a further QLabel in the panel, or the two in another
        // order, fails here.
        QStringList texts;
        for (const QLabel* label : panel.findChildren<QLabel*>())
            texts.append(label->text());
        EXPECT_EQ(texts, (QStringList{c.expected.title, c.expected.subtitle}));
    }
}

TEST(CompanionStatusPanelTest, PanelSitsOnATranslucentRoundedFill)
{
    // Nothing between here and the release can leave the test early. An ASSERT placed there could
    // return with the dark scheme still forced.
    ColorSchemes::force(ColorScheme::Dark);
    CompanionStatusPanel panel;
    panel.resize(320, 80);
    QImage image(panel.size(), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    panel.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
    ColorSchemes::force(std::nullopt);
    // White at 10 % (the quaternary colour of the dark scheme) at 55 %, over black.
    EXPECT_TRUE(near(image.pixelColor(300, 40), QColor::fromRgbF(0.055f, 0.055f, 0.055f), 2));
    // The corner keeps the black it was filled with, so the panel's fill is rounded and its render
    // adds no background.
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::black));
}

// Guards against the layout spreading spare height between the title and the subtitle.
TEST(CompanionStatusPanelTest, SubtitleSitsThreePointsBelowTheTitle)
{
    CompanionStatusPanel panel;
    panel.setMinimumWidth(360);
    panel.adjustSize();
    const QSize natural = panel.size();
    // The natural size, then one with 60 spare points of height, then one that is wider as well.
    // Only spare height can show whether the layout pulls the lines apart.
    for (const QSize size : {natural, QSize(360, natural.height() + 60), QSize(600, 160)}) {
        SCOPED_TRACE(size.height());
        panel.resize(size);
        panel.show();
        ASSERT_TRUE(waitUntil([&] { return panel.size() == size; }));
        const QList<QLabel*> labels = panel.findChildren<QLabel*>();
        ASSERT_EQ(labels.size(), 2);
        const QRect title = labels[0]->geometry();
        const QRect subtitle = labels[1]->geometry();
        // QRect::bottom() is the last row inside the rectangle, hence the extra 1. A title with
        // top 10 and height 16 has bottom 25; a subtitle at 29 then gives 29 - 25 - 1 = 3.
        EXPECT_EQ(subtitle.top() - title.bottom() - 1, 3);
        EXPECT_EQ(title.height(), labels[0]->sizeHint().height());
        // The subtitle's height depends on its width because its text can wrap, so it is measured
        // at the width it was given.
        EXPECT_EQ(subtitle.height(), labels[1]->heightForWidth(subtitle.width()));
        // The two lines sit together in the middle, beside the symbol.
        EXPECT_NEAR((title.top() + subtitle.bottom()) / 2.0, panel.height() / 2.0, 1.5);
        panel.hide();
    }
}

TEST(CompanionStylesTest, EarlierLookIsDrawnHere)
{
    // The checks below hold for the Classic look only, so the test stops if another one is in
    // force.
    ASSERT_EQ(companionLook(), CompanionLook::Classic);

    // The Dock button: a small bordered button.
    QPushButton button(QStringLiteral("Show in Dock"));
    DockButtonStyle::apply(&button);
    EXPECT_FALSE(button.isFlat());
    EXPECT_LT(button.font().pointSizeF(), TextStyles::body().pointSizeF());
    EXPECT_TRUE(button.testAttribute(Qt::WA_MacSmallSize));

    // The window keeps its default background.
    QWidget root;
    // Taken before apply(), to show that the call leaves the palette as it was.
    const QPalette before = root.palette();
    CompanionWindowBackground::apply(&root);
    EXPECT_FALSE(root.autoFillBackground());
    EXPECT_EQ(root.palette(), before);
}

// Blends a translucent colour over an opaque one, channel by channel. Black at 10 % over white
// gives 0 * 0.1 + 1 * 0.9 = 0.9.
QColor over(const QColor& top, const QColor& bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a));
}

// Guards against the Dock button falling back to the toolkit's bevelled push button.
TEST(CompanionStylesTest, DockButtonIsRoundedBorderedAndTinted)
{
    using DockButtonStyle::State;
    for (const ColorScheme scheme : {ColorScheme::Light, ColorScheme::Dark}) {
        SCOPED_TRACE(scheme == ColorScheme::Dark ? "dark" : "light");
        // Released after the loop. The loop uses EXPECT and no ASSERT, so a failed check still
        // gets as far as the release.
        ColorSchemes::force(scheme);
        const QPalette palette = ColorSchemes::palette(scheme);
        const QColor background = palette.color(QPalette::Window);
        const QColor accent = palette.color(QPalette::Highlight);
        QPushButton button(QStringLiteral("Show in Dock"));
        button.setPalette(palette);
        DockButtonStyle::apply(&button);
        button.resize(button.sizeHint());
        // Draws the button in its state at the time of the call. DrawChildren alone leaves out the
        // widget's window background, so pixels the button does not cover keep the fill.
        const auto render = [&] {
            QImage image(button.size(), QImage::Format_ARGB32_Premultiplied);
            image.fill(background);
            button.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
            return image;
        };
        const QImage normal = render();
        const DockButtonStyle::Colors colors = DockButtonStyle::colors(scheme, accent, State::Normal);
        const int middle = button.height() / 2;
        // Focus ring room (2), then the 1-point border, then the tinted fill.
        EXPECT_TRUE(near(normal.pixelColor(2, middle), over(colors.border, background), 12));
        EXPECT_TRUE(near(normal.pixelColor(5, middle), over(colors.fill, background), 3));
        EXPECT_GT(colors.fill.alpha(), 0);
        // rgb() leaves out the alpha, so this compares the hue alone: the fill is the accent, only
        // thinner.
        EXPECT_EQ(colors.fill.rgb(), accent.rgb());
        // Rounded: the corner of the shape shows the background.
        EXPECT_TRUE(near(normal.pixelColor(2, 2), background, 24));
        // Pressed reads stronger than at rest.
        EXPECT_GT(DockButtonStyle::colors(scheme, accent, State::Pressed).fill.alpha(), colors.fill.alpha());
        EXPECT_GT(DockButtonStyle::colors(scheme, accent, State::Hovered).fill.alpha(), colors.fill.alpha());
        button.setEnabled(false);
        // Comes last in the pass, as the button stays disabled from here on.
        EXPECT_NE(render(), normal);
    }
    ColorSchemes::force(std::nullopt);
}

TEST(CompanionStylesTest, CardHasATranslucentFillAndAOnePointOutline)
{
    // At a ratio of 4 these pixels cover 100 by 50 points, the size of the card, so the one-point
    // outline is 4 pixels wide and can be read apart from the fill.
    QImage image(QSize(400, 200), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(4);
    image.fill(Qt::transparent);
    {
        // The inner block ends the painter before the image's pixels are read.
        QPainter painter(&image);
        CompanionCardBackground::paint(painter, QRectF(0, 0, 100, 50), ColorScheme::Light);
    }
    // Black at 10 % is the quaternary colour of the light scheme; the fill takes half of it.
    const QColor fill = image.pixelColor(200, 100);
    EXPECT_EQ(fill.red(), 0);
    // 0.05 * 255 is 12.75, so alphas from 12 to 14 pass.
    EXPECT_NEAR(fill.alpha(), 0.05 * 255, 1.5);
    // Pixel 1 lies within the outline, which takes up pixels 0 to 3. Its alpha is expected near
    // 25.5, about twice the fill's.
    const QColor outline = image.pixelColor(1, 100);
    EXPECT_NEAR(outline.alpha(), 0.10 * 255, 1.5);
    // Rounded corners of radius 12 leave the corner empty.
    EXPECT_EQ(image.pixelColor(2, 2).alpha(), 0);
}

} // namespace
