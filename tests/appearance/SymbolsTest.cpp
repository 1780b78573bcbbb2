/*
 * Checks the symbol font by name lookup, glyph outline, painted pixels, font file choice and icon
 * rendering. The first tests go from a name to its codepoint and ask the raw font whether it holds
 * that glyph, with one fallback codepoint standing in for unknown names. Later ones measure
 * outlines at several sizes and weights, then paint symbols into an image and count the enclosed
 * transparent pixels. The tests share no state beyond the two name lists, but the font file test
 * needs OVC_BUNDLE_ROOT in its environment.
 */
#include "ui/kit/Symbols.h"

#include "platform/BuildSettings.h"
#include "platform/PlistMainBundle.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QRawFont>
#include <QSet>

#include <gtest/gtest.h>

namespace {

// Every symbol the program's views name.
const QStringList builtInSymbols{
    "star.fill",   "briefcase.fill", "house.fill", "heart.fill",    "book.fill", "gamecontroller.fill",
    "music.note",  "photo.fill",     "doc.fill",   "terminal.fill", "cart.fill", "airplane",
    "person.fill", "globe",          "gear",       "cloud.fill",
};
const QStringList viewSymbols{
    "folder.fill",
    "folder",
    "lock.fill",
    "checkmark.circle.fill",
    "circle",
    "checkmark",
    "paintbrush",
    "eyedropper",
    "square.grid.2x2",
    "photo.badge.plus",
    "exclamationmark.triangle.fill",
    "arrow.down.circle.fill",
    "arrow.up.right.square",
    "xmark",
    "xmark.circle.fill",
    "plus",
    "ellipsis.circle",
    "square.stack.3d.up",
    "arrow.counterclockwise",
    "finder",
    "trash",
    "tray",
    "magnifyingglass",
};

TEST(SymbolsTest, EveryNameTheProgramUsesHasItsOwnGlyphInTheFont)
{
    // Stops here when the font did not load, since the checks below would then fail for every name
    // and hide the cause.
    ASSERT_TRUE(Symbols::isFontAvailable());
    EXPECT_FALSE(Symbols::fontFamily().isEmpty());
    // Opened straight from the file, so supportsCharacter answers for this font alone and no
    // system font can fill in for a missing glyph.
    const QRawFont font(Symbols::fontFile(), 20);
    // Spans both lists, so two names that share a codepoint fail even when one is a built-in
    // symbol and the other a view symbol.
    QSet<char32_t> used;
    for (const QString& name : builtInSymbols + viewSymbols) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_TRUE(Symbols::isKnown(name));
        const char32_t codepoint = Symbols::codepoint(name);
        EXPECT_NE(codepoint, Symbols::fallbackCodepoint());
        EXPECT_TRUE(font.supportsCharacter(codepoint));
        EXPECT_FALSE(used.contains(codepoint));
        used.insert(codepoint);
    }
    EXPECT_TRUE(font.supportsCharacter(Symbols::fallbackCodepoint()));
}

TEST(SymbolsTest, UnknownNamesGetTheNeutralGlyph)
{
    // "Star.Fill" differs from the known "star.fill" only in case, so this also fixes that lookup
    // is case-sensitive.
    for (const QString& name : {QString(), QStringLiteral("sparkles"), QStringLiteral("Star.Fill")}) {
        EXPECT_FALSE(Symbols::isKnown(name));
        EXPECT_EQ(Symbols::codepoint(name), Symbols::fallbackCodepoint());
        // An unknown name must still draw something, so its outline may not be empty.
        EXPECT_FALSE(Symbols::path(name, 20).isEmpty());
    }
}

TEST(SymbolsTest, PathsScaleWithPointSizeAndGrowWithWeight)
{
    const QRectF small = Symbols::path(u"gear", 10).boundingRect();
    const QRectF large = Symbols::path(u"gear", 20).boundingRect();
    EXPECT_NEAR(large.width(), 2 * small.width(), 0.01);
    // Outlines are centred on the origin, which lets callers place a symbol by its middle point.
    EXPECT_NEAR(large.center().x(), 0, 0.01);
    EXPECT_NEAR(large.center().y(), 0, 0.01);
    // A symbol fills about its point size.
    EXPECT_GT(large.width(), 16);
    EXPECT_LT(large.width(), 24);
    const QRectF bold = Symbols::path(u"gear", 20, SymbolWeight::Bold).boundingRect();
    // The half unit of margin keeps rounding noise from passing as a heavier weight.
    EXPECT_GT(bold.width(), large.width() + 0.5);
}

// Pixels of a symbol's cut-outs: transparent pixels that the transparent border cannot reach.
int cutOutArea(QStringView name, SymbolWeight weight)
{
    // A symbol of about 160 points centred in 240 pixels leaves roughly 40 clear on each side, so
    // the corner where the fill starts is background.
    constexpr int edge = 240;
    QImage image(edge, edge, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter painter(&image);
        Symbols::draw(painter, name, QPointF(edge / 2.0, edge / 2.0), 160, weight, Qt::black);
    }
    // One flag per pixel in row order: pixel (x, y) is at y * edge + x.
    QList<bool> outside(edge * edge, false);
    QList<QPoint> queue{QPoint(0, 0)};
    outside[0] = true;
    while (!queue.isEmpty()) {
        const QPoint p = queue.takeLast();
        // Only the four direct neighbours are tried, so the fill cannot slip diagonally between
        // two ink pixels that touch at a corner.
        for (const QPoint& step : {QPoint(1, 0), QPoint(-1, 0), QPoint(0, 1), QPoint(0, -1)}) {
            const QPoint q = p + step;
            // The bounds are tested before the flag is read, because a point off the image would
            // give a wrong or negative index.
            if (q.x() < 0 || q.y() < 0 || q.x() >= edge || q.y() >= edge || outside[q.y() * edge + q.x()])
                continue;
            // Half opacity or more counts as ink, which settles the antialiased edge pixels; the
            // count below uses the same limit.
            if (qAlpha(image.pixel(q)) >= 128)
                continue;
            // Marked when queued rather than when taken out, so no pixel enters the queue twice.
            outside[q.y() * edge + q.x()] = true;
            queue.append(q);
        }
    }
    int area = 0;
    for (int y = 0; y < edge; ++y) {
        for (int x = 0; x < edge; ++x) {
            if (qAlpha(image.pixel(x, y)) < 128 && !outside[y * edge + x])
                ++area;
        }
    }
    return area;
}

// Guards against heavier weights closing cut-outs (the status panel's check came out thin and notched).
TEST(SymbolsTest, HeavierWeightsKeepCutOutsOpen)
{
    for (const char* name : {"checkmark.circle.fill", "arrow.down.circle.fill", "photo.fill", "doc.fill",
                             "terminal.fill", "gamecontroller.fill", "circle"}) {
        SCOPED_TRACE(name);
        const QString symbol = QString::fromLatin1(name);
        const int regular = cutOutArea(symbol, SymbolWeight::Regular);
        // Without a real cut-out at regular weight, the comparison below would hold trivially at 0
        // >= 0.
        ASSERT_GT(regular, 100);
        for (const SymbolWeight weight : {SymbolWeight::Medium, SymbolWeight::Semibold, SymbolWeight::Bold}) {
            // Heavier strokes may eat a little of the opening: with 1000 pixels at regular weight,
            // at least 900 must remain.
            EXPECT_GE(cutOutArea(symbol, weight), 0.9 * regular) << int(weight);
            // The outline must still grow, or drawing the regular shape for each weight would pass
            // the area check.
            EXPECT_GT(Symbols::path(symbol, 20, weight).boundingRect().width(),
                      Symbols::path(symbol, 20).boundingRect().width());
        }
    }
}

TEST(SymbolsTest, FontComesFromTheProgramsBundleWithTheRepositoryCopyAsFallback)
{
    const QString repositoryCopy = QString::fromUtf8(BuildSettings::symbolFontFile);
    ASSERT_TRUE(qEnvironmentVariableIsSet("OVC_BUNDLE_ROOT")) << "the build's bundle folder, set by ctest";
    const QString bundle = qEnvironmentVariable("OVC_BUNDLE_ROOT") + QStringLiteral("/Orvane Companion.app");
    const PlistMainBundle programBundle(bundle);
    const QString bundled = Symbols::fontFileFor(&programBundle);
    // The build put its copy among the bundle's resources.
    EXPECT_EQ(bundled, bundle + QStringLiteral("/Contents/Resources/") + QFileInfo(repositoryCopy).fileName());
    EXPECT_EQ(readFile(bundled), readFile(repositoryCopy));
    EXPECT_TRUE(QRawFont(bundled, 20).isValid());

    TempHome home;
    // This bundle has a Resources folder but no font in it, the next has no path at all, and the
    // last call passes no bundle; all three must lead to the repository copy.
    QDir().mkpath(home.filePath(QStringLiteral("Bare.app/Contents/Resources")));
    const PlistMainBundle bare(home.filePath(QStringLiteral("Bare.app")));
    const PlistMainBundle none{QString()};
    EXPECT_EQ(Symbols::fontFileFor(&bare), repositoryCopy);
    EXPECT_EQ(Symbols::fontFileFor(&none), repositoryCopy);
    EXPECT_EQ(Symbols::fontFileFor(nullptr), repositoryCopy);
}

TEST(SymbolsTest, IconIsSharpAtTheRequestedPixelRatio)
{
    const QIcon icon = Symbols::icon(u"cloud.fill", Qt::green);
    // 24 by 24 logical pixels at a ratio of 2 must give 48 by 48 real ones, not a smaller picture
    // scaled up.
    const QPixmap pixmap = icon.pixmap(QSize(24, 24), 2.0);
    EXPECT_EQ(pixmap.size(), QSize(48, 48));
    const QImage image = pixmap.toImage();
    // (24, 24) is the middle of the 48 pixel image and lies inside the cloud, while (1, 1) lies in
    // the empty corner.
    EXPECT_EQ(image.pixelColor(24, 24).alpha(), 255);
    EXPECT_EQ(image.pixelColor(24, 24).green(), 255);
    EXPECT_EQ(image.pixelColor(1, 1).alpha(), 0);
}

} // namespace
