/*
 * Checks which picture the shared icon cache draws for bundles, files and folders, at which size,
 * and when it decodes again instead of reusing what it holds. The bundle tests write small .app
 * bundles into a temporary home, give each icon flat colours and read the middle of the drawn
 * result back, so a wrong source shows as a wrong colour. Cache keys tell a remembered image from
 * a newly decoded one. The cache is one object shared by the tests, so the fixture sets its source
 * of pictures before each test and clears it afterwards.
 */
#include "ui/appearance/FileIconCache.h"

#include "AppearanceFixtures.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QDir>
#include <QImageReader>
#include <QUrl>

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

// QImage's == also compares size and format, so both sides of a comparison go through the same
// size and ARGB32 here.
QImage rendered(const QIcon& icon)
{
    return icon.pixmap(QSize(32, 32)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QColor centreOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

QColor centreOf(const QIcon& icon)
{
    return centreOf(rendered(icon));
}

class FileIconCacheTest : public ::testing::Test
{
protected:
    // Set anew for each test, because a test that hands over nullptr leaves the shared cache
    // without a source of pictures.
    void SetUp() override { useSystemFileIcons(); }
    // The cache outlives the fixture object. Cleared here, while the temporary home still exists,
    // it carries no picture of one test into the next.
    void TearDown() override { FileIconCache::shared().clear(); }

    FileIconCache& cache = FileIconCache::shared();
    TempHome home;
    // Built from home, so it has to stay declared after it: members are initialised in the order
    // of their declaration.
    QString apps = home.filePath(QStringLiteral("Apps"));
};

TEST_F(FileIconCacheTest, BundleIconComesFromItsResources)
{
    struct Case
    {
        const char* name;
        // The icon name the bundle declares and, below, the file name its icon is stored under,
        // std::nullopt for none. They are separate so that they can disagree.
        std::optional<QString> declared;
        std::optional<QString> stored;
        bool hasOwnIcon;
    };
    // A declared "AppIcon" has to find AppIcon.icns, while "Custom.icns" is taken as it stands. In
    // "Undeclared" an icon file lies in the bundle but is not named, and must not be guessed.
    const Case cases[] = {
        {"NoExtension", QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"), true},
        {"WithExtension", QStringLiteral("Custom.icns"), QStringLiteral("Custom.icns"), true},
        {"Undeclared", std::nullopt, QStringLiteral("AppIcon.icns"), false},
        {"Missing", QStringLiteral("AppIcon"), std::nullopt, false},
        {"Empty", QString(), QStringLiteral(".icns"), false},
    };
    const QImage generic = rendered(FileIconCache::genericApplicationIcon());
    // Two null images compare equal, so without this check the fallback cases below could pass
    // with nothing drawn.
    ASSERT_FALSE(generic.isNull());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString bundle = makeAppBundle(apps, QString::fromLatin1(c.name), Qt::red, c.declared, c.stored);
        // The two calls differ on failure: bundleIcon() returns a null image when the bundle has
        // no usable icon of its own, where icon() falls back to the generic one.
        EXPECT_EQ(cache.bundleIcon(bundle, 32).isNull(), !c.hasOwnIcon);
        const QIcon icon = cache.icon(bundle);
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
    // Makes sure that the slash survived the trip through QUrl; without it the test would only
    // repeat the plain path.
    ASSERT_TRUE(path.endsWith(u'/'));
    EXPECT_TRUE(near(centreOf(cache.icon(path)), Qt::red));
}

TEST_F(FileIconCacheTest, BundleWithoutInfoPlistOrWithBadIconGetsTheGenericIcon)
{
    const QImage generic = rendered(FileIconCache::genericApplicationIcon());
    // A bundle in name only: the directory and its Contents exist, with neither an Info.plist nor
    // an icon.
    QDir().mkpath(apps + QStringLiteral("/Bare.app/Contents"));
    EXPECT_EQ(rendered(cache.icon(apps + QStringLiteral("/Bare.app"))), generic);

    const QString broken =
        makeAppBundle(apps, QStringLiteral("Broken"), Qt::red, QStringLiteral("AppIcon"), std::nullopt);
    // Stored under the very name the bundle declares, so the lookup succeeds and it is the
    // decoding that fails.
    writeFile(broken + QStringLiteral("/Contents/Resources/AppIcon.icns"), QByteArray("icns but not really"));
    EXPECT_EQ(rendered(cache.icon(broken)), generic);
}

TEST_F(FileIconCacheTest, WithoutTheSystemsPicturesBundlesGetTheGenericIcon)
{
    const QString bundle =
        makeAppBundle(apps, QStringLiteral("Red"), Qt::red, QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"));
    // The bundle has a good red icon, so getting the generic one shows that the missing source of
    // pictures decides, not the bundle.
    cache.setFileIcons(nullptr);
    EXPECT_EQ(rendered(cache.icon(bundle)), rendered(FileIconCache::genericApplicationIcon()));
}

// How many pixels of a row it takes the image's alpha to rise from nothing to opaque at its left edge.
int edgeWidth(const QImage& image, int row)
{
    int first = -1;
    for (int x = 0; x < image.width(); ++x) {
        // Alphas of 0, 100, 255 give first = 1 and opaque at x = 2, so a width of 2; a jump from 0
        // straight to 255 gives 1.
        const int alpha = image.pixelColor(x, row).alpha();
        if (first < 0 && alpha > 8)
            first = x;
        if (alpha > 247)
            return first < 0 ? 1 : x - first + 1;
    }
    // A row that never turns opaque counts as one wide edge, which fails the caller's limit of 3
    // at each size it uses.
    return image.width();
}

// Guards against the generic application icon being a small picture blown up to the size it is shown at.
TEST_F(FileIconCacheTest, GenericApplicationIconIsSharpAtEverySize)
{
    const QIcon generic = FileIconCache::genericApplicationIcon();
    for (const int size : {16, 32, 72, 180, 512}) {
        SCOPED_TRACE(size);
        const QImage image = generic.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
        // QIcon::pixmap() may return less than was asked for, so the size is settled before pixels
        // are addressed by it.
        ASSERT_EQ(image.size(), QSize(size, size));
        // Drawn at the size: its outline rises to opaque within a pixel or two at any size.
        EXPECT_LE(edgeWidth(image, size / 2), 3);
        EXPECT_EQ(image.pixelColor(size / 2, size / 2).alpha(), 255);
        EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    }
    const QImage large = generic.pixmap(QSize(256, 256)).toImage().convertToFormat(QImage::Format_ARGB32);
    // What a small picture blown up would look like: the 32-pixel drawing scaled to 256. The real
    // 256-pixel drawing has to differ from it clearly somewhere.
    const QImage blownUp = generic.pixmap(QSize(32, 32))
                               .toImage()
                               .scaled(256, 256, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                               .convertToFormat(QImage::Format_ARGB32);
    EXPECT_GT(largestDifference(large, blownUp), 64);
}

TEST_F(FileIconCacheTest, FilesAndFoldersGetTheirTypeIcons)
{
    writeFile(home.filePath(QStringLiteral("Documents/report.txt")), "text");
    const QImage file = cache.image(home.filePath(QStringLiteral("Documents/report.txt")), 32);
    const QImage folder = cache.image(home.filePath(QStringLiteral("Documents")), 32);
    // Never written, so this is a path without a file; it still has to give a picture of the size
    // asked for.
    const QImage missing = cache.image(home.filePath(QStringLiteral("gone.pdf")), 32);
    for (const QImage& image : {file, folder, missing}) {
        EXPECT_EQ(image.size(), QSize(32, 32));
        EXPECT_NE(image, QImage(32, 32, image.format())) << "drawn";
    }
    EXPECT_NE(file, folder);
}

TEST_F(FileIconCacheTest, UnchangedFilesAreReadOnce)
{
    const QString bundle = makeAppBundle(apps, QStringLiteral("Cached"), Qt::blue, QStringLiteral("AppIcon"),
                                         QStringLiteral("AppIcon.icns"));
    const QImage image = cache.image(bundle, 40);
    const QPixmap tile = cache.roundedTile(bundle, 20, 2);
    // Copies of a QImage share its cacheKey() and a newly decoded one gets another, so equal keys
    // mean that the kept image was returned. The trailing slash must lead to the same entry.
    EXPECT_EQ(cache.image(bundle + u'/', 40).cacheKey(), image.cacheKey());
    EXPECT_EQ(cache.roundedTile(bundle + u'/', 20, 2).cacheKey(), tile.cacheKey());
    // Another size is another decode.
    EXPECT_NE(cache.image(bundle, 41).cacheKey(), image.cacheKey());
}

// Guards against icons kept for the whole run: a changed icon, or a file that appears after it was drawn
// missing, must show its new icon.
TEST_F(FileIconCacheTest, ChangesOnDiskAreSeen)
{
    struct Case
    {
        const char* name;
        // Alters the disk only. The cache is neither told nor cleared, so it has to notice the
        // change by itself.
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
             // The new icon file is in place before the bundle is made again to name it. For
             // "Changing2.app" completeBaseName() gives "Changing2", so the same bundle is
             // written, not a second one.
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
        // A name of its own for each case, Changing1 to Changing3, so that no case is served by
        // what another left in the cache.
        const QString name = QStringLiteral("Changing%1").arg(++number);
        // The label's beginning decides whether the bundle exists at first. Rewording "bundle
        // appears" in the table would create the bundle up front and lose the case of a path drawn
        // while missing.
        const QString bundle =
            QString::fromLatin1(c.name).startsWith("bundle appears")
                ? QDir(apps).filePath(name + QStringLiteral(".app"))
                : makeAppBundle(apps, name, Qt::red, QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"));
        const QImage before = cache.roundedTile(bundle, 32, 1).toImage();
        EXPECT_FALSE(near(centreOf(cache.icon(bundle)), Qt::green));
        // Puts what is waiting for the disk there before the change, so that an outdated
        // thumbnail, not just an outdated image in memory, could be picked up by mistake.
        cache.writePendingThumbnails();

        c.change(bundle);
        EXPECT_TRUE(near(centreOf(cache.icon(bundle)), Qt::green));
        const QImage after = cache.roundedTile(bundle, 32, 1).toImage();
        EXPECT_NE(after, before);
        EXPECT_TRUE(near(after.pixelColor(16, 16), Qt::green));
    }
}

TEST_F(FileIconCacheTest, RoundedTileIsClippedAtTheCorners)
{
    const QString bundle = makeAppBundle(apps, QStringLiteral("Tile"), Qt::blue, QStringLiteral("AppIcon"),
                                         QStringLiteral("AppIcon.icns"));
    const QPixmap tile = cache.roundedTile(bundle, 45, 2);
    // 45 points at a ratio of 2 make 90 pixels, so pixel 45 is the middle in the checks below.
    EXPECT_EQ(tile.size(), QSize(90, 90));
    EXPECT_DOUBLE_EQ(tile.devicePixelRatio(), 2);
    const QImage image = tile.toImage();
    EXPECT_EQ(image.pixelColor(0, 0).alpha(), 0);
    EXPECT_TRUE(near(image.pixelColor(45, 45), Qt::blue));
    // The middle of the top edge keeps its colour: the icon reaches the border and just the
    // corners are cut away.
    EXPECT_TRUE(near(image.pixelColor(45, 0), Qt::blue));
}

// Each size of a multi-size ICNS in a colour of its own, listed out of order as files may have them.
const QList<IcnsEntry> multiSizeEntries{
    {"ic08", 256, Qt::blue}, {"icp4", 16, Qt::red},   {"ic10", 1024, Qt::magenta},
    {"icp5", 32, Qt::green}, {"ic07", 128, Qt::cyan},
};

struct NearestCase
{
    int pixels;
    // The colour of the entry that should be chosen; as each entry has its own, it tells which one
    // was decoded.
    QColor expected;
};

class NearestRepresentation : public ::testing::TestWithParam<NearestCase>
{};

// With entries of 16, 32, 128, 256 and 1024, a request for 17 passes over 16 and takes 32 (green),
// and 53 takes 128 (cyan). 300 is more than 256 and takes 1024 (magenta); 2048 exceeds them all
// and takes 1024 too.
TEST_P(NearestRepresentation, IsTheSmallestAtLeastAsBigOrElseTheBiggest)
{
    QByteArray bytes = icnsFile(multiSizeEntries);
    QBuffer buffer(&bytes);
    ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
    const QImage image = FileIconCache::decodeNearest(&buffer, GetParam().pixels);
    // The chosen entry is scaled to the size asked for, up as well as down: the 1024 entry comes
    // back as 2048.
    EXPECT_EQ(image.size(), QSize(GetParam().pixels, GetParam().pixels));
    EXPECT_TRUE(near(centreOf(image), GetParam().expected)) << centreOf(image).name().toStdString();
}

// The sizes name the tests, as in "17Pixels". Test names must be unique, so a size can be listed
// just once.
INSTANTIATE_TEST_SUITE_P(Sizes, NearestRepresentation,
                         ::testing::Values(NearestCase{8, Qt::red}, NearestCase{16, Qt::red},
                                           NearestCase{17, Qt::green}, NearestCase{26, Qt::green},
                                           NearestCase{53, Qt::cyan}, NearestCase{128, Qt::cyan},
                                           NearestCase{224, Qt::blue}, NearestCase{300, Qt::magenta},
                                           NearestCase{2048, Qt::magenta}),
                         [](const auto& info) { return std::to_string(info.param.pixels) + "Pixels"; });

TEST(DecodeNearestTest, SingleImagesAndBrokenEntries)
{
    // A broken entry where the size fits best gives way to the next best one; bytes that are no image give
    // nothing.
    QByteArray icns = icnsFile({{"icp5", 32, Qt::green}, {"ic07", 128, Qt::cyan}});
    // Searching from "ic07" onwards spares the signature of the 32-pixel entry. Eight bytes
    // replace eight, so the lengths recorded in the file stay true and the entry alone is broken.
    icns.replace(icns.indexOf("\x89PNG", icns.indexOf("ic07")), 8, "garbage!");
    QByteArray png = solidImage(Qt::red, 40, "PNG");
    QByteArray nothing("not an image");
    struct Case
    {
        const char* label;
        // A pointer, because QBuffer wants a QByteArray it may write to and the cases are const.
        QByteArray* bytes;
        bool decodes;
        QColor expected;
    };
    const Case cases[] = {
        {"broken best entry", &icns, true, Qt::green},
        {"plain PNG", &png, true, Qt::red},
        {"not an image", &nothing, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QBuffer buffer(c.bytes);
        ASSERT_TRUE(buffer.open(QIODevice::ReadOnly));
        // For 100 pixels the 128 entry (cyan) would be the best. With that one broken, green shows
        // that the 32 entry stood in.
        const QImage image = FileIconCache::decodeNearest(&buffer, 100);
        ASSERT_EQ(!image.isNull(), c.decodes);
        if (c.decodes) {
            EXPECT_TRUE(near(centreOf(image), c.expected));
        }
    }
}

TEST_F(FileIconCacheTest, BundleIsDrawnFromTheEntryNearestEachSize)
{
    const QString bundle =
        makeAppBundle(apps, QStringLiteral("Sizes"), Qt::red, QStringLiteral("AppIcon"), std::nullopt);
    writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), icnsFile(multiSizeEntries));
    // 26.4 points stay below 32 pixels at ratio 1, so the green entry serves. At ratio 2 they are
    // 52.8 pixels, past 32, and the next entry is 128 (cyan).
    EXPECT_TRUE(near(centreOf(cache.roundedTile(bundle, 26.4, 1).toImage()), Qt::green));
    EXPECT_TRUE(near(centreOf(cache.roundedTile(bundle, 26.4, 2).toImage()), Qt::cyan));
    // 56 points at ratio 2 are 112 pixels, which 128 covers; the 180 pixels below need the 256
    // entry (blue).
    EXPECT_TRUE(near(centreOf(cache.pixmap(bundle, 56, 2).toImage()), Qt::cyan));
    EXPECT_TRUE(near(centreOf(cache.icon(bundle).pixmap(QSize(180, 180), 1.0).toImage()), Qt::blue));
}

TEST_F(FileIconCacheTest, MemoryStaysWithinItsBoundDroppingTheLeastRecentlyDrawn)
{
    const QString bundle = makeAppBundle(apps, QStringLiteral("Big"), Qt::red, QStringLiteral("AppIcon"), std::nullopt);
    writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), icnsFile(multiSizeEntries));
    // Each of these holds 4 MB; together they are more than the bound.
    constexpr int first = 1000;
    const qint64 each = qint64(first) * first * 4;
    // The division rounds down, so one image more would already pass the bound; the sizes also
    // grow with each step. Something has to be dropped before the loop ends.
    const int count = int(FileIconCache::memoryBound / each) + 4;
    const qint64 firstKey = cache.image(bundle, first).cacheKey();
    qint64 lastKey = 0;
    for (int i = 1; i < count; ++i) {
        lastKey = cache.image(bundle, first + i).cacheKey();
        // Checked after each image, since the bound has to hold all along and not just at the end.
        ASSERT_LE(cache.memoryCost(), FileIconCache::memoryBound);
    }
    // Still more than half full: making room drops some images, not the whole content.
    EXPECT_GT(cache.memoryCost(), FileIconCache::memoryBound / 2);
    // Asked before the first size, because decoding that one again needs room and could push
    // others out.
    EXPECT_EQ(cache.image(bundle, first + count - 1).cacheKey(), lastKey);
    EXPECT_NE(cache.image(bundle, first).cacheKey(), firstKey);
    cache.clear();
    EXPECT_EQ(cache.memoryCost(), 0);
}

// The one thumbnail on disk; empty while there is none or more than one.
QString onlyThumbnail()
{
    // A directory that does not exist yet lists as empty, so this can be polled before the first
    // thumbnail is written.
    const QStringList files = QDir(FileIconCache::diskCacheDirectory()).entryList(QDir::Files);
    return files.size() == 1 ? FileIconCache::diskCacheDirectory() + u'/' + files.first() : QString();
}

TEST_F(FileIconCacheTest, DecodedSizesAreKeptOnDiskUntilTheirSourceChanges)
{
    const QString bundle =
        makeAppBundle(apps, QStringLiteral("Kept"), Qt::red, QStringLiteral("AppIcon"), QStringLiteral("AppIcon.icns"));
    // The test overwrites files in this directory, so it stops here unless the directory lies in
    // the temporary home.
    ASSERT_TRUE(FileIconCache::diskCacheDirectory().startsWith(home.path()));
    EXPECT_TRUE(near(centreOf(cache.image(bundle, 48)), Qt::red));
    // Written after the paint, on the event loop's next turn.
    ASSERT_TRUE(waitUntil([] { return !onlyThumbnail().isEmpty(); }));
    const QString thumbnail = onlyThumbnail();

    // A later run reads the thumbnail instead of the icon file: its pixels, which end the file, painted over
    // stay what they say.
    QByteArray bytes = readFile(thumbnail);
    // 48 by 48 pixels of four bytes are 9216 bytes. The file has to be longer, or the loop below
    // would start before its beginning.
    const qsizetype pixelBytes = 48 * 48 * 4;
    ASSERT_GT(bytes.size(), pixelBytes);
    const QRgb yellow = qRgba(255, 255, 0, 255);
    for (qsizetype at = bytes.size() - pixelBytes; at < bytes.size(); at += 4)
        std::memcpy(bytes.data() + at, &yellow, 4);
    ASSERT_TRUE(writeFile(thumbnail, bytes));
    // Clearing empties the memory and leaves the disk alone, so yellow can come from nowhere but
    // the altered thumbnail.
    cache.clear();
    EXPECT_TRUE(near(centreOf(cache.image(bundle, 48)), Qt::yellow));

    // Cut short, it does not count.
    ASSERT_TRUE(writeFile(thumbnail, bytes.left(bytes.size() - 4)));
    cache.clear();
    EXPECT_TRUE(near(centreOf(cache.image(bundle, 48)), Qt::red));

    // A new icon file is another state of the source: the thumbnail no longer counts and is written anew.
    writeFile(bundle + QStringLiteral("/Contents/Resources/AppIcon.icns"), solidImage(Qt::blue, 128, "ICNS"));
    cache.clear();
    EXPECT_TRUE(near(centreOf(cache.image(bundle, 48)), Qt::blue));
    cache.writePendingThumbnails();
    cache.clear();
    // Changes the Resources directory but not the icon file, which must not cost the thumbnail its
    // validity.
    writeFile(bundle + QStringLiteral("/Contents/Resources/Unrelated"), "x");
    EXPECT_TRUE(near(centreOf(cache.image(bundle, 48)), Qt::blue));
    // The same path as at the start: the new icon's thumbnail took the place of the old one
    // instead of being added beside it.
    EXPECT_EQ(onlyThumbnail(), thumbnail);
}

TEST_F(FileIconCacheTest, PrefetchDecodesTheBundlesOfAGridSideBySide)
{
    const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::cyan, Qt::magenta, Qt::yellow};
    QStringList paths;
    for (const QColor& colour : colours) {
        // QColor::name() gives "#ff0000" for red; without its first character it serves as the
        // bundle's name, different for each colour.
        paths.append(makeAppBundle(apps, colour.name().mid(1), colour, QStringLiteral("AppIcon"),
                                   QStringLiteral("AppIcon.icns")));
    }
    writeFile(home.filePath(QStringLiteral("notes.txt")), "text");
    const qint64 tileBytes = 53 * 53 * 4;
    // Other paths are left to the paint; the same bundle twice is decoded once.
    const QStringList asked = paths + QStringList{home.filePath(QStringLiteral("notes.txt")),
                                                  apps + QStringLiteral("/Gone.app"), paths.first() + u'/'};

    // Drawn at once: each drawing takes its decode, waited for or done in place.
    cache.prefetch(asked, 53);
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const QImage image = cache.image(paths[i], 53);
        EXPECT_EQ(image.size(), QSize(53, 53)) << i;
        EXPECT_TRUE(near(centreOf(image), colours[i])) << i;
    }
    // Exactly six tiles of 11236 bytes, 67416 in all. The text file, the absent bundle and the
    // repeated path add nothing.
    EXPECT_EQ(cache.memoryCost(), qint64(std::size(colours)) * tileBytes);
    cache.writePendingThumbnails();
    EXPECT_EQ(QDir(FileIconCache::diskCacheDirectory()).entryList(QDir::Files).size(), paths.size());

    // Never drawn: the finished decodes go into the bounded cache rather than piling up beside it.
    cache.clear();
    // With the thumbnails gone as well as the memory, the second prefetch has to decode the icon
    // files again.
    QDir(FileIconCache::diskCacheDirectory()).removeRecursively();
    cache.prefetch(asked, 53);
    EXPECT_TRUE(waitUntil([&] {
        // Asks for nothing new; repeated until the decodes that have finished meanwhile are all
        // counted in the cache.
        cache.prefetch({}, 53);
        return cache.memoryCost() == qint64(std::size(colours)) * tileBytes;
    }));
    EXPECT_TRUE(near(centreOf(cache.image(paths[2], 53)), Qt::blue));
}

TEST_F(FileIconCacheTest, PrefetchedIconsGiveWayToChangesAndClearing)
{
    const QString changed = makeAppBundle(apps, QStringLiteral("Changed"), Qt::red, QStringLiteral("AppIcon"),
                                          QStringLiteral("AppIcon.icns"));
    const QString other = makeAppBundle(apps, QStringLiteral("Other"), Qt::green, QStringLiteral("AppIcon"),
                                        QStringLiteral("AppIcon.icns"));

    // The icon file is replaced between the prefetch and the paint: the paint shows the new one, at its size.
    cache.prefetch({changed, other}, 40);
    // The decode of the red icon may be finished or still running at this point; blue is expected
    // either way.
    writeFile(changed + QStringLiteral("/Contents/Resources/AppIcon.icns"), solidImage(Qt::blue, 256, "ICNS"));
    const QImage redrawn = cache.image(changed, 40);
    EXPECT_EQ(redrawn.size(), QSize(40, 40));
    EXPECT_TRUE(near(centreOf(redrawn), Qt::blue));
    EXPECT_TRUE(near(centreOf(cache.image(other, 40)), Qt::green));

    // Cleared while decoding, or with another source of pictures handed over: nothing of the old one is drawn.
    cache.prefetch({changed, other}, 32);
    cache.setFileIcons(nullptr);
    const QImage generic = FileIconCache::renderIcon(FileIconCache::genericApplicationIcon(), 32);
    EXPECT_EQ(cache.image(changed, 32), generic);
    // The source has to be back before the second half, which expects a bundle's own icon again:
    // blue, as the file was replaced above.
    useSystemFileIcons();
    cache.prefetch({changed, other}, 32);
    cache.clear();
    EXPECT_TRUE(near(centreOf(cache.image(changed, 32)), Qt::blue));
}

TEST(GenericApplicationIconTest, IsSharpAtEverySize)
{
    // Guards against a small glyph scaled up: its edges would spread over many pixels.
    for (const int pixels : {16, 48, 112, 256, 700}) {
        SCOPED_TRACE(pixels);
        const QImage image = FileIconCache::renderIcon(FileIconCache::genericApplicationIcon(), pixels);
        ASSERT_EQ(image.size(), QSize(pixels, pixels));
        int softPixels = 0;
        int opaquePixels = 0;
        const int y = pixels / 2;
        for (int x = 0; x < pixels; ++x) {
            const int alpha = image.pixelColor(x, y).alpha();
            // Partly transparent pixels are counted across the whole row, so both edges share the
            // limit of 6. At 700 pixels a 32-pixel glyph would be enlarged about 22 times, and its
            // edges with it.
            softPixels += alpha > 16 && alpha < 240 ? 1 : 0;
            opaquePixels += alpha >= 240 ? 1 : 0;
        }
        // An empty or very thin picture has hardly any soft pixels either; more than half the row
        // has to be opaque for the next check to mean something.
        EXPECT_GT(opaquePixels, pixels / 2);
        EXPECT_LE(softPixels, 6) << "edges spread over " << softPixels << " pixels";
    }
}

} // namespace
