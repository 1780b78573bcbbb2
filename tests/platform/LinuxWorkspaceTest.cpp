/*
 * Starts real copies of a small test application from bundles built in a temporary HOME, and
 * checks how LinuxWorkspace launches, finds and ends them. makeBundle lays out a bundle, launch
 * opens it and waits for the completion, and waitForStart reads the marker the application leaves
 * when it is ready, so a test knows the true process id independently of the workspace.
 * Identifiers taken from the fixture are remembered, and TearDown ends what still runs under them.
 * The later tests look up bundles by identifier without starting them, and replace the URL opener
 * with a script that records its arguments.
 */
#include "platform/LinuxWorkspace.h"

#include "platform/LinuxRunningApplication.h"
#include "platform/PropertyList.h"
#include "support/TempHome.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

const QString executableName = QStringLiteral("test-application");

// An absent argument leaves its key out altogether, which is how the tests get a bundle without an
// executable entry. The dictionary takes ownership of the string nodes, so only the dictionary
// itself is held in a PlistNode.
QByteArray infoPlist(const std::optional<QString>& identifier, const std::optional<QString>& executable)
{
    PlistNode info(plist_new_dict());
    if (identifier)
        plist_dict_set_item(info.get(), "CFBundleIdentifier", plist_new_string(identifier->toUtf8().constData()));
    if (executable)
        plist_dict_set_item(info.get(), "CFBundleExecutable", plist_new_string(executable->toUtf8().constData()));
    return PropertyList::toXml(info.get());
}

// A bundle around a copy of the test application.
void makeBundle(const QString& bundle, const QString& identifier, bool ignoresTerminate = false)
{
    // ASSERT needs a function returning void and leaves only this helper; the calling test carries
    // on with the failure recorded.
    ASSERT_TRUE(writeFile(bundle + "/Contents/Info.plist", infoPlist(identifier, executableName)));
    const QString executable = bundle + "/Contents/MacOS/" + executableName;
    // QFile::copy makes no parent directories, so the folder has to exist first.
    QDir().mkpath(QFileInfo(executable).absolutePath());
    ASSERT_TRUE(QFile::copy(QStringLiteral(OVC_TEST_APPLICATION), executable));
    // The marker that waitForStart looks for is written in this folder.
    QDir().mkpath(bundle + "/Contents/Resources");
    // The file is empty: its presence alone tells the application to ignore SIGTERM.
    if (ignoresTerminate) {
        ASSERT_TRUE(writeFile(bundle + "/Contents/Resources/ignore-sigterm", {}));
    }
}

// What the application reports about itself: its own process id, and the activation request as the
// raw text "1" or "0".
struct Started
{
    qint64 pid = 0;
    QByteArray activate;
};

// What the test application wrote once it was ready.
std::optional<Started> waitForStart(const QString& bundle)
{
    const QString marker = bundle + "/Contents/Resources/started";
    if (!waitUntil([&] { return QFile::exists(marker); }))
        return std::nullopt;
    // The marker holds two fields parted by a single space: "4711 1" gives pid 4711 and activate
    // "1". Another number of fields counts as not started.
    const QList<QByteArray> fields = readFile(marker).trimmed().split(' ');
    if (fields.size() != 2)
        return std::nullopt;
    return Started{.pid = fields[0].toLongLong(), .activate = fields[1]};
}

// Keeps the order and the duplicates, so comparing with a list of one pid checks both which
// process was found and that it was the only one.
QList<qint64> pidsOf(const QList<std::shared_ptr<RunningApplication>>& applications)
{
    QList<qint64> pids;
    for (const auto& application : applications)
        pids.append(application->processIdentifier());
    return pids;
}

// Holds the temporary HOME, the workspace under test and the identifiers to clean up. A test that
// starts a bundle should take its identifier from identifier(), or TearDown will not find the
// process.
class LinuxWorkspaceTest : public ::testing::Test
{
protected:
    void TearDown() override
    {
        // Looks the processes up afresh, so it also reaches those of a test that stopped at a
        // failed ASSERT before it had a handle on them.
        for (const QString& identifier : m_identifiers) {
            for (const auto& application : m_workspace.runningApplications(identifier))
                application->forceTerminate();
        }
    }

    QString bundlePath(const QString& name) const { return m_home.filePath("Apps/" + name + ".app"); }

    // Launches through the workspace and waits for the application to be ready.
    std::optional<Started> launch(const QString& bundle, bool activates = true)
    {
        // Two layers: the outer optional is empty until the completion has run, the inner one
        // holds the error if there was one. Success is therefore an outer value containing
        // nullopt, and launch goes on to wait for the marker only then.
        std::optional<std::optional<QString>> result;
        m_workspace.openApplication(bundle, activates, [&](const std::optional<QString>& error) { result = error; });
        if (!waitUntil([&] { return result.has_value(); }) || result->has_value())
            return std::nullopt;
        return waitForStart(bundle);
    }

    // Returns the full identifier and records it for TearDown: "front" becomes
    // "test.ovc.platform.front".
    QString identifier(const QString& name)
    {
        m_identifiers.append("test.ovc.platform." + name);
        return m_identifiers.last();
    }

    // Members are destroyed in reverse order, so the workspace is gone before the temporary HOME
    // is.
    TempHome m_home;
    LinuxWorkspace m_workspace;
    QStringList m_identifiers;
};

TEST_F(LinuxWorkspaceTest, LaunchedApplicationIsFoundAndTerminates)
{
    for (const bool activates : {true, false}) {
        SCOPED_TRACE(activates);
        // Each round has its own identifier and bundle, so the second cannot pick up the process
        // or the marker of the first.
        const QString id = identifier(activates ? "front" : "back");
        const QString bundle = bundlePath(id);
        makeBundle(bundle, id);
        const auto started = launch(bundle, activates);
        ASSERT_TRUE(started);
        // The activation choice has to travel through the workspace into the launched process.
        EXPECT_EQ(started->activate, activates ? "1" : "0");

        const auto running = m_workspace.runningApplications(id);
        // Compares the pid the application wrote itself with the one the workspace found.
        ASSERT_EQ(pidsOf(running), QList<qint64>{started->pid});
        EXPECT_EQ(running[0]->bundleIdentifier(), id);
        EXPECT_FALSE(running[0]->isTerminated());

        running[0]->terminate();
        EXPECT_TRUE(waitUntil([&] { return running[0]->isTerminated(); }));
        // An ended process must drop out of the lookup too, not only report itself as terminated.
        EXPECT_TRUE(m_workspace.runningApplications(id).isEmpty());
    }
}

// Regression: opening a bundle that already ran started a second process of it. The request to come to
// the front must also leave a process that does not listen for it running.
TEST_F(LinuxWorkspaceTest, OpeningARunningBundleStartsNoSecondProcess)
{
    const QString id = identifier("once");
    const QString bundle = bundlePath(id);
    makeBundle(bundle, id);
    const auto started = launch(bundle, false);
    ASSERT_TRUE(started);

    for (const bool activates : {false, true}) {
        SCOPED_TRACE(activates);
        std::optional<std::optional<QString>> result;
        m_workspace.openApplication(bundle, activates, [&](const std::optional<QString>& error) { result = error; });
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        // The completion ran and brought no error: a bundle that is already running counts as
        // opened.
        EXPECT_EQ(*result, std::nullopt);
    }

    const auto running = m_workspace.runningApplications(id);
    EXPECT_EQ(pidsOf(running), QList<qint64>{started->pid});
    // value(0) gives a null pointer for an empty list, so running[0] is not reached when the
    // lookup found nothing; the check above has reported that already.
    EXPECT_FALSE(running.value(0) && running[0]->isTerminated());
}

TEST_F(LinuxWorkspaceTest, CopyIgnoringTerminateIsForceTerminated)
{
    const QString id = identifier("stubborn");
    // The bundle's name differs from its identifier here, so the lookup cannot rest on the file
    // name.
    const QString bundle = bundlePath("Stubborn");
    makeBundle(bundle, id, true);
    ASSERT_TRUE(launch(bundle));
    const auto running = m_workspace.runningApplications(id);
    ASSERT_EQ(running.size(), 1);

    running[0]->terminate();
    // Waits for proof that the signal arrived. Without it the next check could pass merely because
    // the signal was still on its way.
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(bundle + "/Contents/Resources/sigterm-ignored"); }));
    EXPECT_FALSE(running[0]->isTerminated());

    running[0]->forceTerminate();
    EXPECT_TRUE(waitUntil([&] { return running[0]->isTerminated(); }));
}

TEST_F(LinuxWorkspaceTest, CopyIsFoundAfterItsBundleWasReplaced)
{
    const QString id = identifier("replaced");
    const QString bundle = bundlePath("Replaced");
    makeBundle(bundle, id);
    const auto started = launch(bundle);
    ASSERT_TRUE(started);

    // Linux keeps the file of a running program alive after it is unlinked, so the process runs on
    // while its old path gets a different file. The lookup must still tie the process to the
    // identifier.
    ASSERT_TRUE(QDir(bundle).removeRecursively());
    makeBundle(bundle, id);

    EXPECT_EQ(pidsOf(m_workspace.runningApplications(id)), QList<qint64>{started->pid});
}

// Guards against signalling whatever process has taken over the id of one that ended.
TEST_F(LinuxWorkspaceTest, ReusedProcessIdCountsAsTerminated)
{
    const QString id = identifier("reused");
    const QString bundle = bundlePath("Reused");
    makeBundle(bundle, id);
    ASSERT_TRUE(launch(bundle));
    const auto running = m_workspace.runningApplications(id);
    ASSERT_EQ(running.size(), 1);
    // The cast is unchecked and relies on LinuxWorkspace handing out LinuxRunningApplication
    // objects.
    const auto& found = static_cast<const LinuxRunningApplication&>(*running[0]);

    // The same id with another start time stands for the earlier owner of that id.
    LinuxRunningApplication earlier(found.processIdentifier(), 0, id);
    EXPECT_TRUE(earlier.isTerminated());
    // Must send no signal: the pid is that of the live application, which the next line expects to
    // be still running.
    earlier.forceTerminate();
    EXPECT_FALSE(running[0]->isTerminated());
}

// How a process came to run, and whether it counts as running the bundle's application.
TEST_F(LinuxWorkspaceTest, ProcessesAreMatchedByEnvironmentAndExecutable)
{
    const QString id = identifier("matched");
    const QString bundle = bundlePath("Matched");
    makeBundle(bundle, id);
    const QString otherId = identifier("other");
    const QString other = bundlePath("Other");
    makeBundle(other, otherId);
    // A bundle-like layout without ".app", running with the identifier inherited from a launched parent.
    const QString stray = m_home.filePath("Stray");
    makeBundle(stray, id);

    // Starts the executable without the workspace, in a given environment. It is detached because
    // a QProcess kills its child when it is destroyed, which happens as the lambda returns. The
    // pid is taken from the marker, so a value also means that the application was ready.
    const auto startDirectly = [](const QString& at, const QProcessEnvironment& environment) -> std::optional<qint64> {
        QProcess process;
        process.setProgram(at + "/Contents/MacOS/" + executableName);
        process.setProcessEnvironment(environment);
        if (!process.startDetached())
            return std::nullopt;
        const auto started = waitForStart(at);
        return started ? std::optional(started->pid) : std::nullopt;
    };

    const auto plain = startDirectly(bundle, QProcessEnvironment::systemEnvironment());
    auto inherited = QProcessEnvironment::systemEnvironment();
    // Both variables name the first bundle, as in a child that inherited them from an application
    // launched from there.
    inherited.insert("OVC_BUNDLE_IDENTIFIER", id);
    inherited.insert("OVC_BUNDLE_PATH", QFileInfo(bundle).canonicalFilePath());
    // Neither lookup below returns the stray process, so TearDown would miss it and the test has
    // to kill it itself.
    const auto strayPid = startDirectly(stray, inherited);
    const auto otherPid = startDirectly(other, inherited);
    ASSERT_TRUE(plain && strayPid && otherPid);

    // Started without the launch environment: found by its executable. The stray copy and the other
    // bundle's application claim the identifier only through their environment.
    EXPECT_EQ(pidsOf(m_workspace.runningApplications(id)), QList<qint64>{*plain});
    // The other application counts under its own bundle's identifier, although its environment
    // names the first one.
    EXPECT_EQ(pidsOf(m_workspace.runningApplications(otherId)), QList<qint64>{*otherPid});

    ::kill(static_cast<pid_t>(*strayPid), SIGKILL);
}

TEST_F(LinuxWorkspaceTest, LaunchFailuresReachTheCompletion)
{
    // One way to break a bundle. Each damage function gets a freshly made, complete bundle, so its
    // own change is the sole reason for the launch to fail; the name labels the trace and the
    // bundle's folder.
    struct Case
    {
        const char* name;
        std::function<void(const QString& bundle)> damage;
    };
    const Case cases[] = {
        {"no Info.plist", [](const QString& bundle) { QFile::remove(bundle + "/Contents/Info.plist"); }},
        {"no executable key",
         [](const QString& bundle) {
             writeFile(bundle + "/Contents/Info.plist", infoPlist(QStringLiteral("test.ovc.broken"), std::nullopt));
         }},
        {"executable outside MacOS",
         [](const QString& bundle) {
             // The path Contents/MacOS/../MacOS/test-application leads back to the real
             // executable, so the file is there and can run. The launch has to be refused for the
             // form of the name.
             writeFile(bundle + "/Contents/Info.plist",
                       infoPlist(QStringLiteral("test.ovc.broken"), QStringLiteral("../MacOS/") + executableName));
         }},
        {"executable missing",
         [](const QString& bundle) { QFile::remove(bundle + "/Contents/MacOS/" + executableName); }},
        {"executable not a program",
         [](const QString& bundle) {
             const QString executable = bundle + "/Contents/MacOS/" + executableName;
             QFile::remove(executable);
             writeFile(executable, "\x01\x02 not a program");
             // The execute permission is set, so a check of the permissions passes and the failure
             // comes when the system refuses to run the content, which has neither an ELF header
             // nor a "#!" line.
             QFile::setPermissions(executable, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
         }},
        {"executable not executable",
         [](const QString& bundle) {
             // The reverse case: a valid program that lacks the execute permission.
             QFile::setPermissions(bundle + "/Contents/MacOS/" + executableName, QFile::ReadOwner | QFile::WriteOwner);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A separate bundle for each case, such as "Broken executable missing.app", so that no
        // files are left over from the case before.
        const QString bundle = bundlePath(QStringLiteral("Broken %1").arg(c.name));
        makeBundle(bundle, QStringLiteral("test.ovc.broken"));
        c.damage(bundle);

        std::optional<std::optional<QString>> result;
        m_workspace.openApplication(bundle, true, [&](const std::optional<QString>& error) { result = error; });
        EXPECT_FALSE(result.has_value()) << "the completion runs later, from the event loop";
        ASSERT_TRUE(waitUntil([&] { return result.has_value(); }));
        // The inner optional must hold an error; a completion without one would mean that the
        // launch was taken for a success.
        ASSERT_TRUE(result->has_value());
        EXPECT_TRUE((*result)->contains(bundle)) << (*result)->toStdString();
        EXPECT_FALSE(QFile::exists(bundle + "/Contents/Resources/started"));
    }
}

TEST_F(LinuxWorkspaceTest, ApplicationsAreFoundOneFolderDeep)
{
    // The bundles consist of an Info.plist with an identifier only, which is enough for the
    // lookup. Direct.app lies in the folder itself and Nested.app one folder down, so both are
    // found; Deep.app lies two folders down, in A/B, and is not.
    const QString applications = m_home.filePath("Applications");
    const QString direct = applications + "/Direct.app";
    const QString nested = applications + "/Utilities/Nested.app";
    ASSERT_TRUE(writeFile(direct + "/Contents/Info.plist", infoPlist(QStringLiteral("test.ovc.direct"), {})));
    ASSERT_TRUE(writeFile(nested + "/Contents/Info.plist", infoPlist(QStringLiteral("test.ovc.nested"), {})));
    ASSERT_TRUE(
        writeFile(applications + "/A/B/Deep.app/Contents/Info.plist", infoPlist(QStringLiteral("test.ovc.deep"), {})));

    EXPECT_EQ(m_workspace.urlForApplication("test.ovc.direct", {}), direct);
    EXPECT_EQ(m_workspace.urlForApplication("test.ovc.nested", {}), nested);
    EXPECT_EQ(m_workspace.urlForApplication("test.ovc.deep", {}), std::nullopt);
    EXPECT_EQ(m_workspace.urlForApplication("test.ovc.unknown", {}), std::nullopt);
}

// A skipped folder is not looked into, however its path is spelt; the bundles directly in the applications
// folder and the other folders are still searched.
TEST_F(LinuxWorkspaceTest, SkippedDirectoriesAreNotSearched)
{
    const QString applications = m_home.filePath("Applications");
    const QString direct = applications + "/Direct.app";
    const QString other = applications + "/Other/Other.app";
    ASSERT_TRUE(writeFile(direct + "/Contents/Info.plist", infoPlist(QStringLiteral("test.ovc.direct"), {})));
    ASSERT_TRUE(writeFile(other + "/Contents/Info.plist", infoPlist(QStringLiteral("test.ovc.other"), {})));
    ASSERT_TRUE(writeFile(applications + "/Copies/Copy.app/Contents/Info.plist",
                          infoPlist(QStringLiteral("test.ovc.copy"), {})));

    // The second spelling resolves to Applications/Copies as well. It also passes through Other,
    // which must not count as skipped for that.
    for (const QString& skipped : {applications + "/Copies", applications + "/./Other/../Copies/"}) {
        SCOPED_TRACE(skipped.toStdString());
        EXPECT_EQ(m_workspace.urlForApplication("test.ovc.copy", {skipped}), std::nullopt);
        EXPECT_EQ(m_workspace.urlForApplication("test.ovc.direct", {skipped}), direct);
        EXPECT_EQ(m_workspace.urlForApplication("test.ovc.other", {skipped}), other);
    }
    // The same lookup with nothing skipped finds the copy, so the empty results above came from
    // skipping.
    EXPECT_EQ(m_workspace.urlForApplication("test.ovc.copy", {}), applications + "/Copies/Copy.app");
}

// The opener gets exactly one argument, whatever the URL holds; other schemes never reach it.
TEST(LinuxWorkspaceOpenerTest, OpenerGetsTheURLAsOneArgument)
{
    TempHome home;
    const QString record = home.filePath("opened");
    const QString opener = home.filePath("opener");
    // The script writes the number of arguments and then each argument on a line of its own. It
    // writes to a ".partial" file and renames that, so once the record exists it is complete and
    // the waiting test cannot read half of it.
    ASSERT_TRUE(writeFile(opener, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + QFile::encodeName(record) +
                                      ".partial\" && mv \"" + QFile::encodeName(record) + ".partial\" \"" +
                                      QFile::encodeName(record) + "\"\n"));
    QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    LinuxWorkspace workspace(opener);

    // Waits for the record, then removes it so that the next call waits for a new one. Gives an
    // empty array if nothing was opened in time.
    const auto opened = [&] {
        if (!waitUntil([&] { return QFile::exists(record); }))
            return QByteArray();
        const QByteArray text = readFile(record);
        QFile::remove(record);
        return text;
    };

    // Space, semicolon and $(id) would split or run something if a shell saw them. QUrl encodes
    // the space as %20 and leaves the others, and the leading "1" in the record shows that it all
    // came as one argument.
    ASSERT_TRUE(workspace.openURL(QUrl("https://example.org/a b;c?x=$(id)")));
    EXPECT_EQ(opened(), "1\nhttps://example.org/a%20b;c?x=$(id)\n");

    for (const char* refused : {"javascript:alert(1)", "ftp://example.org/file", "-x", "mailto:a@example.org"})
        EXPECT_FALSE(workspace.openURL(QUrl(refused))) << refused;

    // Without a session bus the file manager cannot be asked, so the enclosing folder is opened.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // With no address set, the D-Bus library may still find a bus through a socket in this
    // directory, so both variables have to go.
    qunsetenv("XDG_RUNTIME_DIR");
    workspace.activateFileViewerSelecting(home.filePath("Folder/Item.app"));
    // For Folder/Item.app the opener gets the file URL of Folder, again as a single argument.
    EXPECT_EQ(opened(), "1\n" + QUrl::fromLocalFile(home.filePath("Folder")).toEncoded() + "\n");
}

} // namespace
