/*
 * Checks the drawing of a folder's dock icon at three levels: the lengths and cells of its
 * geometry, the pixels of the painter's images, and the live widget that fades between looks.
 * Expected colours are computed here from the gradient and a blend toward white, then compared
 * with sampled pixels within a tolerance. The painter tests build a folder, turn it into an
 * appearance and render it without a widget. The widget tests change a shown preview and wait for
 * its animation to end before they judge the result, since a grab made earlier catches a frame in
 * between.
 */
#include "ui/appearance/DockIconPreview.h"

#include "AppearanceFixtures.h"
#include "support/TempHome.h"
#include "ui/appearance/DockIconGeometry.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FileIconCache.h"
#include "ui/appearance/GridColumns.h"
#include "ui/kit/ContinuousRoundedRect.h"

#include <QPainter>
#include <QProxyStyle>

#include <algorithm>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

// The edge at which the expected lengths below are whole numbers. At a ratio of 1, a point of the
// icon is also a pixel of the rendered image.
constexpr qreal iconSize = 150;

// Linear blend per channel: t = 0 gives a, t = 1 gives b. It also predicts a translucent layer,
// since white at 85 % over a colour is mix(colour, white, 0.85). Alpha is not carried over, so the
// result is opaque.
QColor mix(const QColor& a, const QColor& b, double t)
{
    return QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * t),
                            float(a.greenF() + (b.greenF() - a.greenF()) * t),
                            float(a.blueF() + (b.blueF() - a.blueF()) * t));
}

// The gradient's colour at a height of the icon.
QColor gradientAt(const FolderGradient& gradient, qreal y)
{
    // The gradient spans the whole height of the icon, so y = 75 is halfway between the two
    // colours. This holds only for icons rendered at iconSize.
    return mix(gradient.top, gradient.bottom, y / iconSize);
}

// The last argument leaves the shadow out. The image then has no margin around the tile, and the
// tests can sample it with the icon's own coordinates.
QImage renderFolder(const DockFolder& folder, ColorScheme scheme = ColorScheme::Light, qreal ratio = 1)
{
    return DockIconPainter::render(DockIconAppearance::fromFolder(folder), iconSize, ratio, scheme, false);
}

// GoogleTest builds a new fixture for each test, so application bundles written under one test's
// home do not reach the next test through that member.
class DockIconPreviewTest : public ::testing::Test
{
protected:
    void SetUp() override { useSystemFileIcons(); }

    TempHome home;
};

TEST(DockIconGeometryTest, EveryLengthScalesWithTheSize)
{
    struct Case
    {
        qreal size, radius, symbol, folderGlyph, blur, offset;
    };
    // The second row is the first times 180 / 150 = 1.2: radius 28 becomes 33.6, symbol 53 becomes
    // 63.6, blur 10 becomes 12. The shadow's opacity is no length and stays at 0.22.
    for (const Case& c : {Case{150, 28, 53, 48, 10, 5}, Case{180, 33.6, 63.6, 57.6, 12, 6}}) {
        const DockIconGeometry g = DockIconGeometry::forIcon(c.size, 2);
        EXPECT_DOUBLE_EQ(g.cornerRadius, c.radius);
        EXPECT_DOUBLE_EQ(g.symbolPointSize, c.symbol);
        EXPECT_DOUBLE_EQ(g.folderGlyphPointSize, c.folderGlyph);
        EXPECT_DOUBLE_EQ(g.shadowBlurRadius, c.blur);
        EXPECT_DOUBLE_EQ(g.shadowOffsetY, c.offset);
        EXPECT_DOUBLE_EQ(g.shadowOpacity, 0.22);
    }
}

TEST(DockIconGeometryTest, GridIsCentredRowMajor)
{
    struct Case
    {
        int columns;
        qreal tile, gap, edge;
    };
    // The grid's edge is columns × tile + (columns − 1) × gap: 2 × 45 + 6 = 96, 3 × 33 + 2 × 6 =
    // 111, 4 × 22 + 3 × 3 = 97.
    for (const Case& c : {Case{2, 45, 6, 96}, Case{3, 33, 6, 111}, Case{4, 22, 3, 97}}) {
        SCOPED_TRACE(c.columns);
        const DockIconGeometry g = DockIconGeometry::forIcon(iconSize, c.columns);
        EXPECT_DOUBLE_EQ(g.tileEdge, c.tile);
        EXPECT_DOUBLE_EQ(g.gap, c.gap);
        EXPECT_DOUBLE_EQ(g.gridEdge, c.edge);
        // Stops the test on a wrong count, because the loops below index every cell up to columns²
        // − 1.
        ASSERT_EQ(g.cells.size(), c.columns * c.columns);
        // Half of what the grid leaves free, the same on both axes. With two columns that is (150
        // − 96) / 2 = 27, so the second cell starts at 27 + 45 + 6 = 78.
        const qreal origin = (iconSize - c.edge) / 2;
        for (int row = 0; row < c.columns; ++row) {
            for (int column = 0; column < c.columns; ++column) {
                const QRectF expected(origin + column * (c.tile + c.gap), origin + row * (c.tile + c.gap), c.tile,
                                      c.tile);
                EXPECT_EQ(g.cells[row * c.columns + column], expected);
            }
        }
    }
    // At 180 points the grid scales with the icon.
    EXPECT_DOUBLE_EQ(DockIconGeometry::forIcon(180, 3).gridEdge, 111 * 1.2);
}

TEST(GridColumnsTest, StoredValueCountsOnlyWhenTwoToFour)
{
    struct Case
    {
        int items;
        std::optional<std::int64_t> stored;
        int expected;
    };
    // With nothing stored, the count follows the items: two columns up to four items, three from
    // five on. A stored 2, 3 or 4 wins whatever the number of items. Other stored values are
    // treated as if absent, so a stored 5 gives 2 for three items and 3 for seven.
    const Case cases[] = {
        {0, std::nullopt, 2},
        {4, std::nullopt, 2},
        {5, std::nullopt, 3},
        {20, std::nullopt, 3},
        {3, 2, 2},
        {3, 3, 3},
        {3, 4, 4},
        {20, 4, 4},
        {3, 5, 2},
        {3, 1, 2},
        {7, 0, 3},
        {7, -3, 3},
        {7, 5, 3},
    };
    for (const Case& c : cases) {
        DockFolder folder = DockFolder::makeFolder(1);
        // Default-made items are enough here, as the expected result depends on how many there
        // are.
        folder.items.resize(c.items);
        folder.gridColumns = c.stored;
        // The −99 stands for "nothing stored" in the failure message. No case stores that value,
        // so the two cannot be confused.
        EXPECT_EQ(effectiveGridColumns(folder), c.expected) << c.items << " items, stored " << c.stored.value_or(-99);
    }
}

TEST(ContinuousRoundedRectTest, CornersBlendIntoTheEdgesUnlikeCircularArcs)
{
    const QRectF rect(0, 0, 1000, 1000);
    const QPainterPath continuous = continuousRoundedRect(rect, 100);
    QPainterPath circular;
    // The yardstick for the points below. At x = 80 this arc lies at y = 100 − √(100² − 20²) ≈
    // 2.02, so (80, 3) is inside it, and from x = 100 on its edge is straight.
    circular.addRoundedRect(rect, 100, 100);
    // The continuous corner leaves the edge about 1.53 radii from the corner, before the arc would start...
    EXPECT_TRUE(circular.contains(QPointF(120, 0.3)));
    EXPECT_FALSE(continuous.contains(QPointF(120, 0.3)));
    // ...and stays further inside where the arc bends.
    EXPECT_TRUE(circular.contains(QPointF(80, 3)));
    EXPECT_FALSE(continuous.contains(QPointF(80, 3)));
    // By x = 160 the continuous corner has joined the straight edge, so a point 0.3 below the edge
    // is inside again.
    EXPECT_TRUE(continuous.contains(QPointF(160, 0.3)));
    EXPECT_EQ(continuous.boundingRect(), rect);
    // A radius too large for the rectangle gives a capsule.
    const QPainterPath capsule = continuousRoundedRect(QRectF(0, 0, 100, 30), 15);
    // The radius of 15 is half the height, so the two corners of each short side meet. The outline
    // must still reach all four edges of the rectangle.
    EXPECT_EQ(capsule.boundingRect(), QRectF(0, 0, 100, 30));
    EXPECT_TRUE(capsule.contains(QPointF(50, 1)));
    EXPECT_FALSE(capsule.contains(QPointF(1, 1)));
}

TEST_F(DockIconPreviewTest, GradientRunsFromTheAccentColourToItsBlendTowardBlack)
{
    DockFolder folder = DockFolder::makeFolder(1);
    folder.accentColorHex = QStringLiteral("#4F83D3");
    const QImage image = renderFolder(folder);
    const QColor top(0x4F, 0x83, 0xD3);
    // The bottom colour is the accent with each channel at 65 %: 79, 131, 211 become about 51, 85,
    // 137.
    const QColor bottom = QColor::fromRgbF(0x4F / 255.0f * 0.65f, 0x83 / 255.0f * 0.65f, 0xD3 / 255.0f * 0.65f);
    // Half a point in from the edge is the middle of the first pixel row, and 149.5 the middle of
    // the last. At x = 75 both samples are clear of the rounded corners.
    EXPECT_TRUE(near(pixelAt(image, 75, 0.5), top)) << pixelAt(image, 75, 0.5).name().toStdString();
    EXPECT_TRUE(near(pixelAt(image, 75, 149.5), bottom)) << pixelAt(image, 75, 149.5).name().toStdString();
    // Outside the rounded corner nothing is drawn.
    EXPECT_EQ(pixelAt(image, 0.5, 0.5).alpha(), 0);
}

TEST_F(DockIconPreviewTest, MissingOrUnparsableColourGivesTheSchemesGreys)
{
    struct Case
    {
        std::optional<QString> accent;
        ColorScheme scheme;
        double top, bottom;
    };
    // The three-digit "#FFF" and the non-hexadecimal "GGGGGG" must look just like no colour at
    // all, so each is paired with an unset accent in the same scheme.
    const Case cases[] = {
        {std::nullopt, ColorScheme::Dark, 0.14, 0.08},
        {QStringLiteral("#FFF"), ColorScheme::Dark, 0.14, 0.08},
        {std::nullopt, ColorScheme::Light, 0.70, 0.46},
        {QStringLiteral("GGGGGG"), ColorScheme::Light, 0.70, 0.46},
    };
    for (const Case& c : cases) {
        DockFolder folder = DockFolder::makeFolder(1);
        folder.accentColorHex = c.accent;
        const QImage image = renderFolder(folder, c.scheme);
        EXPECT_TRUE(near(pixelAt(image, 75, 0.5), QColor::fromRgbF(c.top, c.top, c.top)));
        EXPECT_TRUE(near(pixelAt(image, 75, 149.5), QColor::fromRgbF(c.bottom, c.bottom, c.bottom)));
    }
}

TEST_F(DockIconPreviewTest, ImageWinsOverSymbolAndBadImageBytesFallThrough)
{
    struct Case
    {
        std::optional<QByteArray> image;
        std::optional<QString> symbol;
        int items;
        DockIconContent expected;
    };
    const QByteArray red = solidImage(Qt::red, 64, "PNG");
    const QByteArray junk("not an image");
    // Each row removes or spoils the layer that won before it: a decodable image, then the symbol,
    // then the items, then the folder glyph. An image counts only if its bytes decode, so junk
    // passes the choice on to the next layer.
    const Case cases[] = {
        {red, QStringLiteral("star.fill"), 3, DockIconContent::CustomImage},
        {junk, QStringLiteral("star.fill"), 3, DockIconContent::Symbol},
        {junk, std::nullopt, 3, DockIconContent::ItemGrid},
        {junk, std::nullopt, 0, DockIconContent::FolderGlyph},
        {std::nullopt, QString(), 0, DockIconContent::Symbol}, // the empty name is a symbol too
        {std::nullopt, std::nullopt, 0, DockIconContent::FolderGlyph},
    };
    for (const Case& c : cases) {
        DockFolder folder = DockFolder::makeFolder(1);
        folder.customIconData = c.image;
        folder.iconSymbol = c.symbol;
        folder.items.resize(c.items);
        EXPECT_EQ(DockIconPainter::contentFor(DockIconAppearance::fromFolder(folder)), c.expected);
    }
}

TEST_F(DockIconPreviewTest, LayersShowInTheCentreOfTheTile)
{
    DockFolder folder = DockFolder::makeFolder(1);
    folder.accentColorHex = QStringLiteral("#E05757");
    const FolderGradient gradient = folderGradient(folder.accentColorHex, {});
    const QColor white(Qt::white);

    // A custom image covers the tile and is clipped to its corners.
    folder.customIconData = solidImage(Qt::blue, 40, "PNG");
    // The symbol is set while the image still hides it. Replacing the image with junk further down
    // is then enough to bring it out.
    folder.iconSymbol = QStringLiteral("star.fill");
    QImage image = renderFolder(folder);
    EXPECT_TRUE(near(pixelAt(image, 75, 75), Qt::blue));
    EXPECT_TRUE(near(pixelAt(image, 75, 1), Qt::blue));
    EXPECT_EQ(pixelAt(image, 0.5, 0.5).alpha(), 0);

    // Bytes that are no image show the symbol, white at 85 %.
    folder.customIconData = QByteArray("junk");
    image = renderFolder(folder);
    // Halfway down, the gradient is about 185, 72, 72. Blended 85 % toward white, that gives about
    // 244, 228, 228.
    EXPECT_TRUE(near(pixelAt(image, 75, 75), mix(gradientAt(gradient, 75), white, 0.85)));

    // Without a symbol or items: the folder glyph, white at 65 %.
    folder.iconSymbol.reset();
    image = renderFolder(folder);
    // The background is taken at the same height as the sample, 80, because the gradient differs
    // from row to row.
    EXPECT_TRUE(near(pixelAt(image, 75, 80), mix(gradientAt(gradient, 80), white, 0.65)));
}

TEST_F(DockIconPreviewTest, GridShowsItemIconsRowMajorAndPlaceholdersAfterThem)
{
    const QString apps = home.filePath(QStringLiteral("Apps"));
    const QStringList paths{
        makeAppBundle(apps, QStringLiteral("Red"), Qt::red, QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns")),
        makeAppBundle(apps, QStringLiteral("Green"), Qt::green, QStringLiteral("AppIcon"),
                      QStringLiteral("AppIcon.icns")),
        makeAppBundle(apps, QStringLiteral("Blue"), Qt::blue, QStringLiteral("AppIcon"),
                      QStringLiteral("AppIcon.icns")),
    };
    DockFolder folder = folderWithItems(paths);
    folder.accentColorHex = QStringLiteral("#4DAE72");
    const FolderGradient gradient = folderGradient(folder.accentColorHex, {});
    const QImage image = renderFolder(folder);
    // Three items and no stored count give two columns, so the cells used for sampling must come
    // from a two-column geometry too. The fourth cell has no item and shows the placeholder.
    const DockIconGeometry g = DockIconGeometry::forIcon(iconSize, 2);
    const auto centre = [&](int cell) {
        return pixelAt(image, g.cells[cell].center().x(), g.cells[cell].center().y());
    };
    EXPECT_TRUE(near(centre(0), Qt::red));
    EXPECT_TRUE(near(centre(1), Qt::green));
    EXPECT_TRUE(near(centre(2), Qt::blue));
    const qreal y = g.cells[3].center().y();
    // The placeholder is white at 15 % over the gradient at that cell's own height: y = 78 + 22.5
    // = 100.5, about two thirds of the way down.
    EXPECT_TRUE(near(centre(3), mix(gradientAt(gradient, y), Qt::white, 0.15)));
    // Item icons are clipped to rounded corners of 0.22 × the tile.
    EXPECT_TRUE(near(pixelAt(image, g.cells[0].left() + 0.5, g.cells[0].top() + 0.5),
                     gradientAt(gradient, g.cells[0].top()), 6));
}

TEST_F(DockIconPreviewTest, OnlyTheFirstSixteenItemsOfALargeFolderAreDrawn)
{
    const QString apps = home.filePath(QStringLiteral("Apps"));
    QStringList paths;
    for (int i = 0; i < 20; ++i) {
        // The first sixteen applications are red and the last four blue, so a later item drawn in
        // place of an earlier one shows up as a wrong colour.
        const QColor color = i < 16 ? QColor(Qt::red) : QColor(Qt::blue);
        paths.append(makeAppBundle(apps, QStringLiteral("App %1").arg(i), color, QStringLiteral("Icon.icns"),
                                   QStringLiteral("Icon.icns")));
    }
    DockFolder folder = folderWithItems(paths);
    // Without a stored 4, twenty items would give three columns and nine cells, and the limit of
    // sixteen would not be reached.
    folder.gridColumns = 4;
    const QImage image = renderFolder(folder, ColorScheme::Dark);
    const DockIconGeometry g = DockIconGeometry::forIcon(iconSize, 4);
    ASSERT_EQ(g.cells.size(), 16);
    for (const QRectF& cell : g.cells)
        EXPECT_TRUE(near(pixelAt(image, cell.center().x(), cell.center().y()), Qt::red));
}

TEST_F(DockIconPreviewTest, ShadowFallsBelowTheIcon)
{
    const DockFolder folder = DockFolder::makeFolder(1);
    const QImage image =
        DockIconPainter::render(DockIconAppearance::fromFolder(folder), iconSize, 1, ColorScheme::Light, true);
    // With its shadow the image has a margin around the tile. The icon starts at (margin, margin),
    // so every sample has to be shifted by it.
    const qreal margin = DockIconGeometry::forIcon(iconSize, 2).shadowMargin();
    const QColor below = pixelAt(image, margin + 75, margin + iconSize + 4);
    const QColor above = pixelAt(image, margin + 75, margin - 4);
    // Both samples lie 4 points outside the tile. The shadow is moved 5 points down, which makes
    // it denser below than above.
    EXPECT_GT(below.alpha(), above.alpha() + 5);
    // Blurring can only thin the shadow out, so its alpha stays within the full 22 %: 0.22 × 255 ≈
    // 56, plus one for rounding.
    EXPECT_LE(below.alpha(), int(0.22 * 255) + 1);
    EXPECT_EQ(below.red(), 0);
}

TEST_F(DockIconPreviewTest, DrawsAtTheDevicePixelRatioOfTheTarget)
{
    QImage image(10, 10, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(2);
    {
        QPainter painter(&image);
        EXPECT_DOUBLE_EQ(DockIconPainter::deviceScale(painter), 2);
        painter.scale(1.5, 1.5);
        // The scale combines the image's ratio with the painter's own transform: 2 × 1.5 = 3.
        EXPECT_DOUBLE_EQ(DockIconPainter::deviceScale(painter), 3);
    }
    const DockFolder folder = DockFolder::makeFolder(1);
    const QImage sharp = renderFolder(folder, ColorScheme::Light, 2);
    EXPECT_EQ(sharp.size(), QSize(300, 300));
    const QString app = makeAppBundle(home.filePath("Apps"), "Red", Qt::red, "AppIcon", "AppIcon.icns");
    // A tile of 45 points, the edge used with two columns, takes 45 × 2 = 90 pixels at a ratio of
    // 2.
    EXPECT_EQ(FileIconCache::shared().roundedTile(app, 45, 2).size(), QSize(90, 90));
}

// Reports an animation duration of zero and passes every other hint on to the base style, so that
// the widget's animations are the one thing it changes.
class NoAnimationStyle : public QProxyStyle
{
public:
    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                  QStyleHintReturn* data) const override
    {
        if (hint == QStyle::SH_Widget_Animation_Duration)
            return 0;
        return QProxyStyle::styleHint(hint, option, widget, data);
    }
};

TEST_F(DockIconPreviewTest, WidgetAnimatesChangesAndEndsOnTheNewLook)
{
    DockIconPreview preview;
    preview.setIconSize(iconSize);
    preview.show();
    EXPECT_EQ(preview.sizeHint(), QSize(190, 190));

    preview.setAccentColorHex(QStringLiteral("#E05757"));
    EXPECT_TRUE(preview.isAnimating());
    // Each change has to finish before the next one. Otherwise the following isAnimating() check
    // could pass on the animation still running. The assertion ends the test if the wait runs out.
    ASSERT_TRUE(waitUntil([&] { return !preview.isAnimating(); }, 2000));

    preview.setCustomIconData(solidImage(Qt::blue, 32, "PNG"));
    EXPECT_TRUE(preview.isAnimating());
    ASSERT_TRUE(waitUntil([&] { return !preview.isAnimating(); }, 2000));
    const QImage shown = preview.grab().toImage();
    const QPointF centre = preview.iconRect().center();
    EXPECT_TRUE(near(pixelAt(shown, centre.x(), centre.y()), Qt::blue));

    preview.setColumns(4);
    EXPECT_TRUE(preview.isAnimating());
    // The geometry reports the new column count at once, while the change is still being animated.
    EXPECT_EQ(preview.iconGeometry().columns, 4);
}

// Guards against fades that start from a picture never shown (a symbol giving way to an image faded out a
// folder glyph while the symbol vanished at once).
TEST_F(DockIconPreviewTest, FirstFrameOfEveryTransitionShowsTheOldLook)
{
    const QByteArray blue = solidImage(Qt::blue, 32, "PNG");
    struct Case
    {
        // One transition: before sets up the starting look in the folder, and change moves the
        // preview on to the new one. The label names the failing case.
        const char* name;
        std::function<void(DockFolder&)> before;
        std::function<void(DockIconPreview&, DockFolder&)> change;
    };
    // Makes a change that edits the folder and hands it over whole, so that several fields change
    // in one call. The edit is captured by value because the returned function outlives this
    // parameter.
    const auto asFolder = [](std::function<void(DockFolder&)> edit) {
        return [edit](DockIconPreview& preview, DockFolder& folder) {
            edit(folder);
            preview.setFolder(folder);
        };
    };
    const Case cases[] = {
        {"symbol to image, as the store changes the folder",
         [](DockFolder& f) { f.iconSymbol = QStringLiteral("star.fill"); }, asFolder([&](DockFolder& f) {
             f.iconSymbol.reset();
             f.customIconData = blue;
         })},
        {"symbol to image, field by field", [](DockFolder& f) { f.iconSymbol = QStringLiteral("star.fill"); },
         [&](DockIconPreview& preview, DockFolder&) {
             // Between these two calls the folder has neither symbol nor image, which by itself
             // would mean the folder glyph. The first frame must still show the symbol, not that
             // state in between.
             preview.setIconSymbol(std::nullopt);
             preview.setCustomIconData(blue);
         }},
        {"image to symbol", [&](DockFolder& f) { f.customIconData = blue; }, asFolder([](DockFolder& f) {
             f.customIconData.reset();
             f.iconSymbol = QStringLiteral("gear");
         })},
        {"symbol and colour to folder glyph",
         [](DockFolder& f) {
             f.iconSymbol = QStringLiteral("heart.fill");
             f.accentColorHex = QStringLiteral("#4DAE72");
         },
         asFolder([](DockFolder& f) {
             f.iconSymbol.reset();
             f.accentColorHex.reset();
         })},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DockIconPreview preview;
        preview.setIconSize(iconSize);
        preview.show();
        DockFolder folder = DockFolder::makeFolder(1);
        folder.accentColorHex = QStringLiteral("#E05757");
        c.before(folder);
        preview.setFolder(folder);
        // Setting the first look animates as well. Grabbing before it settles would record a
        // half-faded picture as the old look.
        ASSERT_TRUE(waitUntil([&] { return !preview.isAnimating(); }, 5000));
        const QImage old = preview.grab().toImage();

        c.change(preview, folder);
        ASSERT_TRUE(preview.isAnimating());
        // Grabbed right after the change, without waiting. One step of difference is allowed for
        // rounding in the blend.
        EXPECT_LE(largestDifference(preview.grab().toImage(), old), 1);

        ASSERT_TRUE(waitUntil([&] { return !preview.isAnimating(); }, 5000));
        // Shows that the end look really differs from the old one. Without this, a preview that
        // ignored the change in its drawing would pass the first-frame check.
        EXPECT_GT(largestDifference(preview.grab().toImage(), old), 32);
    }
}

TEST_F(DockIconPreviewTest, WidgetSkipsAnimationsWhenTheStyleTurnsThemOff)
{
    // Declared before the preview so that it is destroyed after it: QWidget::setStyle does not
    // take ownership, and the widget must not be left with a dead style.
    NoAnimationStyle style;
    DockIconPreview preview;
    preview.setStyle(&style);
    preview.show();
    preview.setAccentColorHex(QStringLiteral("#E05757"));
    preview.setIconSymbol(QStringLiteral("gear"));
    preview.setColumns(3);
    EXPECT_FALSE(preview.isAnimating());
    const QImage shown = preview.grab().toImage();
    const QRectF icon = preview.iconRect();
    // Sampled in the top row, away from the symbol in the middle. The position comes from
    // iconRect(), as this test sets no icon size of its own.
    EXPECT_TRUE(near(pixelAt(shown, icon.center().x(), icon.top() + 0.5), QColor(0xE0, 0x57, 0x57)));
}

} // namespace

namespace {

TEST(DockIconWindowIconTest, WindowIconIsTheFolderTileWithRoomForItsShadow)
{
    DockFolder folder = DockFolder::makeFolder(1);
    folder.accentColorHex = QStringLiteral("#E05757");
    folder.iconSymbol = QStringLiteral("heart.fill");
    const QIcon icon = DockIconPainter::windowIcon(DockIconAppearance::fromFolder(folder), ColorScheme::Light);
    EXPECT_TRUE(icon.availableSizes().contains(QSize(256, 256)));
    EXPECT_TRUE(icon.availableSizes().contains(QSize(16, 16)));
    const QImage image = icon.pixmap(QSize(256, 256)).toImage();
    ASSERT_EQ(image.size(), QSize(256, 256));
    // The tile's top edge in the accent colour, transparent room above it.
    EXPECT_TRUE(near(image.pixelColor(128, 30), QColor(0xE0, 0x57, 0x57), 4));
    // The bound is above zero because a faint part of the shadow may reach into the room over the
    // tile.
    EXPECT_LT(image.pixelColor(128, 10).alpha(), 40);
}

} // namespace

namespace {

TEST(ColorSchemeTest, ViewsFollowThePaletteUnlessASchemeIsForced)
{
    EXPECT_EQ(ColorSchemes::fromPalette(ColorSchemes::palette(ColorScheme::Dark)), ColorScheme::Dark);
    EXPECT_EQ(ColorSchemes::fromPalette(ColorSchemes::palette(ColorScheme::Light)), ColorScheme::Light);

    DockIconPreview preview;
    preview.setIconSize(iconSize);
    // Grabs the widget anew at each call. The preview has no accent colour, so the top row of its
    // tile shows the scheme's grey: 0.14 for dark, 0.70 for light.
    const auto topGrey = [&] {
        const QImage shown = preview.grab().toImage();
        return pixelAt(shown, preview.iconRect().center().x(), preview.iconRect().top() + 0.5);
    };
    preview.setPalette(ColorSchemes::palette(ColorScheme::Dark));
    EXPECT_EQ(ColorSchemes::of(&preview), ColorScheme::Dark);
    EXPECT_TRUE(near(topGrey(), QColor::fromRgbF(0.14f, 0.14f, 0.14f)));

    // The forced scheme wins over the preview's dark palette, which stays set. It is not tied to
    // one widget, so it has to be lifted again before the test ends or later tests would see it.
    ColorSchemes::force(ColorScheme::Light);
    EXPECT_EQ(ColorSchemes::of(&preview), ColorScheme::Light);
    EXPECT_TRUE(near(topGrey(), QColor::fromRgbF(0.70f, 0.70f, 0.70f)));
    ColorSchemes::force(std::nullopt);
    // With nothing forced, the palette set earlier decides again. The checks above do not end the
    // test when they fail, so the reset is reached in that case too.
    EXPECT_EQ(ColorSchemes::of(&preview), ColorScheme::Dark);
}

} // namespace
