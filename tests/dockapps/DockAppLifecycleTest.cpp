/*
 * Takes a folder's Dock app through install, rename, rebuild, deletion and orphan clean-up, and
 * checks the bundles, Dock entries, launches, log lines and library file that result. Tests plant
 * bundles or a library file on disk, then make, reload or remake the store and look at what it
 * kept. Much of the store's work goes on after a call returns, so results are awaited with
 * waitUntil, waitForRunning or QCoro::waitFor, while checks made without waiting state what must
 * hold at once. A restart is played by resetting m_store before the next makeStore, which ends
 * references to the earlier store.
 */
#include "DockAppFixture.h"
#include "model/Uuid.h"
#include "support/TestEnvironment.h"
#include "support/Unprivileged.h"

#include <QCoreApplication>
#include <qcoro/qcorotask.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

class DockAppLifecycleTest : public DockAppFixture
{
protected:
    // Lists the places in the order the message gives them: beside the bundles, then the system's
    // Applications, then the user's.
    QString missingHostMessage() const
    {
        return QStringLiteral("Orvane was not found at ") + bundlesDirectory() +
               QStringLiteral("/Orvane.app, /Applications/Orvane.app, ") + homePath() +
               QStringLiteral("/Applications/Orvane.app. Install Orvane first.");
    }
};

// The result stays optional on purpose: an empty optional never equals a string, so a missing key
// fails a comparison even where the expected text is empty.
std::optional<QString> stringKey(const PlistNode& info, const char* key)
{
    return PropertyList::stringValue(info.get(), key);
}

TEST_F(DockAppLifecycleTest, InstallBuildsSignsAndLaunchesTheFolderApp)
{
    CompanionStore& store = makeStore();
    addSigningArtefactsToHost();
    const DockFolder folder = namedFolder(QStringLiteral("Work/Play: 2"));
    // Shows that the install has to create the directory itself.
    ASSERT_FALSE(QFileInfo::exists(dockAppsDirectory()));

    install(folder);

    ASSERT_EQ(store.errorMessage(), QString());
    // The slash and the colon each become a space, and the space after the colon stays, hence two
    // spaces before the 2. The property list below still carries the name as the user typed it.
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Work Play  2.app");
    EXPECT_EQ(store.dockAppURLs(folder.id), QStringList{bundle});
    const auto info = PropertyList::readFile(bundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info);
    EXPECT_EQ(stringKey(*info, "CFBundleDisplayName"), folder.name);
    EXPECT_EQ(stringKey(*info, "CFBundleName"), folder.name);
    EXPECT_EQ(stringKey(*info, "CFBundleIdentifier"), DockAppEngine::dockAppBundleIdentifier(folder.id));
    EXPECT_EQ(stringKey(*info, "DockFolderID"), uuidText(folder.id));
    const auto hostInfo = PropertyList::readFile(hostPath() + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(hostInfo);
    // The stamp starts with the host's version and a hyphen, so version 12 would give a stamp
    // beginning "12-"; a host without a version counts as "unknown".
    EXPECT_TRUE(stringKey(*info, "OrvaneSourceStamp")
                    .value_or(QString())
                    .startsWith(stringKey(*hostInfo, "CFBundleVersion").value_or(QStringLiteral("unknown")) + u'-'));
    // The node belongs to the dictionary it came from and must not be freed here.
    const plist_t uiElement = plist_dict_get_item(info->get(), "LSUIElement");
    ASSERT_TRUE(uiElement && plist_get_node_type(uiElement) == PLIST_BOOLEAN);
    // Starts at the wrong answer, so the check below fails if the call leaves the variable
    // unwritten.
    uint8_t isUIElement = 1;
    plist_get_bool_val(uiElement, &isUIElement);
    EXPECT_EQ(isUIElement, 0);
    // The host's store receipt and provisioning profile must not end up in the folder's app, which
    // has to pass the strict signature check below on its own.
    EXPECT_FALSE(QFileInfo::exists(bundle + QStringLiteral("/Contents/_MASReceipt")));
    EXPECT_FALSE(QFileInfo::exists(bundle + QStringLiteral("/Contents/embedded.provisionprofile")));
    EXPECT_EQ(
        runSigningTool({QStringLiteral("--verify"), QStringLiteral("--deep"), QStringLiteral("--strict"), bundle}), 0);
    EXPECT_TRUE(waitForRunning(folder.id));

    EXPECT_TRUE(store.isDockAppInstalled(folder));
    // The answer depends on the lock as well as on the bundle: the same installed folder must
    // report false once it is locked.
    store.setLockedFolderIDs({folder.id});
    EXPECT_FALSE(store.isDockAppInstalled(folder));
}

TEST_F(DockAppLifecycleTest, RenameBuildsTheNewNameAndRemovesTheOldBundleAndItsDockEntry)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Alpha"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    const QString oldBundle = dockAppsDirectory() + QStringLiteral("/Alpha.app");
    const QString newBundle = dockAppsDirectory() + QStringLiteral("/Beta.app");
    const PlistNode mail = dockEntry(fileURLText(QStringLiteral("/Applications/Mail.app/")), QStringLiteral("Mail"));
    // The entry's URL ends in a slash here, while the deletion test writes one without; removal
    // has to recognise both forms. Mail is the bystander that must stay.
    writeDockEntries({dockEntry(fileURLText(oldBundle) + u'/', QStringLiteral("Alpha")), mail});
    // Taken before the rename, so the comparison below shows that the surviving entry was not
    // altered in any part.
    const QString mailXml = QString::fromUtf8(PropertyList::toXml(mail.get()));

    // The spaces around the name are trimmed before it is used: the bundle becomes Beta.app and
    // the property list says "Beta".
    store.renameFolder(folder.id, QStringLiteral(" Beta "));

    EXPECT_TRUE(waitUntil([&] { return store.dockAppURLs(folder.id) == QStringList{newBundle}; }));
    EXPECT_FALSE(QFileInfo::exists(oldBundle));
    // Mail alone is left, so the old entry is taken out and not redirected to the new bundle.
    EXPECT_EQ(dockEntriesXml(), QStringList{mailXml});
    // Recorded some time after the entry has gone, so it is awaited. One rename must lead to one
    // restart.
    EXPECT_TRUE(waitUntil([&] { return dockRestarts() == 1; }));
    EXPECT_TRUE(waitForRunning(folder.id));
    const auto info = PropertyList::readFile(newBundle + QStringLiteral("/Contents/Info.plist"));
    ASSERT_TRUE(info);
    EXPECT_EQ(stringKey(*info, "CFBundleName"), QStringLiteral("Beta"));
    EXPECT_EQ(store.errorMessage(), QString());
}

TEST_F(DockAppLifecycleTest, GridColumnChangeRebuildsInPlaceOnceEvenWhenAskedTwice)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Grid"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    // An install is recorded as true and a rebuild as false, which lets the later check count the
    // rebuilds.
    ASSERT_EQ(launches(folder.id), QList<bool>{true});
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Grid.app");

    // Both changes come before the event loop turns again. One rebuild has to cover them, and the
    // value that lasts is the later one, 4.
    store.setGridColumns(3, folder.id);
    store.setGridColumns(4, folder.id);
    // The flag is already up when setGridColumns returns. Were it raised later, the wait below
    // could end before the rebuild had begun.
    EXPECT_TRUE(store.isRebuilding(folder.id));

    ASSERT_TRUE(waitUntil([&] { return !store.isRebuilding(folder.id); }, 20000));
    // A rebuild for each change would give true, false, false.
    EXPECT_EQ(launches(folder.id), (QList<bool>{true, false}));
    EXPECT_EQ(store.dockAppURLs(folder.id), QStringList{bundle});
    EXPECT_TRUE(waitForRunning(folder.id));
    // The local variable hides the fixture's function of the same name, hence the explicit this.
    EXPECT_EQ(this->folder(folder.id).gridColumns, 4);
    EXPECT_TRUE(m_log->lines.isEmpty()) << m_log->lines.join(u'\n').toStdString();
}

TEST_F(DockAppLifecycleTest, DeleteTerminatesAndRemovesTheDockEntryAndTheBundle)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Gone"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Gone.app");
    writeDockEntries({dockEntry(fileURLText(bundle), QStringLiteral("Gone"))});

    store.deleteFolder(folder);

    // Checked without waiting: the bundle and its Dock entry are gone when deleteFolder returns,
    // whereas the end of the process and the Dock's restart come later and are awaited.
    EXPECT_FALSE(QFileInfo::exists(bundle));
    EXPECT_EQ(dockEntriesXml(), QStringList());
    EXPECT_TRUE(waitForRunning(folder.id, 0));
    EXPECT_TRUE(waitUntil([&] { return dockRestarts() == 1; }));
    // The library is not left empty: one folder remains, and it is not the deleted one.
    ASSERT_EQ(store.folders().size(), 1);
    EXPECT_NE(store.folders().first().id, folder.id);
}

TEST_F(DockAppLifecycleTest, OrphansGoAfterASuccessfulLoadOnly)
{
    CompanionStore& store = makeStore(Host::Missing);
    const QUuid known = store.folders().first().id;
    store.saveLibrary();
    store.waitForSaved();
    // Kept so that the good library can be put back after the broken one.
    const QByteArray library = readFile(store.libraryFileURL());
    ASSERT_FALSE(library.isEmpty());
    const QString orphan = writeBareBundle(QStringLiteral("Orphan.app"), QUuid::createUuid());
    const QString unmarked = writeBareBundle(QStringLiteral("Unmarked.app"), std::nullopt);
    const QString own = writeBareBundle(QStringLiteral("Own.app"), known);
    writeDockEntries({dockEntry(fileURLText(orphan), QStringLiteral("Orphan"))});

    // The outer brace is never closed, so the load fails. A failed load knows no folders, and a
    // clean-up based on it would take each marked bundle for an orphan, including the one whose
    // folder exists.
    ASSERT_TRUE(writeFile(store.libraryFileURL(), "{\"folders\": [{\"id\": 1}]"));
    store.loadLibrary();
    EXPECT_TRUE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(dockEntriesXml().size(), 1);

    // With the same bundles on disk, a successful load makes the difference: the orphan goes with
    // its Dock entry. The unmarked bundle names no folder, so it is not the program's to delete.
    ASSERT_TRUE(writeFile(store.libraryFileURL(), library));
    store.loadLibrary();
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(unmarked));
    EXPECT_TRUE(QFileInfo::exists(own));
    EXPECT_EQ(dockEntriesXml(), QStringList());
    EXPECT_TRUE(waitUntil([&] { return dockRestarts() == 1; }));
}

// At start-up one scan of the Dock apps, made while the library file is read, serves the clean-up and the
// installed set: both are right once the store is built, before any turn of the event loop.
TEST_F(DockAppLifecycleTest, StartUpCleansUpAndKnowsTheInstalledDockAppsFromOneScan)
{
    CompanionStore& first = makeStore(Host::Missing);
    const QUuid one = first.folders().first().id;
    const QUuid two = first.addFolder().id;
    // The second folder has to be in the file before the store goes; otherwise the next start
    // would not know it and would delete both of its bundles as orphans.
    first.waitForSaved();
    // The bundles are planted while no store exists, so the next one can learn of them only from
    // its own scan at start-up.
    m_store.reset();
    const QString oneApp = writeBareBundle(QStringLiteral("One.app"), one);
    const QString twoApp = writeBareBundle(QStringLiteral("Two.app"), two);
    // A second bundle with the same folder id: both count as copies of that folder's app, and
    // neither is an orphan.
    const QString twoCopy = writeBareBundle(QStringLiteral("Two 1A2B3C4D.app"), two);
    const QString orphan = writeBareBundle(QStringLiteral("Orphan.app"), QUuid::createUuid());
    const QString unmarked = writeBareBundle(QStringLiteral("Unmarked.app"), std::nullopt);
    writeDockEntries({dockEntry(fileURLText(orphan), QStringLiteral("Orphan")),
                      dockEntry(fileURLText(oneApp), QStringLiteral("One"))});

    CompanionStore& store = makeStore(Host::Missing);
    ASSERT_EQ(store.folders().size(), 2);
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(unmarked));
    EXPECT_EQ(store.dockAppURLs(one), QStringList{oneApp});
    const QStringList copies = store.dockAppURLs(two);
    // Compared as sets, so the test does not depend on the order in which the copies are listed.
    EXPECT_EQ(QSet<QString>(copies.begin(), copies.end()), (QSet<QString>{twoApp, twoCopy}));
    EXPECT_TRUE(store.isDockAppInstalled(store.folders().first()));
    EXPECT_EQ(dockEntriesXml().size(), 1) << "only the orphan's Dock entry goes";
}

// The clean-up over a scan made before: the orphans go, the living and the unmarked stay, and what it gives
// back is the scan without the bundles it deleted, so the installed set needs no second scan.
TEST_F(DockAppLifecycleTest, OrphanCleanUpOverAScanSparesTheLivingAndReturnsWhatIsLeft)
{
    const QUuid living = QUuid::createUuid();
    const QString livingApp = writeBareBundle(QStringLiteral("Living.app"), living);
    const QString orphan = writeBareBundle(QStringLiteral("Orphan.app"), QUuid::createUuid());
    const QString otherOrphan = writeBareBundle(QStringLiteral("Other.app"), QUuid::createUuid());
    const QString unmarked = writeBareBundle(QStringLiteral("Unmarked.app"), std::nullopt);
    // A plain directory among the bundles. The scan must pass over it and list four entries: the
    // living one, two orphans and the unmarked one.
    ASSERT_TRUE(QDir().mkpath(dockAppsDirectory() + QStringLiteral("/Notes")));
    DockAppEngine engine(testEnvironment());

    const QList<DockAppBundle> scan = engine.scanDockAppDirectory();
    ASSERT_EQ(scan.size(), 4) << "only bundles are listed";
    // Takes the ids of the living folders and the scan to work from. The engine is used directly
    // here, without a store.
    const QList<DockAppBundle> left = engine.removeOrphanedDockApps({living}, scan);

    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_FALSE(QFileInfo::exists(otherOrphan));
    EXPECT_TRUE(QFileInfo::exists(livingApp));
    EXPECT_TRUE(QFileInfo::exists(unmarked));
    // The unmarked bundle stays in the list with no folder id, in the place the scan gave it.
    EXPECT_EQ(left, (QList<DockAppBundle>{{.path = livingApp, .folderID = living},
                                          {.path = unmarked, .folderID = std::nullopt}}));
    // A fresh scan must agree with the returned list, which proves that the list can stand in for
    // one.
    EXPECT_EQ(left, engine.scanDockAppDirectory());
    // Bundles without a folder id drop out of this map, as there is no folder to list them under.
    EXPECT_EQ(DockAppEngine::installedDockAppPaths(left), (QHash<QUuid, QStringList>{{living, {livingApp}}}));
}

// Regression: the first edit after an unreadable load replaced the file, and the reload of what it wrote
// deleted the Dock apps of every folder the unreadable file held, in that run and every later one.
TEST_F(DockAppLifecycleTest, DockAppsOfAnUnreadableLibraryOutliveAnEditAndARestart)
{
    const QUuid hostsFolder = QUuid::createUuid();
    const QString library = m_home.filePath(QStringLiteral(".local/share/Orvane/Orvane.json"));
    // An item kind this version does not know makes the whole file unreadable.
    ASSERT_TRUE(writeFile(library, R"({"folders":[{"id":")" + uuidText(hostsFolder).toUtf8() +
                                       R"(","name":"Widgets","items":[{"id":"0D4C2F0E-7A43-4E8B-9C3F-1B2A3C4D5E6F",)"
                                       R"("name":"Clock","url":"file:\/\/\/tmp\/clock","kind":"widget"}]}]})"));
    // Its folder is named only in the unreadable file, so nothing in the loaded library vouches
    // for it.
    const QString hostsApp = writeBareBundle(QStringLiteral("Widgets.app"), hostsFolder);
    const QString orphan = writeBareBundle(QStringLiteral("Orphan.app"), QUuid::createUuid());

    CompanionStore& store = makeStore(Host::Missing);
    // The failed load still leaves a folder to edit, and this edit is what makes the store write a
    // library of its own.
    store.renameFolder(store.folders().first().id, QStringLiteral("Mine"));
    store.waitForSaved();
    // The user is told of a file beside the library, its name extended by ".unreadable-", so the
    // old content can be found again.
    EXPECT_TRUE(store.errorMessage().contains(library + QStringLiteral(".unreadable-")))
        << qPrintable(store.errorMessage());
    // The reload of what the edit wrote succeeds, so the clean-up runs.
    store.loadLibrary();
    // Neither bundle has a folder in the reloaded library. What sets them apart is that the id of
    // the spared one stands in the unreadable file.
    EXPECT_FALSE(QFileInfo::exists(orphan));
    EXPECT_TRUE(QFileInfo::exists(hostsApp));

    // A new store remembers nothing of the earlier run, so what protects the bundle has to be
    // found again from disk.
    m_store.reset();
    CompanionStore& restarted = makeStore(Host::Missing);
    // The folder from the unreadable file is not in the library, yet its app is kept.
    ASSERT_EQ(restarted.folders().size(), 1);
    EXPECT_EQ(restarted.folders().first().name, QStringLiteral("Mine"));
    EXPECT_TRUE(QFileInfo::exists(hostsApp));
}

// Regression: a library directory without search permission read as no library at all, so the clean-up
// deleted every Dock app. The load and the edit run as an unprivileged user (permissions do not bind root).
TEST_F(DockAppLifecycleTest, ALibraryThatCannotBeReachedKeepsEveryDockAppAndIsNotReplaced)
{
    // Without such a user the directory's mode could not be put to the test, so the test is
    // skipped and does not pass emptily.
    const std::optional<uid_t> stepUser = UnprivilegedStep::stepUser();
    if (!stepUser)
        GTEST_SKIP() << "no unprivileged user to run the step as";
    CompanionStore& store = makeStore(Host::Missing);
    const DockFolder mine = namedFolder(QStringLiteral("Mine"));
    const QString library = store.libraryFileURL();
    const QByteArray written = readFile(library);
    ASSERT_FALSE(written.isEmpty());
    const QString own = writeBareBundle(QStringLiteral("Mine.app"), mine.id);
    const QString other = writeBareBundle(QStringLiteral("Other.app"), QUuid::createUuid());

    // The step's user reaches the home and may change the Dock apps, but may not search the library's directory.
    ASSERT_EQ(::chmod(QFile::encodeName(homePath()).constData(), 0755), 0);
    // The step's user is made owner of the bundles, so that if they survive it is by the store's
    // decision and not because deletion was refused. lchown changes a link itself and not its
    // target, and a group of -1 leaves the group alone.
    for (const auto& entry : std::filesystem::recursive_directory_iterator(
             QFile::encodeName(m_home.filePath(QStringLiteral("Applications"))).toStdString())) {
        ASSERT_EQ(::lchown(entry.path().c_str(), *stepUser, gid_t(-1)), 0);
    }
    // The iterator visits what is below the directory but not the directory itself, and removing
    // an entry needs write permission on its parent.
    ASSERT_EQ(
        ::chown(QFile::encodeName(m_home.filePath(QStringLiteral("Applications"))).constData(), *stepUser, gid_t(-1)),
        0);
    const QByteArray libraryDirectory = QFile::encodeName(QFileInfo(library).absolutePath());
    ASSERT_EQ(::chmod(libraryDirectory.constData(), 0), 0);
    {
        // The inner block bounds the step: the load, the edit and the save run inside it, and the
        // mode is put back after it.
        UnprivilegedStep step;
        store.loadLibrary();
        store.renameFolder(store.folders().first().id, QStringLiteral("Edited"));
        store.waitForSaved();
    }
    ASSERT_EQ(::chmod(libraryDirectory.constData(), 0755), 0);

    EXPECT_TRUE(QFileInfo::exists(own));
    // No folder in the library has this id, so after a successful load it would go as an orphan.
    // Here the library could not be read, so it has to stay.
    EXPECT_TRUE(QFileInfo::exists(other));
    // The edit must not have replaced the file it could not see: the content is byte for byte what
    // was there before.
    EXPECT_EQ(readFile(library), written);
    EXPECT_TRUE(store.errorMessage().contains(QStringLiteral("so it was not replaced and your change is not saved")))
        << qPrintable(store.errorMessage());
}

TEST_F(DockAppLifecycleTest, WithoutHostInstallShowsTheCandidatesAndRebuildLogsLiterally)
{
    CompanionStore& store = makeStore(Host::Missing);
    // The name is full of placeholders for different formatting functions. It must come out
    // unchanged in the log and the notice, which fails if it is ever used as a format string
    // itself.
    const DockFolder folder = namedFolder(QStringLiteral("100% sure %@ %1 %s"));

    install(folder);
    EXPECT_EQ(store.errorMessage(), missingHostMessage());
    // The host is looked for before anything is created, so a failed install leaves no empty
    // directory behind.
    EXPECT_FALSE(QFileInfo::exists(dockAppsDirectory()));

    // Clears the install's message, so that what is read below can only come from the rebuild.
    store.setErrorMessage(QString());
    const QString bundle = writeBareBundle(QStringLiteral("Kept.app"), folder.id);
    QCoro::waitFor(store.rebuildDockApp(folder, bundle));
    EXPECT_EQ(m_log->lines, QStringList{QStringLiteral("Orvane Companion: rebuild of '100% sure %@ %1 %s' failed: ") +
                                        missingHostMessage()});
    // A failed rebuild leaves the existing bundle in place, so the user still has an app to start.
    EXPECT_TRUE(QFileInfo::exists(bundle));
    // The window hears of it too, once however often it fails while the alert is up.
    const QString notice =
        QStringLiteral("The Dock app of “100% sure %@ %1 %s” could not be updated: ") + missingHostMessage();
    EXPECT_EQ(store.errorMessage(), notice);
    // The second failure must leave the same single notice, neither repeated nor appended to.
    QCoro::waitFor(store.rebuildDockApp(folder, bundle));
    EXPECT_EQ(store.errorMessage(), notice);
}

TEST_F(DockAppLifecycleTest, StartRebuildsInstalledAppsOnlyWhenTheHostIsThere)
{
    makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Started"));
    install(folder);
    ASSERT_TRUE(waitForRunning(folder.id));
    m_store.reset();
    CompanionStore& restarted = makeStore();
    // The rebuild is already under way when the store has been built, before the event loop turns.
    EXPECT_TRUE(restarted.isRebuilding(folder.id));
    // Asked again while the start-up rebuild runs: no second rebuild.
    restarted.setGridColumns(3, folder.id);
    ASSERT_TRUE(waitUntil([&] { return !restarted.isRebuilding(folder.id); }, 20000));
    // True from the install before the restart, then one false: the column change joined the
    // running rebuild and did not start a third launch.
    EXPECT_EQ(launches(folder.id), (QList<bool>{true, false}));
    EXPECT_TRUE(m_log->lines.isEmpty()) << m_log->lines.join(u'\n').toStdString();

    m_store.reset();
    // The bundle stays while its host goes, which is the state the next start has to cope with.
    QDir(hostPath()).removeRecursively();
    CompanionStore& withoutHost = makeStore(Host::Missing);
    EXPECT_FALSE(withoutHost.isRebuilding(folder.id));
    EXPECT_EQ(withoutHost.dockAppURLs(folder.id).size(), 1);
    // At start-up a missing host is no failure: no rebuild is tried, so nothing is logged, while
    // the app still counts as installed.
    EXPECT_TRUE(m_log->lines.isEmpty());
}

// Whatever stands at the target goes, but a link goes as a link: what it points to is not the program's.
TEST_F(DockAppLifecycleTest, InstallReplacesALinkAtTheTargetWithoutTouchingWhereItPoints)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Linked"));
    const QString outside = homePath() + QStringLiteral("/outside/Linked.app");
    // A file inside the link's destination shows whether the install deleted or wrote through the
    // link.
    ASSERT_TRUE(writeFile(outside + QStringLiteral("/Contents/Resources/data"), "keep"));
    ASSERT_TRUE(QDir().mkpath(dockAppsDirectory()));
    const QString target = dockAppsDirectory() + QStringLiteral("/Linked.app");
    // The link stands at target and points to outside, exactly where the install wants to put its
    // bundle.
    ASSERT_TRUE(QFile::link(outside, target));

    install(folder);

    EXPECT_EQ(store.errorMessage(), QString());
    EXPECT_FALSE(QFileInfo(target).isSymLink());
    EXPECT_EQ(store.dockAppURLs(folder.id), QStringList{target});
    // Following the link while clearing the target would have emptied this directory, and building
    // through it could have added to it.
    EXPECT_EQ(QDir(outside).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), QStringList{"Contents"});
    EXPECT_EQ(readFile(outside + QStringLiteral("/Contents/Resources/data")), "keep");
    EXPECT_TRUE(waitForRunning(folder.id));
}

TEST_F(DockAppLifecycleTest, RebuildOfAMissingBundleIsLoggedAndBuildsNothing)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Vanished"));
    // Only a path: no bundle is ever written there, so the rebuild has nothing to replace and must
    // not turn into an install.
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Vanished.app");

    QCoro::waitFor(store.rebuildDockApp(folder, bundle));

    ASSERT_EQ(m_log->lines.size(), 1);
    EXPECT_TRUE(
        m_log->lines.first().startsWith(QStringLiteral("Orvane Companion: rebuild of 'Vanished' failed: ") + bundle));
    EXPECT_FALSE(QFileInfo::exists(bundle));
    // This failure goes to the log alone, whereas a rebuild that finds no host also puts a notice
    // in the window.
    EXPECT_EQ(store.errorMessage(), QString());
}

// Tasks hold the store weakly: one that was started just before the store went must do nothing.
TEST_F(DockAppLifecycleTest, TaskStartedBeforeTheStoreGoesDoesNothing)
{
    CompanionStore& store = makeStore();
    const DockFolder folder = namedFolder(QStringLiteral("Late"));
    // Called directly and not waited for, so the install is still pending when the store is
    // destroyed on the next line.
    store.showInDock(folder);
    m_store.reset();
    // A few turns give the pending task the chance to resume; had it gone on without its store,
    // the directory checked below could appear.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
    EXPECT_FALSE(QFileInfo::exists(dockAppsDirectory()));
}

TEST_F(DockAppLifecycleTest, RevealSelectsTheFirstCopyOrWhereTheNextInstallGoes)
{
    CompanionStore& store = makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Shown"));
    store.revealDockApp(folder);
    const QString copy = writeBareBundle(QStringLiteral("Older name.app"), folder.id);
    store.revealDockApp(folder);
    store.setLockedFolderIDs({folder.id});
    store.revealDockApp(folder);
    // Three requests, two results. With no copy on disk the path of the next install is shown,
    // Shown.app; once a copy exists it is chosen although its file name differs from the folder's;
    // and a locked folder reveals nothing.
    EXPECT_EQ(m_workspace->revealed, (QStringList{dockAppsDirectory() + QStringLiteral("/Shown.app"), copy}));
}

} // namespace
