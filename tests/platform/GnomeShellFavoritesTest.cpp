/*
 * Pins and unpins a launcher among the GNOME Shell favourites, then checks the list through the
 * object under test, a second object on the same keyfile and the raw file. The fixture gives each
 * test its own temporary HOME and skips where the shell's schema is missing.
 */
#include "platform/GnomeShellFavorites.h"

#include "support/TempHome.h"

#include <gtest/gtest.h>

namespace {

const DockItem ours{.bundlePath = QStringLiteral("/home/u/Applications/Orvane/Work.app"),
                    .launcherPath = QStringLiteral("/home/u/.local/share/applications/qv.Orvane.folder.x.desktop"),
                    .launcherID = QStringLiteral("qv.Orvane.folder.x.desktop")};

// The shell's settings in GLib's keyfile format, in the temporary HOME where GSETTINGS_BACKEND=keyfile
// would keep them.
class GnomeShellFavoritesTest : public ::testing::Test
{
protected:
    // A skip here keeps the test body from running.
    void SetUp() override
    {
        if (!favorites.isPresent())
            GTEST_SKIP() << "the org.gnome.shell settings schema is not installed";
    }

    // The order matters: the keyfile path comes from home, and favorites is built from that path.
    TempHome home;
    const QString keyfile = home.filePath(QStringLiteral(".config/glib-2.0/settings/keyfile"));
    GnomeShellFavorites favorites{keyfile};
};

TEST_F(GnomeShellFavoritesTest, AddsOnceAtTheEndAndRemovesOnlyItsOwnID)
{
    ASSERT_TRUE(writeFile(keyfile, "[org/gnome/shell]\nfavorite-apps=['org.gnome.Nautilus.desktop', "
                                   "'firefox-esr.desktop']\n"));
    const QStringList others{QStringLiteral("org.gnome.Nautilus.desktop"), QStringLiteral("firefox-esr.desktop")};
    ASSERT_EQ(favorites.favorites(), others);

    EXPECT_EQ(favorites.pin(ours), DockPinning::Pinned);
    EXPECT_EQ(favorites.pin(ours), DockPinning::Pinned);
    EXPECT_EQ(favorites.favorites(), others + QStringList{ours.launcherID});
    // Written where the shell reads it, not only in this process.
    EXPECT_EQ(GnomeShellFavorites(keyfile).favorites(), others + QStringList{ours.launcherID});
    EXPECT_TRUE(readFile(keyfile).contains(ours.launcherID.toUtf8()));

    favorites.unpin(ours);
    EXPECT_EQ(GnomeShellFavorites(keyfile).favorites(), others);
    // The second unpin finds nothing to remove and must leave the file byte for byte as it was.
    const QByteArray without = readFile(keyfile);
    favorites.unpin(ours);
    EXPECT_EQ(readFile(keyfile), without);
}

TEST_F(GnomeShellFavoritesTest, StartsFromTheShellsDefaultsAndNeedsALauncherID)
{
    // No keyfile was written, so this is the schema's list. The first pin must carry it over, not
    // store the new entry alone.
    const QStringList defaults = favorites.favorites();
    EXPECT_EQ(favorites.pin({.bundlePath = ours.bundlePath, .launcherPath = {}, .launcherID = {}}),
              DockPinning::NoDock);
    EXPECT_EQ(favorites.pin(ours), DockPinning::Pinned);
    EXPECT_EQ(favorites.favorites(), defaults + QStringList{ours.launcherID});
}

} // namespace
