// Desktop applications kept as folder items (their desktop entry's file) are drawn with the icon their entry
// names, everywhere an item's icon is drawn.
#include "AppearanceFixtures.h"
#include "support/ScopedVariable.h"
#include "support/TempHome.h"
#include "ui/appearance/DockIconPainter.h"
#include "ui/appearance/FileIconCache.h"
#include "ui/editor/FolderItemGridCell.h"
#include "ui/window/SidebarFolderThumbnail.h"

#include <QDir>
#include <QPainter>

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace AppearanceFixtures;

namespace {

// The theme's small size and its large one differ in colour, so a picture shows which one was drawn.
const QColor smallThemeColour(0x80, 0x00, 0x00);
const QColor largeThemeColour(0x00, 0xA0, 0x40);

QColor centreOf(const QImage& image)
{
    return image.pixelColor(image.width() / 2, image.height() / 2);
}

int pixelsNear(const QImage& image, const QColor& colour)
{
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x)
            count += near(image.pixelColor(x, y), colour, 8) ? 1 : 0;
    }
    return count;
}

class DesktopEntryIconsTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        useSystemFileIcons();
        // An icon theme of the test's own, under the data directories the desktop searches.
        const QString theme = data + QStringLiteral("/icons/hicolor");
        writeFile(theme + QStringLiteral("/index.theme"),
                  "[Icon Theme]\nName=Hicolor\nDirectories=48x48/apps,256x256/apps\n"
                  "[48x48/apps]\nSize=48\nType=Fixed\n"
                  "[256x256/apps]\nSize=256\nType=Fixed\n");
        writeFile(theme + QStringLiteral("/48x48/apps/") + themeIcon + QStringLiteral(".png"),
                  solidImage(smallThemeColour, 48, "PNG"));
        writeFile(theme + QStringLiteral("/256x256/apps/") + themeIcon + QStringLiteral(".png"),
                  solidImage(largeThemeColour, 256, "PNG"));
    }
    void TearDown() override { FileIconCache::shared().clear(); }

    // A desktop entry under $XDG_DATA_HOME/applications with the given Icon= line (none when empty).
    QString entry(const QString& name, const QByteArray& iconLine)
    {
        const QString path =
            home.filePath(QStringLiteral(".local/share/applications/") + name + QStringLiteral(".desktop"));
        QByteArray text = "[Desktop Entry]\nType=Application\nName=" + name.toUtf8() + "\nExec=true\n";
        if (!iconLine.isEmpty())
            text += iconLine + '\n';
        writeFile(path, text);
        return path;
    }

    FileIconCache& cache = FileIconCache::shared();
    TempHome home;
    QString data = home.filePath(QStringLiteral("share"));
    ScopedVariable dataDirectories{"XDG_DATA_DIRS", data};
    // Unique in the process: Qt remembers theme lookups by name.
    QString themeIcon = QStringLiteral("org.example.Theme%1")
                            .arg(QString::fromLatin1(::testing::UnitTest::GetInstance()->current_test_info()->name()));
};

TEST_F(DesktopEntryIconsTest, EntryIconIsTheThemeIconAtItsSharpestSizeOrItsImageFile)
{
    const QString png = home.filePath(QStringLiteral("opt/viewer.png"));
    writeFile(png, solidImage(Qt::blue, 300, "PNG"));
    const QString svg = home.filePath(QStringLiteral("opt/drawing.svg"));
    writeFile(svg, "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"16\" height=\"16\">"
                   "<rect width=\"16\" height=\"16\" fill=\"#ff00ff\"/></svg>");
    const QString fifo = home.filePath(QStringLiteral("opt/pipe.png"));
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    const QImage generic = FileIconCache::renderIcon(FileIconCache::genericApplicationIcon(), 112);
    struct Case
    {
        const char* label;
        QByteArray iconLine;
        std::optional<QColor> colour; // nothing: the generic application icon
    };
    const Case cases[] = {
        {"theme name", "Icon=" + themeIcon.toUtf8(), largeThemeColour},
        {"image file", "Icon=" + png.toUtf8(), QColor(Qt::blue)},
        // Drawn from its outline at the size asked for, not from its own 16 pixels.
        {"vector image file", "Icon=" + svg.toUtf8(), QColor(Qt::magenta)},
        {"no icon", {}, std::nullopt},
        {"unknown name", "Icon=org.example.NoSuchIcon", std::nullopt},
        {"image file gone", "Icon=" + home.filePath(QStringLiteral("opt/gone.png")).toUtf8(), std::nullopt},
        // Guards against waiting for ever on a read of a pipe named as the icon.
        {"image file is a pipe", "Icon=" + fifo.toUtf8(), std::nullopt},
    };
    int number = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path = entry(QStringLiteral("org.example.App%1").arg(++number), c.iconLine);
        const QImage image = cache.image(path, 112);
        ASSERT_EQ(image.size(), QSize(112, 112));
        if (c.colour) {
            EXPECT_TRUE(near(centreOf(image), *c.colour)) << centreOf(image).name().toStdString();
            EXPECT_TRUE(near(image.pixelColor(1, 1), *c.colour));
        } else {
            EXPECT_EQ(image, generic);
        }
    }
}

// Guards against dropping an item, or drawing an empty cell, when the application it stands for is gone.
TEST_F(DesktopEntryIconsTest, EntryThatHasGoneIsDrawnMissingAndOneThatChangesIsReadAgain)
{
    const QString path = entry(QStringLiteral("org.example.Gone"), "Icon=" + themeIcon.toUtf8());
    EXPECT_TRUE(near(centreOf(cache.image(path, 64)), largeThemeColour));

    QFile::remove(path);
    const QImage missing = cache.image(home.filePath(QStringLiteral("nothing here")), 64);
    const QImage gone = cache.image(path, 64);
    EXPECT_EQ(gone, missing);
    EXPECT_EQ(pixelsNear(gone, largeThemeColour), 0);
    EXPECT_NE(gone, FileIconCache::renderIcon(FileIconCache::genericApplicationIcon(), 64));

    // Its program removed: the entry no longer stands for an application.
    entry(QStringLiteral("org.example.Gone"), "TryExec=/nonexistent/program\nIcon=" + themeIcon.toUtf8());
    EXPECT_EQ(cache.image(path, 64), missing);

    const QString png = home.filePath(QStringLiteral("opt/new.png"));
    writeFile(png, solidImage(Qt::blue, 64, "PNG"));
    entry(QStringLiteral("org.example.Gone"), "Icon=" + png.toUtf8());
    EXPECT_TRUE(near(centreOf(cache.image(path, 64)), Qt::blue));
}

TEST_F(DesktopEntryIconsTest, PreviewThumbnailAndGridCellShowTheThemeIcon)
{
    const QString path = entry(QStringLiteral("org.example.Shown"), "Icon=" + themeIcon.toUtf8());
    const DockFolder folder = folderWithItems({path});

    // The editor's preview: 180 points, two columns for one item, 108-pixel tiles at a ratio of 2.
    const QImage preview =
        DockIconPainter::render(DockIconAppearance::fromFolder(folder), 180, 2, ColorScheme::Light, false);
    const DockIconGeometry grid = DockIconGeometry::forIcon(180, 2);
    EXPECT_TRUE(near(pixelAt(preview, grid.cells[0].center().x(), grid.cells[0].center().y()), largeThemeColour));

    // The sidebar's thumbnail: its 41-pixel tiles come from the theme's 48-pixel size, the nearest one as big.
    QImage thumbnail(QSize(36 * 4, 36 * 4), QImage::Format_ARGB32_Premultiplied);
    thumbnail.setDevicePixelRatio(4);
    thumbnail.fill(Qt::transparent);
    {
        QPainter painter(&thumbnail);
        SidebarFolderThumbnail::paint(painter, QRectF(0, 0, 36, 36), 8, DockIconAppearance::fromFolder(folder), false,
                                      ColorScheme::Light);
    }
    const QRectF icon = SidebarThumbnailGeometry::forThumbnail(36, 8, 2).iconRects[0];
    EXPECT_TRUE(near(pixelAt(thumbnail, icon.center().x(), icon.center().y()), smallThemeColour));

    // The items grid's cell: the icon fills 56 × 56 points in the theme's colour, from its large size.
    FolderItemGridCell cell;
    cell.setItem(folder.items.first());
    cell.resize(cell.sizeHint());
    const QImage drawn = cell.grab().toImage();
    const int iconPixels = int(FolderItemGridCell::iconSize * FolderItemGridCell::iconSize);
    EXPECT_GT(pixelsNear(drawn, largeThemeColour), iconPixels * 3 / 4);
    EXPECT_EQ(pixelsNear(drawn, smallThemeColour), 0);
}

} // namespace
