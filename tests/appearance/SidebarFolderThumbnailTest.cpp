/*
 * Renders sidebar folder thumbnails into images and checks them by sampling pixels, next to direct
 * checks of the content rule and of the mini grid's geometry. Most tests paint at four pixels per
 * point, so positions are given in points and small errors still show. Samples are compared with a
 * tolerance, because the fills are gradients and edges are smoothed. The geometry is used twice:
 * checked on its own, then used to find where icons should appear in a rendered image.
 */
#include "ui/window/SidebarFolderThumbnail.h"

#include "AppearanceFixtures.h"
#include "support/TempHome.h"
#include "ui/appearance/FileIconCache.h"

#include <QPainter>

#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

QImage renderThumbnail(const DockFolder& folder, bool isLocked, ColorScheme scheme, qreal size = 36, qreal ratio = 4)
{
    // 36 points at ratio 4 give 144 pixels. With the ratio set on the image, the painter works in
    // points, so paint() gets the same rectangle whatever the ratio.
    QImage image(QSize(int(size * ratio), int(size * ratio)), QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    // A new QImage has undefined contents, so it must be cleared before anything is painted on it.
    image.fill(Qt::transparent);
    QPainter painter(&image);
    SidebarFolderThumbnail::paint(painter, QRectF(0, 0, size, size), 8, DockIconAppearance::fromFolder(folder),
                                  isLocked, scheme);
    return image;
}

// The bounding box, in points, of the pixels that differ from the plain background along the middle row.
qreal glyphWidth(const QImage& image, qreal size)
{
    const qreal ratio = image.devicePixelRatio();
    const int y = int(size / 2 * ratio);
    // Taken 2 points below the top in the middle column, above the glyph. The fill is a vertical
    // gradient, so this differs a little from the middle row, which the tolerance of 20 has to
    // absorb.
    const QColor background = image.pixelColor(int(size * ratio / 2), int(2 * ratio));
    int first = -1, last = -1;
    // Leaves out 3 points on each side so that the outline is not measured as part of the glyph.
    for (int x = int(3 * ratio); x < int((size - 3) * ratio); ++x) {
        if (!near(image.pixelColor(x, y), background, 20)) {
            if (first < 0)
                first = x;
            last = x;
        }
    }
    // Both end pixels count: 60 to 83 is 24 pixels, or 6 points at ratio 4. A row without a glyph
    // gives 0, which the callers rule out with a lower bound.
    return first < 0 ? 0 : (last - first + 1) / ratio;
}

class SidebarFolderThumbnailTest : public ::testing::Test
{
protected:
    void SetUp() override { useSystemFileIcons(); }

    TempHome home;
};

TEST_F(SidebarFolderThumbnailTest, ContentRulesPutTheLockFirst)
{
    struct Case
    {
        bool locked;
        bool image;
        bool symbol;
        int items;
        SidebarThumbnailContent expected;
    };
    // Each row drops the winner of the row before, so the table spells out the whole order from
    // lock down to the plain folder glyph.
    const Case cases[] = {
        {true, true, true, 3, SidebarThumbnailContent::Lock},
        {false, true, true, 3, SidebarThumbnailContent::CustomImage},
        {false, false, true, 3, SidebarThumbnailContent::Symbol},
        {false, false, false, 3, SidebarThumbnailContent::ItemGrid},
        {false, false, false, 0, SidebarThumbnailContent::FolderGlyph},
    };
    for (const Case& c : cases) {
        DockFolder folder = DockFolder::makeFolder(1);
        if (c.image)
            folder.customIconData = solidImage(Qt::red, 16, "PNG");
        if (c.symbol)
            folder.iconSymbol = QStringLiteral("heart.fill");
        // Adds default-made items, as only their number matters to the rule.
        folder.items.resize(c.items);
        EXPECT_EQ(SidebarFolderThumbnail::contentFor(DockIconAppearance::fromFolder(folder), c.locked), c.expected);
    }
}

TEST_F(SidebarFolderThumbnailTest, NeutralGreysAndOutlineFollowTheColourScheme)
{
    struct Case
    {
        ColorScheme scheme;
        double top, bottom, outline;
    };
    for (const Case& c : {Case{ColorScheme::Dark, 0.22, 0.12, 0.14}, Case{ColorScheme::Light, 0.68, 0.48, 0.30}}) {
        const QImage image = renderThumbnail(DockFolder::makeFolder(1), true, c.scheme);
        EXPECT_TRUE(near(pixelAt(image, 18, 0.6), QColor::fromRgbF(c.top, c.top, c.top)));
        EXPECT_TRUE(near(pixelAt(image, 18, 35.4), QColor::fromRgbF(c.bottom, c.bottom, c.bottom)));
        // The outline is drawn over the edge in translucent white.
        const double outlined = (c.top + c.bottom) / 2 * (1 - c.outline) + c.outline;
        // The middle of the edge lies halfway down the gradient, under the outline. For Dark that
        // is 0.17 * 0.86 + 0.14, about 0.29, and for Light 0.58 * 0.70 + 0.30, about 0.71.
        EXPECT_TRUE(near(image.pixelColor(0, image.height() / 2), QColor::fromRgbF(outlined, outlined, outlined)));
    }
}

TEST_F(SidebarFolderThumbnailTest, GlyphsKeepTheirPointSizeWhateverTheThumbnailSize)
{
    DockFolder folder = DockFolder::makeFolder(1);
    folder.iconSymbol = QStringLiteral("star.fill");
    const qreal small = glyphWidth(renderThumbnail(folder, false, ColorScheme::Dark, 36), 36);
    const qreal large = glyphWidth(renderThumbnail(folder, false, ColorScheme::Dark, 72), 72);
    EXPECT_GT(small, 8);
    // Half a point is two pixels at ratio 4, which leaves room for smoothed edges while the
    // thumbnail itself doubles in size.
    EXPECT_NEAR(small, large, 0.5);
    // The symbol (15 points) is larger than the lock (13 points).
    const qreal lock = glyphWidth(renderThumbnail(folder, true, ColorScheme::Dark, 72), 72);
    EXPECT_GT(lock, 6);
    EXPECT_LT(lock, large + 0.01);
}

TEST_F(SidebarFolderThumbnailTest, MiniGridUsesFixedTilesAndScaledIcons)
{
    struct Case
    {
        int columns;
        qreal tile, gap;
    };
    for (const Case& c : {Case{2, 12, 2}, Case{3, 8, 2}, Case{4, 6, 1.5}}) {
        const SidebarThumbnailGeometry g = SidebarThumbnailGeometry::forThumbnail(36, 8, c.columns);
        EXPECT_DOUBLE_EQ(g.tileEdge, c.tile);
        EXPECT_DOUBLE_EQ(g.gap, c.gap);
        ASSERT_EQ(g.cells.size(), c.columns * c.columns);
        // The whole grid has n tiles and n - 1 gaps: 2 * 12 + 2 = 26, 3 * 8 + 4 = 28 and 4 * 6 +
        // 4.5 = 28.5. It is centred, so two columns start at (36 - 26) / 2 = 5.
        const qreal edge = c.columns * c.tile + (c.columns - 1) * c.gap;
        EXPECT_DOUBLE_EQ(g.cells.first().left(), (36 - edge) / 2);
        EXPECT_DOUBLE_EQ(g.cells[1].left() - g.cells[0].left(), c.tile + c.gap);
        // Cells are listed row by row, so the index equal to the column count is the first cell of
        // the second row.
        EXPECT_DOUBLE_EQ(g.cells[c.columns].top() - g.cells[0].top(), c.tile + c.gap);
        for (qsizetype i = 0; i < g.cells.size(); ++i) {
            EXPECT_DOUBLE_EQ(g.iconRects[i].width(), c.tile * 0.85);
            // Icons sit one point above the centre of their cell, so icon and cell centres are not
            // interchangeable when sampling.
            EXPECT_EQ(g.iconRects[i].center(), g.cells[i].center() - QPointF(0, 1));
        }
    }
}

TEST_F(SidebarFolderThumbnailTest, FiveItemsShowFiveIconsAndFourTranslucentSquares)
{
    QStringList paths;
    for (int i = 0; i < 5; ++i) {
        paths.append(makeAppBundle(home.filePath("Apps"), QStringLiteral("App %1").arg(i), Qt::red,
                                   QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns")));
    }
    DockFolder folder = folderWithItems(paths);
    // On a black fill a white square at 15 percent comes out as grey 0.15, which makes the empty
    // cells easy to predict.
    folder.accentColorHex = QStringLiteral("#000000");
    const QImage image = renderThumbnail(folder, false, ColorScheme::Light);
    // Must use the same size and second argument as renderThumbnail(), or the samples would miss
    // the painted cells.
    const SidebarThumbnailGeometry g = SidebarThumbnailGeometry::forThumbnail(36, 8, 3);
    for (qsizetype i = 0; i < 9; ++i) {
        const QPointF icon = g.iconRects[i].center();
        const QPointF cell = g.cells[i].center();
        if (i < 5)
            EXPECT_TRUE(near(pixelAt(image, icon.x(), icon.y()), Qt::red)) << i;
        else
            EXPECT_TRUE(near(pixelAt(image, cell.x(), cell.y()), QColor::fromRgbF(0.15f, 0.15f, 0.15f))) << i;
    }
}

TEST_F(SidebarFolderThumbnailTest, WidgetDrawsItsFolderAtItsSize)
{
    SidebarFolderThumbnail thumbnail;
    DockFolder folder = DockFolder::makeFolder(1);
    folder.customIconData = solidImage(Qt::green, 20, "PNG");
    thumbnail.setFolder(folder);
    EXPECT_EQ(thumbnail.sizeHint(), QSize(36, 36));
    const QImage shown = thumbnail.grab().toImage();
    EXPECT_TRUE(near(pixelAt(shown, 18, 18), Qt::green));
    thumbnail.setLocked(true);
    // Sampled near the top, away from the glyph in the middle: locking has to replace the image
    // itself, not just draw a lock over it.
    EXPECT_FALSE(near(thumbnail.grab().toImage().pixelColor(18, 2), Qt::green));
}

} // namespace
