/*
 * Runs the gallery program as a process of its own and checks the PNG pictures it writes. One run
 * before the first test fills a directory in a temporary home, and the tests then read pictures
 * from it by name, each in a light and a dark version. If that run did not end well, each test
 * stops before its body. The comparison with the program's own window starts the gallery again,
 * once per scheme, in another mode.
 */
#include "AppearanceFixtures.h"
#include "support/TempHome.h"

#include <QDir>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>

#include <algorithm>
#include <gtest/gtest.h>

using namespace AppearanceFixtures;

namespace {

// Endings of the picture names: "buttons" is looked up as buttons-light.png and buttons-dark.png.
const QStringList schemes{QStringLiteral("-light.png"), QStringLiteral("-dark.png")};

// The environment of a machine without a display: the gallery has to choose its platform itself.
QProcessEnvironment withoutDisplay()
{
    // A copy of this process's environment, so removing variables affects the gallery alone and
    // not the tests.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"QT_QPA_PLATFORM", "DISPLAY", "WAYLAND_DISPLAY"})
        environment.remove(QString::fromLatin1(name));
    return environment;
}

struct GalleryRun
{
    bool finished = false;
    // -1 also stands for a crash, so that it is never taken for a successful exit.
    int exitCode = -1;
    QString errors;
};

GalleryRun runGallery(const QStringList& arguments)
{
    QProcess gallery;
    gallery.setProcessEnvironment(withoutDisplay());
    gallery.start(QStringLiteral(OVC_GALLERY_PATH), arguments);
    GalleryRun run;
    // False after two minutes without an end, and also when the program could not be started.
    run.finished = gallery.waitForFinished(120000);
    // exitCode() means something only after a normal exit. A run that timed out can still read as
    // 0 here, so callers check finished first.
    run.exitCode = gallery.exitStatus() == QProcess::NormalExit ? gallery.exitCode() : -1;
    run.errors = QString::fromLocal8Bit(gallery.readAllStandardError());
    return run;
}

// The gallery runs once for all the checks below; its pictures stay until the tests end.
class GalleryTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        // Held by pointer so that the directory exists from here until the suite is torn down,
        // while each test gets a fixture object of its own.
        home = new TempHome;
        output = new QString(home->filePath(QStringLiteral("gallery")));
        const GalleryRun run = runGallery({*output});
        finished = run.finished;
        exitCode = run.exitCode;
        errors = new QString(run.errors);
    }

    static void TearDownTestSuite()
    {
        delete errors;
        delete output;
        delete home;
    }

    void SetUp() override
    {
        // A fatal failure in SetUp() keeps the test's body from running, so a failed gallery run
        // is reported as such and not as a row of missing pictures.
        ASSERT_TRUE(finished);
        ASSERT_EQ(exitCode, 0) << errors->toStdString();
    }

    // An absent or unreadable file gives a null image and no error, so tests check for null before
    // they compare.
    static QImage picture(const QString& name) { return QImage(QDir(*output).filePath(name)); }

    static inline TempHome* home = nullptr;
    static inline QString* output = nullptr;
    static inline QString* errors = nullptr;
    static inline bool finished = false;
    static inline int exitCode = -1;
};

TEST_F(GalleryTest, WritesEveryStateInBothSchemes)
{

    const QStringList files = QDir(*output).entryList({QStringLiteral("*.png")}, QDir::Files, QDir::Name);
    for (const char* name : {"preview-no-items",
                             "preview-3-items-2x2",
                             "preview-5-items-3x3",
                             "preview-20-items-4-columns",
                             "preview-symbol",
                             "preview-custom-image",
                             "preview-bad-image-bytes",
                             "preview-unparsable-colour",
                             "thumbnail-locked",
                             "status-not-in-dock",
                             "status-in-dock",
                             "status-locked",
                             "pickers-defaults",
                             "pickers-palette-symbol",
                             "pickers-custom-colour-image",
                             "pickers-locked",
                             "buttons",
                             "tool-buttons",
                             "generic-app-icon",
                             "dialog-file-fallback",
                             "dialog-colour-fallback",
                             "window-folder-with-items",
                             "window-error-alert",
                             "window-remove-folder-confirmation",
                             "window-reset-confirmation",
                             "window-sidebar-menu",
                             "window-folder-menu",
                             "window-minimum-size"}) {
        for (const QString& scheme : schemes) {
            const QString file = QString::fromLatin1(name) + scheme;
            EXPECT_TRUE(files.contains(file)) << file.toStdString();
        }
    }
    // Goes through everything the gallery wrote, including pictures not named above: each has to
    // be a readable image.
    for (const QString& file : files)
        EXPECT_FALSE(picture(file).isNull()) << file.toStdString();
}

// Guards against a gallery that draws the window otherwise than the program does (a palette or style of its
// own): the program's start-up, with the platform's palette of each scheme, gives the gallery's pixels.
TEST_F(GalleryTest, DrawsTheWindowAsTheProgramDoes)
{
    for (const char* scheme : {"light", "dark"}) {
        SCOPED_TRACE(scheme);
        // Written beside the gallery's directory, not into it, so the listing of the gallery's
        // pictures stays the same whatever the order of the tests.
        const QString program = home->filePath(QStringLiteral("program-%1.png").arg(QString::fromLatin1(scheme)));
        const GalleryRun run = runGallery({QStringLiteral("--as-program"), QString::fromLatin1(scheme), program});
        ASSERT_TRUE(run.finished);
        ASSERT_EQ(run.exitCode, 0) << run.errors.toStdString();
        const QImage live(program);
        const QImage gallery =
            picture(QStringLiteral("window-folder-with-items-%1.png").arg(QString::fromLatin1(scheme)));
        ASSERT_FALSE(live.isNull());
        ASSERT_FALSE(gallery.isNull());
        // No tolerance: a single differing pixel means that the two ways of drawing have parted.
        EXPECT_EQ(largestDifference(live, gallery), 0);
    }
}

// The card and the Dock button in the look of this system and in the glass of macOS 26, which differ.
TEST_F(GalleryTest, DrawsTheCardInBothLooks)
{
    for (const QString& scheme : schemes) {
        const QImage classic = picture("card-and-dock-button" + scheme);
        const QImage glass = picture("card-and-dock-button-glass" + scheme);
        // A null image is unequal to a real one, so without these checks a missing picture would
        // pass as a different look.
        ASSERT_FALSE(classic.isNull());
        ASSERT_FALSE(glass.isNull());
        EXPECT_NE(classic, glass) << scheme.toStdString();
    }
}

// Guards against fades that start from a picture never shown.
TEST_F(GalleryTest, EveryTransitionStartsFromTheOldLook)
{
    for (const char* transition : {"symbol-to-image", "image-to-symbol", "symbol-to-folder-glyph"}) {
        for (const QString& scheme : schemes) {
            const QString name = QStringLiteral("transition-") + QString::fromLatin1(transition);
            SCOPED_TRACE((name + scheme).toStdString());
            const QImage before = picture(name + QStringLiteral("-before") + scheme);
            ASSERT_FALSE(before.isNull());
            // A difference of up to 2 is allowed for rounding when the first frame is blended.
            EXPECT_LE(largestDifference(picture(name + QStringLiteral("-first-frame") + scheme), before), 2);
            // The end has to differ clearly from the start; otherwise a transition that changes
            // nothing would pass the check above.
            EXPECT_GT(largestDifference(picture(name + QStringLiteral("-after") + scheme), before), 32);
        }
    }
}

// Guards against a custom image that is stretched or fitted instead of covering the tile.
TEST_F(GalleryTest, WideCustomImageCoversTheTileCroppedToItsMiddle)
{
    // The colour expected at the middle of the wide image, and so everywhere the tile is probed.
    const QColor middle(0x30, 0xB0, 0x50);
    for (const QString& scheme : schemes) {
        SCOPED_TRACE(scheme.toStdString());
        const QImage image = picture(QStringLiteral("preview-custom-image-2x1") + scheme);
        ASSERT_FALSE(image.isNull());
        // The 180-point icon sits in the middle of the picture, drawn at twice the resolution.
        const QPointF centre(image.width() / 2.0, image.height() / 2.0);
        // The icon reaches 90 points from its centre, 180 pixels; probing at 84 points, 168
        // pixels, stays just inside its edge. A 2:1 image fitted into the tile would reach only 90
        // pixels up and down and miss the upper and lower probes; a stretched one would bring its
        // sides to the left and right ones.
        const qreal reach = 84 * 2;
        for (const QPointF offset :
             {QPointF(0, 0), QPointF(-reach, 0), QPointF(reach, 0), QPointF(0, -reach), QPointF(0, reach)}) {
            const QPoint at = (centre + offset).toPoint();
            EXPECT_TRUE(near(image.pixelColor(at), middle, 6)) << at.x() << "," << at.y();
        }
    }
}

} // namespace
