/*
 * Tests how Dock entries are removed from the preferences file, how a running copy is made to quit
 * and how a failed launch is reported. The removal test sends a table of entry lists through one
 * store: it writes a list, removes the bundle, then compares the file with what should remain. The
 * restart count is never reset between rows, so each row builds on the ones before it. Restarts,
 * launches and their errors arrive asynchronously, which is why the tests poll with waitUntil
 * instead of checking at once.
 */
#include "DockAppFixture.h"
#include "platform/BuildSettings.h"
#include "platform/PersistentAppsDock.h"
#include "platform/PlistDockPreferences.h"

#include <QCoreApplication>
#include <qcoro/qcorotask.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <functional>

namespace {

// One removal scenario. The entries come from a function because the bundle's path is not known
// until the fixture exists.
struct MatchCase
{
    // Used as a trace message and not as a test name, so spaces are fine here.
    const char* name;
    // The entries written before the removal, given the bundle's path.
    std::function<QList<PlistNode>(const QString& bundle)> entries;
    // Positions of the entries that stay; nothing means the preferences file must stay byte for byte.
    std::optional<QList<int>> kept;
};

// Works on the path's text, so the bundle need not exist.
QString parentOf(const QString& path)
{
    return QFileInfo(path).absolutePath();
}

// An absent "kept" and an empty one mean different things: absent expects an untouched file and no
// restart, while an empty list expects the last entry to go and the Dock to be restarted.
const MatchCase matchCases[] = {
    {"no entry for the bundle",
     [](const QString& bundle) {
         // The last entry's path merely begins with the bundle's path ("Work Play.appx"), so
         // comparing by prefix would wrongly remove it.
         return QList<PlistNode>{
             DockAppFixture::dockEntry(DockAppFixture::fileURLText("/Applications/Mail.app/"), QStringLiteral("Mail")),
             DockAppFixture::dockEntry(std::nullopt, QStringLiteral("Work")),
             DockAppFixture::dockEntry(bundle + QStringLiteral("x"), std::nullopt)};
     },
     std::nullopt},
    {"file URL with a trailing slash",
     [](const QString& bundle) {
         // The middle entry goes although its label is out of date, because its URL names the
         // bundle once the trailing slash is ignored. The labels of the other two do not matter to
         // the match, and they keep their order.
         return QList<PlistNode>{
             DockAppFixture::dockEntry(DockAppFixture::fileURLText("/Applications/Mail.app/"), QStringLiteral("Mail")),
             DockAppFixture::dockEntry(DockAppFixture::fileURLText(bundle) + u'/', QStringLiteral("Old label")),
             DockAppFixture::dockEntry(std::nullopt, QStringLiteral("Notes"))};
     },
     QList<int>{0, 2}},
    {"plain path with dot segments",
     [](const QString& bundle) {
         // Goes up one level and back down, so it cleans to the bundle's own path as long as the
         // Dock apps directory is named "Orvane".
         return QList<PlistNode>{DockAppFixture::dockEntry(
             parentOf(bundle) + QStringLiteral("/./../Orvane/") + QFileInfo(bundle).fileName(), std::nullopt)};
     },
     QList<int>{}},
    {"another location with the bundle's label stays",
     [](const QString& bundle) {
         // The label equals the bundle's, but an entry with a location is judged by that location
         // alone.
         return QList<PlistNode>{DockAppFixture::dockEntry(DockAppFixture::fileURLText("/elsewhere/Work Play.app/"),
                                                           QFileInfo(bundle).completeBaseName())};
     },
     std::nullopt},
    {"no file data but the bundle's label",
     [](const QString& bundle) {
         // Without file data the label decides, and it must equal the name without its suffix:
         // "Work Play.app" stays, "Work Play" goes.
         return QList<PlistNode>{DockAppFixture::dockEntry(std::nullopt, QStringLiteral("Work Play.app")),
                                 DockAppFixture::dockEntry(std::nullopt, QFileInfo(bundle).completeBaseName())};
     },
     QList<int>{0}},
    {"an element without tile data stays",
     [](const QString& bundle) {
         // The spacer has no tile data; it must be passed over and kept, while the search goes on
         // to the matching entry behind it.
         PlistNode spacer(plist_new_dict());
         plist_dict_set_item(spacer.get(), "tile-type", plist_new_string("spacer-tile"));
         return QList<PlistNode>{spacer, DockAppFixture::dockEntry(DockAppFixture::fileURLText(bundle), std::nullopt)};
     },
     QList<int>{0}},
    {"a non-dictionary element stops without change",
     [](const QString& bundle) {
         // The matching entry comes first, so this also shows that a removal already found is
         // dropped when a later element is malformed.
         return QList<PlistNode>{DockAppFixture::dockEntry(DockAppFixture::fileURLText(bundle), std::nullopt),
                                 PlistNode(plist_new_string("not a tile"))};
     },
     std::nullopt},
};

class DockRegistrationTest : public DockAppFixture
{};

namespace {

// Whether the process has SIGTERM in its ignored set, from /proc/<pid>/status.
} // namespace

TEST_F(DockRegistrationTest, RemovesOnlyMatchingEntriesAndRestartsOnlyThen)
{
    CompanionStore& store = makeStore(Host::Missing);
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Work Play.app");
    int restarts = 0;
    for (const MatchCase& row : matchCases) {
        SCOPED_TRACE(row.name);
        const QList<PlistNode> entries = row.entries(bundle);
        writeDockEntries(entries);
        const QByteArray before = dockPreferencesBytes();
        // Read back from the file, so that the expected and the final entries have been through
        // the same serialisation.
        const QStringList written = dockEntriesXml();

        store.dockApps().removeFromDock(bundle);

        // No restart is looked for here; an unwanted one would push the running total past what a
        // later row waits for.
        if (!row.kept) {
            EXPECT_EQ(dockPreferencesBytes(), before);
            continue;
        }
        QStringList expected;
        for (int index : *row.kept)
            expected.append(written[index]);
        EXPECT_EQ(dockEntriesXml(), expected);
        // The total covers the rows so far, and the exact comparison below fails if an earlier row
        // restarted the Dock without cause.
        ++restarts;
        EXPECT_TRUE(waitUntil([&] { return dockRestarts() == restarts; }));
    }
    // A restart that should not have happened would be in the log by the time this one is.
    writeDockEntries({dockEntry(fileURLText(bundle), std::nullopt)});
    store.dockApps().removeFromDock(bundle);
    EXPECT_TRUE(waitUntil([&] { return dockRestarts() == restarts + 1; }));
}

TEST_F(DockRegistrationTest, NoPreferencesOrNoListChangeNothing)
{
    CompanionStore& store = makeStore(Host::Missing);
    const QString preferences = PlistDockPreferences::defaultFilePath();
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Work.app");
    store.dockApps().removeFromDock(bundle);
    // Removing from a file that does not exist must not create one.
    EXPECT_FALSE(QFileInfo::exists(preferences));

    // The first round leaves "persistent-apps" out, the second stores a string where a list
    // belongs. The dictionary takes ownership of that string and frees it along with itself.
    for (plist_t apps : {plist_t(nullptr), plist_new_string("not a list")}) {
        PlistNode domain(plist_new_dict());
        plist_dict_set_item(domain.get(), "orientation", plist_new_string("left"));
        if (apps)
            plist_dict_set_item(domain.get(), "persistent-apps", apps);
        // The exact bytes are kept, since a file rewritten with equal content would count as a
        // change too.
        const QByteArray bytes = PropertyList::toXml(domain.get());
        ASSERT_TRUE(writeFile(preferences, bytes));
        store.dockApps().removeFromDock(bundle);
        EXPECT_EQ(dockPreferencesBytes(), bytes);
    }
}

// A copy that ignores the request to quit must not keep a rebuild waiting for ever.
TEST_F(DockRegistrationTest, CopyThatIgnoresTerminateIsForceTerminated)
{
    CompanionStore& store = makeStore(Host::Missing);
    const DockFolder folder = namedFolder(QStringLiteral("Stubborn"));
    const QString bundle = writeStubbornBundle(QStringLiteral("Stubborn.app"), folder.id);

    store.dockApps().launchDockApp(bundle, false);
    ASSERT_TRUE(waitForRunning(folder.id));
    // These handles are held across the quit, so the same process can still be asked afterwards
    // whether it has ended.
    const auto running =
        store.environment().workspace->runningApplications(DockAppEngine::dockAppBundleIdentifier(folder.id));
    // A loaded machine may report the process before it has set SIGTERM aside.
    ASSERT_TRUE(waitUntil([&] { return ignoresTerminate(running.first()->processIdentifier()); }));
    running.first()->terminate();
    // Proves the precondition: if the helper obeyed a plain request, the test would pass without
    // reaching the forced end.
    ASSERT_FALSE(waitUntil([&] { return running.first()->isTerminated(); }, 300)) << "the helper must ignore SIGTERM";

    // Runs the event loop until the coroutine has finished, so the checks below see its final
    // state.
    QCoro::waitFor(store.dockApps().quitRunningDockApps(folder.id));

    EXPECT_TRUE(running.first()->isTerminated());
    EXPECT_EQ(runningCount(folder.id), 0);
    // Having to force a copy to end is not reported to the user as an error.
    EXPECT_TRUE(store.errorMessage().isEmpty());
}

TEST_F(DockRegistrationTest, LaunchFailureReachesErrorMessage)
{
    CompanionStore& store = makeStore(Host::Missing);
    const QString bundle = writeBareBundle(QStringLiteral("Broken.app"), std::nullopt);
    store.dockApps().launchDockApp(bundle, true);
    // The launch call returns before its failure is known; the message appears during a later turn
    // of the event loop.
    EXPECT_TRUE(waitUntil([&] { return !store.errorMessage().isEmpty(); }));
    EXPECT_TRUE(store.errorMessage().contains(bundle));

    // The failure of a launch whose store has gone meanwhile reaches nobody.
    store.dockApps().launchDockApp(bundle, true);
    m_store.reset();
    // Gives a failure that is still pending the chance to arrive after the store is destroyed; it
    // must not touch that store.
    for (int turn = 0; turn < 5; ++turn)
        QCoreApplication::processEvents();
}

// Regression: the default restart ran "killall Dock", which ends any process of the user called "Dock".
TEST_F(DockRegistrationTest, ThisSystemRestartsNoDockByDefault)
{
    // What the production environment takes as its setting.
    EXPECT_EQ(QString::fromUtf8(BuildSettings::killallPath), QString());

    CompanionStore& store = makeStore(Host::Missing);
    CompanionEnvironment environment = store.environment();
    // Replaces the docks in a local copy of the environment, so the store keeps its own and just
    // the engine built below uses this one.
    environment.docks = std::make_shared<PersistentAppsDock>(std::make_shared<PlistDockPreferences>(), QString());
    DockAppEngine engine(environment);
    const QString bundle = dockAppsDirectory() + QStringLiteral("/Gone.app");
    writeDockEntries({dockEntry(fileURLText(bundle), std::nullopt)});

    engine.removeFromDock(bundle);

    // The entry must still leave the preferences file, whatever happens about a restart.
    EXPECT_EQ(dockEntriesXml(), QStringList());
}

} // namespace
