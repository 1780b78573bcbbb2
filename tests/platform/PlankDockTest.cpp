/*
 * Checks pinning in Plank in its two states: not running, where the dock works on the launchers
 * directory, and running, where it talks to Plank over D-Bus. The helpers write desktop entries
 * and dock items and turn URIs back into paths, so both fixtures can compare plain file names. The
 * second fixture starts a virtual screen, a private bus and then Plank, in that order, because
 * each step needs what the one before it printed or set up. In both states a launcher must be
 * pinned once however often it is asked for, and unpinning must leave the other entries alone.
 */
#include "platform/PlankDock.h"

#include "support/TempHome.h"

#include <QDBusConnection>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include <gtest/gtest.h>
#include <memory>

namespace {

const QString identifier = QStringLiteral("qv.Orvane.folder.0123456789abcdef0123456789abcdef");

QString applicationsDirectory()
{
    // Worked out at each call because the location depends on the HOME of the running test; a
    // constant would be fixed before that HOME is set.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/applications");
}

// A desktop entry in the user's applications directory, and the dock's view of it.
DockItem writeLauncher(const QString& id)
{
    const QString path = applicationsDirectory() + u'/' + id + QStringLiteral(".desktop");
    // EXPECT and not ASSERT, which cannot be used in a function that returns a value.
    EXPECT_TRUE(writeFile(path, "[Desktop Entry]\nType=Application\nName=" + id.toUtf8() + "\nExec=true\n"));
    // The bundle does not exist and need not: the tests go by the launcher.
    return {.bundlePath = QStringLiteral("/nowhere/") + id + QStringLiteral(".app"),
            .launcherPath = path,
            .launcherID = id + QStringLiteral(".desktop")};
}

QString uri(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

// The launcher files the URIs name.
QStringList files(const QStringList& uris)
{
    // Comparing local paths keeps differences in URI encoding out of the checks.
    QStringList result;
    for (const QString& text : uris)
        result.append(QUrl(text).toLocalFile());
    return result;
}

// The whole content of a .dockitem file. One test compares it byte for byte with what pin()
// writes, so the layout here has to match PlankDock's.
QByteArray dockItem(const QString& launcherPath)
{
    return "[PlankDockItemPreferences]\nLauncher=" + uri(launcherPath).toUtf8() + "\n";
}

// Plank that is not running: its launchers directory, which it reads when it starts.
class PlankLaunchersDirectoryTest : public ::testing::Test
{
protected:
    TempHome home;
    // No connection of this name is opened, so the dock finds no running Plank and is left with
    // the directory.
    PlankDock dock{QStringLiteral("ovc-tests-without-a-bus")};
};

TEST_F(PlankLaunchersDirectoryTest, WithoutPlankNothingIsPinnedAndNothingIsMade)
{
    const DockItem ours = writeLauncher(identifier);
    EXPECT_FALSE(dock.isRunning());
    // Without a running Plank and without its launchers directory there is no dock, and pinning
    // must not create the directory to make one.
    EXPECT_EQ(dock.pin(ours), DockPinning::NoDock);
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral(".config/plank"))));
    dock.unpin(ours);
    // The path is known even while the directory does not exist.
    EXPECT_EQ(dock.launchersDirectory(), home.filePath(QStringLiteral(".config/plank/dock1/launchers")));
}

TEST_F(PlankLaunchersDirectoryTest, PinsOnceAndTakesOutOnlyItsOwnLauncher)
{
    const DockItem ours = writeLauncher(identifier);
    const DockItem other = writeLauncher(QStringLiteral("org.example.Other"));
    const QString launchers = dock.launchersDirectory();
    // This also creates the launchers directory, without which pin() would report NoDock as in the
    // test above.
    ASSERT_TRUE(writeFile(launchers + QStringLiteral("/org.example.Other.dockitem"), dockItem(other.launcherPath)));
    // A dock item of that name already starts something else: it stays as it is.
    const QString clash = launchers + u'/' + identifier + QStringLiteral(".dockitem");
    ASSERT_TRUE(writeFile(clash, dockItem(QStringLiteral("/usr/share/applications/elsewhere.desktop"))));

    EXPECT_EQ(dock.pin(ours), DockPinning::Pinned);
    // The first pin could not use the plain file name, so the second has to recognise the launcher
    // by what the dock items contain, not by what they are called.
    EXPECT_EQ(dock.pin(ours), DockPinning::Pinned);

    const QStringList kept = files(dock.persistentApplications());
    EXPECT_EQ(kept.count(ours.launcherPath), 1);
    EXPECT_TRUE(kept.contains(other.launcherPath));
    // The plain name is taken by the clashing item, so the new one gets the suffix "-1".
    EXPECT_EQ(readFile(launchers + u'/' + identifier + QStringLiteral("-1.dockitem")), dockItem(ours.launcherPath));

    dock.unpin(ours);
    EXPECT_FALSE(files(dock.persistentApplications()).contains(ours.launcherPath));
    // Only the "-1" file is gone. The clashing item bears the identifier's name but starts
    // something else, so it has to survive.
    EXPECT_EQ(QDir(launchers).entryList(QDir::Files, QDir::Name),
              QStringList({"org.example.Other.dockitem", identifier + ".dockitem"}));
    EXPECT_EQ(readFile(clash), dockItem(QStringLiteral("/usr/share/applications/elsewhere.desktop")));

    // Only a launcher can be pinned.
    EXPECT_EQ(dock.pin({.bundlePath = ours.bundlePath, .launcherPath = {}, .launcherID = {}}), DockPinning::NoDock);
}

// A real Plank on a virtual screen and a session bus of the test's own.
class RunningPlankTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (const char* tool : {"Xvfb", "dbus-daemon", "plank"}) {
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                GTEST_SKIP() << tool << " is not installed";
        }
        // Xvfb picks a free display and writes its number on the descriptor it is given.
        xvfb.start(QStringLiteral("Xvfb"), {"-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1280x800x24"});
        ASSERT_TRUE(waitUntil([&] { return xvfb.canReadLine(); }, 30000)) << "Xvfb did not start";
        // Xvfb prints the bare number: "99" becomes the display name ":99".
        const QString display = u':' + QString::fromLatin1(xvfb.readLine().trimmed());

        // No service directories: nothing on this machine gets started by name.
        const QString config = home.filePath(QStringLiteral("bus.conf"));
        // The socket's directory becomes part of a D-Bus address, where special characters must be
        // escaped. The slash is kept as it is; the tilde is named explicitly because Qt would
        // leave it alone while D-Bus wants it escaped.
        ASSERT_TRUE(
            writeFile(config, R"(<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:dir=)" + QFile::encodeName(home.filePath(QStringLiteral("tmp"))).toPercentEncoding("/", "~") +
                                  R"(</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)"));
        bus.start(QStringLiteral("dbus-daemon"),
                  {"--config-file=" + config, "--nofork", "--nopidfile", "--print-address=1"});
        // The daemon prints its address once it is listening, so the line serves both as the ready
        // signal and as the address to connect to.
        ASSERT_TRUE(waitUntil([&] { return bus.canReadLine(); }, 30000))
            << "dbus-daemon did not start: " << bus.readAllStandardError().toStdString();
        const QString address = QString::fromUtf8(bus.readLine().trimmed());
        // The dock was given this name when the fixture was built, but the connection exists only
        // from here on, so isRunning() is not asked before.
        ASSERT_TRUE(QDBusConnection::connectToBus(address, connectionName).isConnected());

        // A launcher the user keeps, there before the dock starts.
        other = writeLauncher(QStringLiteral("org.example.Other"));
        ASSERT_TRUE(writeFile(dock->launchersDirectory() + QStringLiteral("/org.example.Other.dockitem"),
                              dockItem(other.launcherPath)));

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DISPLAY"), display);
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
        // Its own settings stay in memory, and it does not look for an accessibility bus.
        environment.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("memory"));
        environment.insert(QStringLiteral("NO_AT_BRIDGE"), QStringLiteral("1"));
        plank.setProcessEnvironment(environment);
        // Plank's error messages go to the test's own output, where they help to explain a
        // failure; its standard output is dropped because nothing reads it.
        plank.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        plank.setStandardOutputFile(QProcess::nullDevice());
        plank.start(QStringLiteral("plank"), {});
        ASSERT_TRUE(plank.waitForStarted());
        ASSERT_TRUE(waitUntil([&] { return dock->isRunning(); }, 60000)) << "Plank did not come on the bus";
        // It answers on the bus a moment before it has read its launchers.
        ASSERT_TRUE(waitUntil([&] { return files(dock->persistentApplications()).contains(other.launcherPath); }))
            << "Plank did not read its launchers";
    }

    void TearDown() override
    {
        // Plank goes first because it uses the other two. TearDown also runs after a skip or a
        // failed SetUp, when some of them were not started, hence the state check.
        for (QProcess* process : {&plank, &bus, &xvfb}) {
            if (process->state() == QProcess::NotRunning)
                continue;
            process->terminate();
            // Ten seconds to end on request, then it is killed, so a stuck process cannot outlive
            // the test.
            if (!process->waitForFinished(10000)) {
                process->kill();
                process->waitForFinished();
            }
        }
        // Frees the name, which Qt keeps for the whole process, so that another test can connect
        // to its own bus under it.
        QDBusConnection::disconnectFromBus(connectionName);
    }

    TempHome home;
    const QString connectionName = QStringLiteral("plank-test-bus");
    QProcess xvfb;
    QProcess bus;
    QProcess plank;
    std::unique_ptr<PlankDock> dock = std::make_unique<PlankDock>(connectionName);
    DockItem other;
};

TEST_F(RunningPlankTest, PinsOnTheBusAndTakesOutOnlyItsOwnLauncher)
{
    const DockItem ours = writeLauncher(identifier);
    const QStringList before = files(dock->persistentApplications());

    EXPECT_EQ(dock->pin(ours), DockPinning::Pinned);
    EXPECT_EQ(dock->pin(ours), DockPinning::Pinned);
    // The new launcher is expected once, after those already there, although it was pinned twice.
    QStringList expected = before;
    expected.append(ours.launcherPath);
    EXPECT_EQ(files(dock->persistentApplications()), expected);
    // The dock keeps it in its launchers directory, where it finds it at its next start.
    EXPECT_TRUE(QFileInfo::exists(dock->launchersDirectory() + u'/' + identifier + QStringLiteral(".dockitem")));

    dock->unpin(ours);
    EXPECT_EQ(files(dock->persistentApplications()), before);
    // Unpinning what is no longer pinned must change nothing.
    dock->unpin(ours);
    EXPECT_EQ(files(dock->persistentApplications()), before);
}

} // namespace
