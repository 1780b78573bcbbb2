/*
 * Runs the store's bulk operations, resetting everything and adding all folders to the Dock,
 * against a temporary home with real bundles and Dock entries. Each test sets up folders through
 * the store, calls one operation, and then compares the store's memory, the library file and the
 * Dock apps directory. Saving, launching and reloading finish later than the calls that start
 * them, so the tests wait before they look at the results.
 */
#include "DockAppFixture.h"
#include "model/LibraryCodec.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

class BulkActionsTest : public DockAppFixture
{};

TEST_F(BulkActionsTest, ResetRemovesEverythingTheProgramMadeAndNothingElse)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Reset me"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    const QString installed = dockAppsDirectory() + QStringLiteral("/Reset me.app");

    // These bundles carry fresh random identifiers, so no folder in the library belongs to them.
    // Reset must find them by looking in the directory, not by going through its folders.
    const QString orphan = writeBareBundle(QStringLiteral("Orphan.app"), QUuid::createUuid());
    const QString upperCase = writeBareBundle(QStringLiteral("Shouting.APP"), QUuid::createUuid());
    ASSERT_TRUE(writeFile(dockAppsDirectory() + QStringLiteral("/notes.txt"), "notes"));
    // A link in the Dock apps directory to a bundle elsewhere: the link goes, the bundle stays.
    const QString outside = homePath() + QStringLiteral("/outside/Keep.app");
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/Contents/Info.plist"),
                          readFile(installed + QStringLiteral("/Contents/Info.plist"))));
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/Contents/Resources/data"), "keep"));
    ASSERT_TRUE(QFile::link(outside, dockAppsDirectory() + QStringLiteral("/Link.app")));
    // This link leads to the plain folder that holds Keep.app, so a removal that followed it would
    // delete the bundle from one level higher.
    ASSERT_TRUE(QFile::link(homePath() + QStringLiteral("/outside"), dockAppsDirectory() + QStringLiteral("/Dir.app")));

    const PlistNode mail = dockEntry(fileURLText(QStringLiteral("/Applications/Mail.app/")), QStringLiteral("Mail"));
    const PlistNode shouting = dockEntry(fileURLText(upperCase), std::nullopt);
    // The installed bundle's address ends in a slash and the orphan's does not; both entries must
    // go.
    writeDockEntries({dockEntry(fileURLText(installed) + u'/', std::nullopt), shouting,
                      dockEntry(fileURLText(orphan), std::nullopt), mail});
    // The entry for the bundle ending in ".APP" stays in the Dock although the bundle itself is
    // deleted. The order matters too, as the lists are compared item by item.
    const QStringList kept = {QString::fromUtf8(PropertyList::toXml(shouting.get())),
                              QString::fromUtf8(PropertyList::toXml(mail.get()))};
    store.saveLibrary();
    // The save must have reached the disk first, or the later check that reset deleted the file
    // would prove nothing.
    store.waitForSaved();
    ASSERT_TRUE(QFileInfo::exists(store.libraryFileURL()));
    // Set so that the empty message after the reset shows it was cleared, not merely never set.
    store.setErrorMessage(QStringLiteral("An earlier failure"));

    store.resetCompanion();

    ASSERT_EQ(store.folders().size(), 1);
    const QUuid resetFolderID = store.folders().first().id;
    // Reset leaves one new folder under a new identifier, not the old folder emptied.
    EXPECT_NE(resetFolderID, folder.id);
    EXPECT_TRUE(store.lockedFolderIDs().isEmpty());
    EXPECT_EQ(store.errorMessage(), QString());
    EXPECT_FALSE(QFileInfo::exists(dockAppsDirectory()));
    EXPECT_FALSE(QFileInfo::exists(store.libraryFileURL()));
    // Reading the data through its real path shows that only the links were removed.
    EXPECT_EQ(readFile(outside + QStringLiteral("/Contents/Resources/data")), "keep");
    EXPECT_TRUE(QFileInfo::exists(outside + QStringLiteral("/Contents/Info.plist")));
    EXPECT_EQ(dockEntriesXml(), kept);
    EXPECT_TRUE(waitForRunning(folder.id, 0));
    EXPECT_TRUE(waitUntil([&] { return dockRestarts() == 2; }));

    // Deleting the library file is a change in the watched directory: the reload makes yet another folder.
    EXPECT_TRUE(waitUntil([&] { return store.folders().size() == 1 && store.folders().first().id != resetFolderID; }));
    // The folder made by the reload exists in memory only; it must not bring the library file
    // back.
    EXPECT_FALSE(QFileInfo::exists(store.libraryFileURL()));
}

TEST_F(BulkActionsTest, ResetWithoutDockAppsDirectoryDeletesTheLibrary)
{
    CompanionStore& store = makeStore(Host::Missing);
    store.addFolder();
    store.waitForSaved();
    ASSERT_TRUE(QFileInfo::exists(store.libraryFileURL()));

    store.resetCompanion();

    // The added folder is gone and a single one remains, even with no Dock apps directory to
    // clear.
    EXPECT_EQ(store.folders().size(), 1);
    EXPECT_FALSE(QFileInfo::exists(store.libraryFileURL()));
    EXPECT_EQ(store.errorMessage(), QString());
}

TEST_F(BulkActionsTest, AddAllToDockSavesAndInstallsEveryUnlockedFolder)
{
    CompanionStore& store = makeStore();
    const DockFolder first = namedFolder(QStringLiteral("First"));
    const DockFolder second = store.addFolder();
    m_trackedFolderIDs.insert(second.id);
    // Rearranged as the sidebar does it, without a save of its own.
    store.setFolders({second, store.folders().first()});

    store.addAllToDock();
    store.waitForSaved();

    const auto onDisk = decodeLibrary(readFile(store.libraryFileURL()));
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, store.folders());
    // The new order was never saved on its own, so finding it on disk shows that addAllToDock
    // saved the library.
    EXPECT_EQ(onDisk->folders.first(), second);
    EXPECT_TRUE(waitForRunning(first.id));
    EXPECT_TRUE(waitForRunning(second.id));
    // Exactly one bundle per folder, named after the folder.
    EXPECT_EQ(store.dockAppURLs(first.id), QStringList{dockAppsDirectory() + QStringLiteral("/First.app")});
    EXPECT_EQ(store.dockAppURLs(second.id), QStringList{dockAppsDirectory() + u'/' + second.name + ".app"});
    EXPECT_EQ(store.errorMessage(), QString());
}

} // namespace
