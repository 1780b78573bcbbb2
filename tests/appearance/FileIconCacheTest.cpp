#include "ui/appearance/FileIconCache.h"

#include "AppearanceFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QUrl>

#include <functional>
#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

QImage rendered(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor centreOf(const QIcon& icon)
{
    const QImage image = rendered(icon);
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

class FileIconCacheTest : public ::testing::Test
{
protected:
    void SetUp() override { FileIconCache::shared().clear(); }
    void TearDown() override { FileIconCache::shared().clear(); }

    TempHome home;
    QString apps = home.filePath(QStringLiteral("Apps"));
};

TEST_F(FileIconCacheTest, BundleIconComesFromItsResources)
{
    struct Case
    {
        const char* name;
        std::optional<QString> declared;
        std::optional<QString> stored;
        bool hasOwnIcon;
    };
    const Case cases[] = {
        {"NoExtension", QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"), true},
        {"WithExtension", QStringLiteral("Custom.icns"), QStringLiteral("Custom.icns"), true},
        {"Undeclared", std::nullopt, QStringLiteral("AppIcon.icns"), false},
        {"Missing", QStringLiteral("AppIcon"), std::nullopt, false},
        {"Empty", QString(), QStringLiteral(".icns"), false},
    };
    const QImage generic = rendered(FileIconCache::genericApplicationIcon());
    ASSERT_FALSE(generic.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bundle = makeAppBundle(apps, QString::fromLatin1(c.name), Qt::red, c.declared, c.stored);
        EXPECT_EQ(FileIconCache::bundleIcon(bundle).isNull(), !c.hasOwnIcon);
        const QIcon icon = FileIconCache::shared().icon(bundle);
        if (c.hasOwnIcon)
            EXPECT_TRUE(near(centreOf(icon), Qt::red));
        else
            EXPECT_EQ(rendered(icon), generic);
    }
}

TEST_F(FileIconCacheTest, BundleNamedByADirectoryUrlIsStillABundle)
{
    // Guards against reading the extension of "Safari.app/" as empty.
    const QString bundle = makeAppBundle(apps, QStringLiteral("Slash"), Qt::red, QStringLiteral("AppIcon"),
                                         QStringLiteral("AppIcon.icns"));
    const QString path = QUrl::fromLocalFile(bundle + u'/').toLocalFile();
    ASSERT_TRUE(path.endsWith(u'/'));
    EXPECT_TRUE(near(centreOf(FileIconCache::shared().icon(path)), Qt::red));
}

TEST_F(FileIconCacheTest, BundleWithoutInfoPlistOrWithBadIconGetsTheGenericIcon)
{
    const QImage generic = rendered(FileIconCache::genericApplicationIcon());
    QDir().mkpath(apps + QStringLiteral("/Bare.app/Contents"));
    EXPECT_EQ(rendered(FileIconCache::shared().icon(apps + QStringLiteral("/Bare.app"))), generic);

    const QString broken =
        makeAppBundle(apps, QStringLiteral("Broken"), Qt::red, QStringLiteral("AppIcon"), std::nullopt);
    writeFile(broken + QStringLiteral("/Contents/Resources/AppIcon.icns"), QByteArray("icns but not really"));
    EXPECT_EQ(rendered(FileIconCache::shared().icon(broken)), generic);
}

// How many pixels of a row it takes the image's alpha to rise from nothing to opaque at its left edge.
int edgeWidth(const QImage& image, int row)
{
    int first = -1;
    for (int x = 0; x < image.width(); ++x) {
        const int alpha = image.pixelColor(x, row).alpha();
        if (first < 0 && alpha > 8)
            first = x;
        if (alpha > 247)
            return first < 0 ? 1 : x - first + 1;
    }
    return image.width();
}

// Guards against the generic application icon being a small picture blown up to the size it is shown at.
TEST_F(FileIconCacheTest, GenericApplicationIconIsSharpAtEverySize)
{
    const QIcon generic = FileIconCache::genericApplicationIcon();
    for (const int size : {16, 32, 72, 180, 512}) {
        SCOPED_TRACE(size);
        const QImage image = generic.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        ASSERT_EQ(image.size(), QSize(size, size));
        // Drawn at the size: its outline rises to opaque within a pixel or two at any size.
        EXPECT_LE(edgeWidth(image, size / 2), 3);
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
    const QImage large = generic.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32);
    const QImage blownUp = generic.pixmap(QSize(32, 32))
                               .toImage()
                               .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(largestDifference(large, blownUp), 64);
}

TEST_F(FileIconCacheTest, FilesAndFoldersGetTheirTypeIcons)
{
    writeFile(home.filePath(QStringLiteral("Documents/report.txt")), "text");
    const QIcon file = FileIconCache::shared().icon(home.filePath(QStringLiteral("Documents/report.txt")));
    const QIcon folder = FileIconCache::shared().icon(home.filePath(QStringLiteral("Documents")));
    const QIcon missing = FileIconCache::shared().icon(home.filePath(QStringLiteral("gone.pdf")));
    EXPECT_FALSE(file.isNull());
    EXPECT_FALSE(folder.isNull());
    EXPECT_FALSE(missing.isNull());
    EXPECT_NE(rendered(file), rendered(folder));
}

TEST_F(FileIconCacheTest, UnchangedFilesAreReadOnce)
{
    const QString bundle = makeAppBundle(apps, QStringLiteral("Cached"), Qt::blue, QStringLiteral("AppIcon"),
                                         QStringLiteral("AppIcon.icns"));
    const QIcon icon = FileIconCache::shared().icon(bundle);
    const QPixmap tile = FileIconCache::shared().roundedTile(bundle, 20, 2);
    EXPECT_EQ(FileIconCache::shared().icon(bundle).cacheKey(), icon.cacheKey());
    EXPECT_EQ(FileIconCache::shared().roundedTile(bundle + u'/', 20, 2).cacheKey(), tile.cacheKey());
}

// Guards against icons kept for the whole run: a changed icon, or a file that appears after it was drawn
// missing, must show its new icon.
TEST_F(FileIconCacheTest, ChangesOnDiskAreSeen)
{
    struct Case
    {
        const char* name;
        std::function<void(const QString& bundle)> change;
    };
    const QString resources = QStringLiteral("/Contents/Resources/");
    const Case cases[] = {
        {"icon file rewritten",
         [&](const QString& bundle) {
             writeFile(bundle + resources + QStringLiteral("AppIcon.icns"), solidImage(Qt::green, 64, "ICNS"));
         }},
        {"Info.plist names another icon",
         [&](const QString& bundle) {
             writeFile(bundle + resources + QStringLiteral("Other.icns"), solidImage(Qt::green, 64, "ICNS"));
             makeAppBundle(apps, QFileInfo(bundle).completeBaseName(), Qt::green, QStringLiteral("Other"),
                           std::nullopt);
         }},
        {"bundle appears after it was drawn missing",
         [&](const QString& bundle) {
             makeAppBundle(apps, QFileInfo(bundle).completeBaseName(), Qt::green, QStringLiteral("AppIcon"),
                           QStringLiteral("AppIcon.icns"));
         }},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString name = QStringLiteral("Changing%1").arg(++number);
        const QString bundle =
            QString::fromLatin1(c.name).startsWith("bundle appears")
                ? QDir(apps).filePath(name + QStringLiteral(".app"))
                : makeAppBundle(apps, name, Qt::red, QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"));
        const QImage before = FileIconCache::shared().roundedTile(bundle, 32, 1).toImage();
        EXPECT_FALSE(near(centreOf(FileIconCache::shared().icon(bundle)), Qt::green));

        c.change(bundle);
        EXPECT_TRUE(near(centreOf(FileIconCache::shared().icon(bundle)), Qt::green));
        const QImage after = FileIconCache::shared().roundedTile(bundle, 32, 1).toImage();
        EXPECT_NE(after, before);
        EXPECT_TRUE(near(after.pixelColor(16, 16), Qt::green));
    }
}

TEST_F(FileIconCacheTest, RoundedTileIsClippedAtTheCorners)
{
    const QString bundle = makeAppBundle(apps, QStringLiteral("Tile"), Qt::blue, QStringLiteral("AppIcon"),
                                         QStringLiteral("AppIcon.icns"));
    const QPixmap tile = FileIconCache::shared().roundedTile(bundle, 45, 2);
    EXPECT_EQ(tile.size(), QSize(90, 90));
    EXPECT_DOUBLE_EQ(tile.devicePixelRatio(), 2);
    const QImage image = tile.toImage();
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(near(image.pixelColor(45, 45), Qt::blue));
    EXPECT_TRUE(near(image.pixelColor(45, 0), Qt::blue));
}

} // namespace
