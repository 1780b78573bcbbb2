/*
 * Runs the store against real desktop entries, icon files, a Plank launchers directory and a GNOME
 * Shell keyfile, then reads back from disk what installing, renaming, rebuilding, deleting and
 * resetting left there. SetUp plants another application's launcher before a test calls makeStore,
 * so each test starts with something that must survive. A folder's launcher is found by an
 * identifier derived from its id, which ties the store's work to the paths the checks compute. The
 * removal cases share one parameterised body, and the last two tests cover a desktop without a
 * dock and a launcher that cannot be written.
 */
#include "DockAppFixture.h"
#include "model/Uuid.h"
#include "platform/DesktopEntryLaunchers.h"
#include "platform/GnomeShellFavorites.h"
#include "platform/PlankDock.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

// A launcher the user keeps in Plank and in the shell's favourites, which the program never touches.
const QString othersID = QStringLiteral("org.example.Other");

// The value of a key in a desktop entry, as written.
QString entryValue(const QString& path, const QString& key)
{
    // The first matching line wins, whatever group of the entry it stands in.
    for (const QString& line : QString::fromUtf8(readFile(path)).split(u'\n')) {
        // The equals sign is part of the match, so asking for Name does not pick up a line such as
        // Name[de]=Arbeit.
        if (line.startsWith(key + u'='))
            return line.mid(key.size() + 1);
    }
    // A null string compares equal to an empty one, so a missing key and a key without a value
    // look the same to the callers.
    return {};
}

// On this desktop: Plank used before (its launchers directory) and GNOME Shell's favourites, both with a
// launcher of another application; the folder's icon drawn as text that names what was drawn.
class DockAppLauncherTest : public DockAppFixture
{
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no test runs against half a
    // desktop.
    void SetUp() override
    {
        m_docks = DockKind::Desktop;
        // The bytes spell out what was drawn, so a test can tell from an icon file which state of
        // the folder reached the renderer. A folder without a column count is drawn as "in 0
        // columns".
        m_renderIcon = [](const DockFolder& folder, int pixels) {
            return QStringLiteral("icon of %1 at %2 in %3 columns")
                .arg(folder.name)
                .arg(pixels)
                .arg(folder.gridColumns.value_or(0))
                .toUtf8();
        };
        const QString other = launchers.launcherPath(othersID);
        ASSERT_TRUE(writeFile(
            other, "[Desktop Entry]\nType=Application\nName=Other\nExec=true\nIcon=" + othersID.toUtf8() + "\n"));
        ASSERT_TRUE(writeFile(DesktopEntryLaunchers::iconPath(othersID, 48), "other's icon"));
        // Plank's item names its launcher by file URI, while the shell's list below names it by
        // desktop file name, so the two need separate readers.
        ASSERT_TRUE(writeFile(plank.launchersDirectory() + u'/' + othersID + QStringLiteral(".dockitem"),
                              "[PlankDockItemPreferences]\nLauncher=" + uri(other).toUtf8() + "\n"));
        ASSERT_TRUE(writeFile(keyfile(), "[org/gnome/shell]\nfavorite-apps=['" + othersID.toUtf8() + ".desktop']\n"));
    }

    static QString keyfile()
    {
        // This is where GSettings' keyfile backend keeps its values below the user's configuration
        // directory.
        return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
               QStringLiteral("/glib-2.0/settings/keyfile");
    }
    static QString uri(const QString& path) { return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded); }
    static QString identifier(const DockFolder& folder) { return identifier(folder.id); }
    // Built from the id alone, so a rename leaves the identifier, and with it the launcher and
    // icon paths, as they were.
    static QString identifier(const QUuid& folderID) { return DockAppEngine::dockAppBundleIdentifier(folderID); }

    // The launcher files Plank keeps, and the shell's favourites.
    QStringList plankLaunchers() const
    {
        QStringList files;
        // Plank hands back URIs; they are turned into local paths so they can be compared with
        // launcherPath().
        for (const QString& kept : plank.persistentApplications())
            files.append(QUrl(kept).toLocalFile());
        return files;
    }
    QStringList favorites() const { return GnomeShellFavorites(keyfile()).favorites(); }
    // Guards the checks on the favourites: where the shell is not present they are skipped and do
    // not fail.
    bool shellIsThere() const { return GnomeShellFavorites(keyfile()).isPresent(); }

    // Whether nothing of the folder's launcher is left anywhere, and everything of the other one is.
    ::testing::AssertionResult onlyTheOtherLauncherIsLeft(const DockFolder& folder) const
    {
        // Stops at the first leftover and names it, so the failure message says which place was
        // not cleaned.
        const QString id = identifier(folder);
        if (QFileInfo::exists(launchers.launcherPath(id)))
            return ::testing::AssertionFailure() << "the desktop entry is still there";
        for (const int pixels : launchers.iconSizes()) {
            if (QFileInfo::exists(DesktopEntryLaunchers::iconPath(id, pixels)))
                return ::testing::AssertionFailure() << "the " << pixels << " pixel icon is still there";
        }
        // The whole list is compared, so a second copy of the other launcher fails here just as a
        // leftover of the folder does.
        if (plankLaunchers() != QStringList{launchers.launcherPath(othersID)})
            return ::testing::AssertionFailure() << "Plank keeps " << plankLaunchers().join(u' ').toStdString();
        if (shellIsThere() && favorites() != QStringList{othersID + QStringLiteral(".desktop")})
            return ::testing::AssertionFailure() << "the favourites are " << favorites().join(u' ').toStdString();
        // The other application's icon is compared by content, its desktop entry by existence.
        if (readFile(DesktopEntryLaunchers::iconPath(othersID, 48)) != "other's icon" ||
            !QFileInfo::exists(launchers.launcherPath(othersID)))
            return ::testing::AssertionFailure() << "the other application's launcher was touched";
        return ::testing::AssertionSuccess();
    }

    // The base fixture cannot see these two objects. They serve the tests for working out paths
    // and for reading back what the store left on disk.
    DesktopEntryLaunchers launchers;
    PlankDock plank{QStringLiteral("ovc-tests-without-a-bus")};
};

TEST_F(DockAppLauncherTest, ShowInDockWritesTheLauncherAndPinsItOnceWhateverTheName)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Work"));
    // Can be worked out before the install because it depends on the id, and it stays valid
    // through the rename below.
    const QString entry = launchers.launcherPath(identifier(folder));

    install(folder);

    ASSERT_EQ(store.errorMessage(), QString());
    EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), QStringLiteral("Work"));
    EXPECT_EQ(
        entryValue(entry, QStringLiteral("Exec")),
        DesktopEntryLaunchers::execValue(dockAppsDirectory() + QStringLiteral("/Work.app/Contents/MacOS/Orvane")));
    EXPECT_EQ(entryValue(entry, QStringLiteral("StartupWMClass")), identifier(folder));
    for (const int pixels : launchers.iconSizes()) {
        EXPECT_EQ(readFile(DesktopEntryLaunchers::iconPath(identifier(folder), pixels)),
                  QStringLiteral("icon of Work at %1 in 0 columns").arg(pixels).toUtf8());
    }
    // The order counts: the new launcher comes after the one the user already had, which keeps its
    // place.
    EXPECT_EQ(plankLaunchers(), (QStringList{launchers.launcherPath(othersID), entry}));
    if (shellIsThere()) {
        EXPECT_EQ(favorites(), (QStringList{othersID + ".desktop", identifier(folder) + ".desktop"}));
    }
    EXPECT_EQ(store.dockPinningNote(folder.id), QString());

    // A new name is the same launcher, pointing at the bundle of the new name, and still pinned once.
    store.renameFolder(folder.id, QStringLiteral("Play"));
    const QString renamed = dockAppsDirectory() + QStringLiteral("/Play.app");
    // The new path alone does not show that the job has ended, so the launcher is read only after
    // the busy flag has cleared as well.
    ASSERT_TRUE(waitUntil([&] { return store.dockAppURLs(folder.id) == QStringList{renamed}; }));
    ASSERT_TRUE(waitUntil([&] { return !store.isDockAppBusy(folder.id); }, 20000));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Name")), QStringLiteral("Play"));
    EXPECT_EQ(entryValue(entry, QStringLiteral("Exec")),
              DesktopEntryLaunchers::execValue(renamed + QStringLiteral("/Contents/MacOS/Orvane")));
    EXPECT_EQ(plankLaunchers(), (QStringList{launchers.launcherPath(othersID), entry}));
    if (shellIsThere()) {
        EXPECT_EQ(favorites(), (QStringList{othersID + ".desktop", identifier(folder) + ".desktop"}));
    }

    // A rebuild draws the icon again.
    store.setGridColumns(3, folder.id);
    ASSERT_TRUE(waitUntil([&] { return !store.isDockAppBusy(folder.id); }, 20000));
    // One text proves two things: "Play" that the rename reached the renderer, "3 columns" that
    // the rebuild drew with the new count and did not keep the earlier "0 columns".
    EXPECT_EQ(readFile(DesktopEntryLaunchers::iconPath(identifier(folder), 256)), "icon of Play at 256 in 3 columns");
    EXPECT_EQ(store.errorMessage(), QString());
    EXPECT_TRUE(m_log->lines.isEmpty()) << m_log->lines.join(u'\n').toStdString();
}

// The ways a folder's launcher can lose its reason to exist: the folder is deleted, it is missing
// from the library at the next start, or the whole program is reset.
enum class Removal { DeleteFolder, OrphanAtStart, Reset };

// Takes WithParamInterface and not TestWithParam, because the fixture already brings in
// ::testing::Test and a second copy of that base would clash.
class DockAppLauncherRemovalTest : public DockAppLauncherTest, public ::testing::WithParamInterface<Removal>
{};

TEST_P(DockAppLauncherRemovalTest, TakesTheLauncherOutOfEveryDockAndLeavesTheOthers)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Gone"));
    install(folder);
    ASSERT_EQ(store.errorMessage(), QString());
    // Without this the test could pass on a launcher that was never pinned.
    ASSERT_TRUE(plankLaunchers().contains(launchers.launcherPath(identifier(folder))));
    // A launcher left behind by a folder that has gone, without its bundle; and one of a folder that is there.
    const QUuid stray = QUuid::createUuid();
    ASSERT_TRUE(writeFile(launchers.launcherPath(identifier(stray)), "[Desktop Entry]\nType=Application\n"));
    // This folder is in the library but was never installed; its entry is written by hand to show
    // that clean-up goes by the folder's id, not by whether a bundle exists.
    const DockFolder kept = store.addFolder();
    ASSERT_TRUE(writeFile(launchers.launcherPath(identifier(kept)), "[Desktop Entry]\nType=Application\n"));

    switch (GetParam()) {
    case Removal::DeleteFolder:
        store.deleteFolder(folder);
        break;
    case Removal::OrphanAtStart: {
        m_trackedFolderIDs.insert(folder.id);
        // The reference named store dangles from here on, so the checks after the switch look at
        // the disk and not at the store.
        m_store.reset();
        // Another program took the folder out of the library meanwhile.
        const QString library = m_home.filePath(QStringLiteral(".local/share/Orvane/Orvane.json"));
        QByteArray text = readFile(library);
        // If the id were not in the file, the replacement would change nothing and the folder
        // would still be known at the next start.
        ASSERT_TRUE(text.contains(uuidText(folder.id).toUtf8()));
        // Swapping one id for a fresh one keeps the file readable, so the load succeeds and the
        // installed launcher no longer belongs to a folder.
        text.replace(uuidText(folder.id).toUtf8(), uuidText(QUuid::createUuid()).toUtf8());
        ASSERT_TRUE(writeFile(library, text));
        makeStore();
        break;
    }
    case Removal::Reset:
        store.resetCompanion();
        break;
    }

    EXPECT_TRUE(onlyTheOtherLauncherIsLeft(folder));
    // The stray one goes with the next load's clean-up, which a deletion's own save brings only later.
    if (GetParam() != Removal::DeleteFolder) {
        EXPECT_FALSE(QFileInfo::exists(launchers.launcherPath(identifier(stray))));
    }
    // A reset takes every launcher of the program's; otherwise a folder that is there keeps its own.
    EXPECT_EQ(QFileInfo::exists(launchers.launcherPath(identifier(kept))), GetParam() != Removal::Reset);
}

INSTANTIATE_TEST_SUITE_P(Removals, DockAppLauncherRemovalTest,
                         ::testing::Values(Removal::DeleteFolder, Removal::OrphanAtStart, Removal::Reset),
                         [](const auto& info) {
                             // Reset leaves the switch and takes the return below it, so each path
                             // gives a name and the lambda's return type is the same throughout.
                             switch (info.param) {
                             case Removal::DeleteFolder:
                                 return "DeleteFolder";
                             case Removal::OrphanAtStart:
                                 return "OrphanAtStart";
                             case Removal::Reset:
                                 break;
                             }
                             return "Reset";
                         });

TEST_F(DockAppLauncherTest, WithoutADockTheMenuEntryIsTheResultAndTheStoreSaysSo)
{
    // Overrides the choice made in SetUp, and does so before makeStore.
    m_docks = DockKind::NoSupportedDock;
    // Plank was never used here.
    ASSERT_TRUE(QDir(plank.launchersDirectory()).removeRecursively());
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Menu Only"));
    // The note is the outcome of an install, so it is empty until one has run.
    EXPECT_EQ(store.dockPinningNote(folder.id), QString());

    install(folder);

    EXPECT_EQ(store.errorMessage(), QString());
    EXPECT_TRUE(QFileInfo::exists(launchers.launcherPath(identifier(folder))));
    EXPECT_EQ(store.dockPinningNote(folder.id),
              QStringLiteral("Not pinned: no dock found. It is in the applications menu."));
    // Lacking a dock is not a failure: the app is started all the same.
    EXPECT_TRUE(waitForRunning(folder.id));

    store.deleteFolder(folder);
    EXPECT_EQ(store.dockPinningNote(folder.id), QString());
}

TEST_F(DockAppLauncherTest, ALauncherThatCannotBeWrittenFailsTheInstallAndTheRebuildLogsIt)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Blocked"));
    // The directory is swapped for a plain file of the same name, so nothing can be created below
    // that path, not even by root, whom permission bits would not stop.
    const QString applications = QFileInfo(launchers.launcherPath(othersID)).absolutePath();
    ASSERT_TRUE(QDir(applications).removeRecursively());
    ASSERT_TRUE(writeFile(applications, "a file where the folder belongs"));

    install(folder);
    EXPECT_TRUE(store.errorMessage().startsWith(applications)) << store.errorMessage().toStdString();
    // The bundle is built, and it is not started without its launcher.
    EXPECT_EQ(store.dockAppURLs(folder.id), QStringList{dockAppsDirectory() + QStringLiteral("/Blocked.app")});
    EXPECT_TRUE(launches(folder.id).isEmpty());

    QCoro::waitFor(store.rebuildDockApp(folder, store.dockAppURLs(folder.id).first()));
    // Exactly one line after both steps: the failed install reported through the store's error
    // message and logged nothing. The assertion also guards the first() below.
    ASSERT_EQ(m_log->lines.size(), 1);
    EXPECT_TRUE(m_log->lines.first().startsWith(QStringLiteral("Orvane Companion: rebuild of 'Blocked' failed: ") +
                                                applications));
}

} // namespace
