/*
 * Sets up a complete store in a temporary home and gives tests the means to install Dock apps,
 * edit Dock preferences and watch processes. makeStore comes first, since the folder, install and
 * process helpers work through the store it creates. Those helpers note folder ids in a shared
 * set, and TearDown uses it to find and end what was started. Launches are seen through a
 * recording workspace, and Dock restarts through the log of a substitute killall script.
 */
#include "DockAppFixture.h"

#include "platform/CompanionEnvironment.h"
#include "platform/PersistentAppsDock.h"
#include "platform/PlistDockPreferences.h"
#include "platform/PlistMainBundle.h"
#include "support/BuildPaths.h"
#include "support/TestEnvironment.h"

#include <qcoro/qcorotask.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <csignal>

namespace {

// Each string node passes to the dictionary when it is set, so the one PlistNode frees them all on
// return.
QByteArray infoPlist(const QList<std::pair<const char*, QString>>& strings)
{
    PlistNode dictionary(plist_new_dict());
    for (const auto& [key, value] : strings)
        plist_dict_set_item(dictionary.get(), key, plist_new_string(value.toUtf8().constData()));
    return PropertyList::toXml(dictionary.get());
}

} // namespace

// Ends the processes of all known folders before the temporary home disappears beneath them. A
// test that never made a store has nothing to clean up.
void DockAppFixture::TearDown()
{
    if (!m_store)
        return;
    // Adds the folders the store holds now to those noted earlier, so a folder deleted during the
    // test is still covered by its noted id.
    for (const DockFolder& folder : m_store->folders())
        m_trackedFolderIDs.insert(folder.id);
    const auto workspace = m_store->environment().workspace;
    QList<std::shared_ptr<RunningApplication>> running;
    for (const QUuid& id : std::as_const(m_trackedFolderIDs))
        running += workspace->runningApplications(DockAppEngine::dockAppBundleIdentifier(id));
    // Forced, because a stubborn bundle's process ignores the ordinary request to quit.
    for (const auto& app : running)
        app->forceTerminate();
    // Ending a process is not immediate, so the test waits and fails if one outlives it.
    EXPECT_TRUE(
        waitUntil([&] { return std::ranges::all_of(running, [](const auto& app) { return app->isTerminated(); }); }));
    m_store.reset();
}

CompanionStore& DockAppFixture::makeStore(Host host)
{
    QDir().mkpath(companionPath() + QStringLiteral("/Contents/MacOS"));
    writeFile(companionPath() + QStringLiteral("/Contents/Info.plist"),
              infoPlist({{"CFBundleIdentifier", QStringLiteral("qv.Orvane.Companion")},
                         {"CFBundleExecutable", QStringLiteral("Orvane Companion")},
                         {"CFBundleVersion", QStringLiteral("1")}}));
    // A host that is already there is kept, so a test can prepare its own or call makeStore again
    // without losing changes.
    if (host == Host::Present && !QFileInfo::exists(hostPath())) {
        // The -a option preserves links, permissions and times, which a plain copy would alter.
        const QStringList copy = {QStringLiteral("-a"), BuildPaths::sampleHost(), hostPath()};
        EXPECT_EQ(QProcess::execute(QStringLiteral("cp"), copy), 0);
    }

    const QString killall = m_home.filePath(QStringLiteral("killall"));
    // Inside the script "$0" is its own path, so every call adds a line of arguments to
    // killall.log beside it. dockRestarts reads that file.
    writeFile(killall, QByteArrayLiteral("#!/bin/sh\necho \"$@\" >> \"$0.log\"\n"));
    QFile::setPermissions(killall, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // The update feed is a closed port: the check fails at once and quietly.
    CompanionEnvironment environment = testEnvironment();
    environment.mainBundle = std::make_shared<PlistMainBundle>(companionPath());
    // Wrapped only once: a second makeStore reuses the recorder, so launches noted under the
    // earlier store stay in the list.
    if (!m_workspace)
        m_workspace = std::make_shared<RecordingWorkspace>(environment.workspace);
    environment.workspace = m_workspace;
    environment.systemLog = m_log;
    environment.settings.killallPath = killall;
    switch (m_docks) {
    case DockKind::PersistentApps:
        environment.docks = std::make_shared<PersistentAppsDock>(std::make_shared<PlistDockPreferences>(), killall);
        break;
    case DockKind::Desktop:
        environment.docks = testDocks();
        break;
    case DockKind::NoSupportedDock:
        environment.docks = std::make_shared<DesktopDocks>(
            QList<std::shared_ptr<Docks>>{std::make_shared<PlankDock>(QStringLiteral("ovc-tests-without-a-bus"))});
        break;
    }
    // Nothing listens there: the update check fails at once and quietly.
    environment.settings.updateFeedURL = QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
    // On a repeated call the new store is built before the old one is destroyed. References
    // returned by the earlier call are invalid from then on.
    m_store = std::make_unique<CompanionStore>(std::move(environment), m_renderIcon);
    return *m_store;
}

// Needs a host in place. Files added after sealing would break the signature, so signing comes
// last; the "-" identity asks for an ad hoc one.
void DockAppFixture::addSigningArtefactsToHost()
{
    writeFile(hostPath() + QStringLiteral("/Contents/_MASReceipt/receipt"), "receipt");
    writeFile(hostPath() + QStringLiteral("/Contents/embedded.provisionprofile"), "profile");
    ASSERT_EQ(runSigningTool({QStringLiteral("--force"), QStringLiteral("--deep"), QStringLiteral("--sign"),
                              QStringLiteral("-"), hostPath()}),
              0);
}

// Always takes the first folder, so a second call renames the same one. The store must exist and
// hold at least one folder. The folder is looked up again afterwards because the returned copy has
// to carry the new name.
DockFolder DockAppFixture::namedFolder(const QString& name)
{
    const QUuid id = m_store->folders().first().id;
    m_store->renameFolder(id, name);
    m_store->waitForSaved();
    m_trackedFolderIDs.insert(id);
    return folder(id);
}

// An unknown id gives a default DockFolder, not a failure.
DockFolder DockAppFixture::folder(const QUuid& id) const
{
    const auto found = std::ranges::find(m_store->folders(), id, &DockFolder::id);
    return found == m_store->folders().end() ? DockFolder{} : *found;
}

void DockAppFixture::install(const DockFolder& folder)
{
    // Noted before the install, so processes are cleaned up even if it fails halfway.
    m_trackedFolderIDs.insert(folder.id);
    QCoro::waitFor(m_store->installDockApp(folder));
}

// An absent address or label leaves out its key, which allows incomplete entries to be built. Each
// inner node belongs to its parent once set, so only the outermost is wrapped; wrapping another
// would free it twice.
PlistNode DockAppFixture::dockEntry(const std::optional<QString>& urlString, const std::optional<QString>& label)
{
    plist_t tileData = plist_new_dict();
    if (urlString) {
        plist_t fileData = plist_new_dict();
        plist_dict_set_item(fileData, "_CFURLString", plist_new_string(urlString->toUtf8().constData()));
        plist_dict_set_item(fileData, "_CFURLStringType", plist_new_uint(15));
        plist_dict_set_item(tileData, "file-data", fileData);
    }
    if (label)
        plist_dict_set_item(tileData, "file-label", plist_new_string(label->toUtf8().constData()));
    plist_dict_set_item(tileData, "file-type", plist_new_uint(41));
    plist_t entry = plist_new_dict();
    plist_dict_set_item(entry, "GUID", plist_new_uint(4242));
    plist_dict_set_item(entry, "tile-data", tileData);
    plist_dict_set_item(entry, "tile-type", plist_new_string("file-tile"));
    return PlistNode(entry);
}

QString DockAppFixture::fileURLText(const QString& path)
{
    return QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded);
}

void DockAppFixture::writeDockEntries(const QList<PlistNode>& entries) const
{
    PlistNode domain(plist_new_dict());
    plist_t apps = plist_new_array();
    // The array takes ownership of what is appended, while the caller's nodes free their own, so
    // each entry is copied.
    for (const PlistNode& entry : entries)
        plist_array_append_item(apps, plist_copy(entry.get()));
    plist_dict_set_item(domain.get(), "orientation", plist_new_string("bottom"));
    plist_dict_set_item(domain.get(), "persistent-apps", apps);
    ASSERT_TRUE(writeFile(PlistDockPreferences::defaultFilePath(), PropertyList::toXml(domain.get())));
}

QStringList DockAppFixture::dockEntriesXml() const
{
    QStringList result;
    const auto domain = PropertyList::readFile(PlistDockPreferences::defaultFilePath());
    if (!domain)
        return result;
    const plist_t apps = plist_dict_get_item(domain->get(), "persistent-apps");
    // A file without the key gives a null array, which ends the loop at once and returns an empty
    // list.
    for (uint32_t i = 0; apps && i < plist_array_get_size(apps); ++i)
        result.append(QString::fromUtf8(PropertyList::toXml(plist_array_get_item(apps, i))));
    return result;
}

QByteArray DockAppFixture::dockPreferencesBytes() const
{
    return readFile(PlistDockPreferences::defaultFilePath());
}

int DockAppFixture::dockRestarts() const
{
    // A call with the single argument Dock logs "Dock" and a line break, so two such calls count
    // as 2, while lines ending in another name are ignored.
    return static_cast<int>(readFile(m_home.filePath(QStringLiteral("killall.log"))).count("Dock\n"));
}

// Also notes the id for cleanup, which is why it is not const. Each call adds to the workspace's
// count of running queries.
int DockAppFixture::runningCount(const QUuid& folderID)
{
    m_trackedFolderIDs.insert(folderID);
    return static_cast<int>(
        m_store->environment().workspace->runningApplications(DockAppEngine::dockAppBundleIdentifier(folderID)).size());
}

bool DockAppFixture::waitForRunning(const QUuid& folderID, int count)
{
    // The number must match exactly, so a count of 0 waits for the last process to end. Every poll
    // is another running query.
    return waitUntil([&] { return runningCount(folderID) == count; });
}

QList<bool> DockAppFixture::launches(const QUuid& folderID) const
{
    QList<bool> result;
    for (const RecordingWorkspace::Launch& launch : m_workspace->launches) {
        // A bundle without a folder id was recorded with an empty optional, which equals no id and
        // is skipped.
        if (launch.folderID == folderID)
            result.append(launch.activates);
    }
    return result;
}

QString DockAppFixture::writeBareBundle(const QString& name, const std::optional<QUuid>& folderID) const
{
    const QString bundle = dockAppsDirectory() + u'/' + name;
    QList<std::pair<const char*, QString>> strings = {{"CFBundleIdentifier", QStringLiteral("example.bare")}};
    // Qt writes ids in lower case, so the text is raised to upper case.
    if (folderID)
        strings.append({"DockFolderID", folderID->toString(QUuid::WithoutBraces).toUpper()});
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(strings));
    return bundle;
}

int DockAppFixture::runSigningTool(const QStringList& arguments) const
{
    QProcess tool;
    tool.start(BuildPaths::signingTool(), arguments);
    // Returns false if the tool did not start or is still running after 30 seconds. Real exit
    // codes are not negative, so -1 stands apart from them; a crash gives it as well.
    if (!tool.waitForFinished(30000))
        return -1;
    return tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QString DockAppFixture::writeStubbornBundle(const QString& name, const QUuid& folderID) const
{
    const QString bundle = dockAppsDirectory() + u'/' + name;
    writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
              infoPlist({{"CFBundleIdentifier", DockAppEngine::dockAppBundleIdentifier(folderID)},
                         {"CFBundleExecutable", QStringLiteral("stubborn")},
                         {"DockFolderID", folderID.toString(QUuid::WithoutBraces).toUpper()}}));
    // QFile::copy does not create directories, so this has to come first. The copied file's name
    // must match CFBundleExecutable above.
    QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS"));
    QFile::copy(QStringLiteral(OVC_IGNORES_TERMINATE), bundle + QStringLiteral("/Contents/MacOS/stubborn"));
    return bundle;
}

// Reads the kernel's mask of ignored signals for a process. Signal n has bit n - 1, so SIGTERM, 15
// on Linux, is 0x4000, and a SigIgn line ending in 4000 gives true. A process that is gone has no
// status file and gives false.
bool DockAppFixture::ignoresTerminate(qint64 pid)
{
    QFile status(QStringLiteral("/proc/%1/status").arg(pid));
    if (!status.open(QIODevice::ReadOnly))
        return false;
    // Files under /proc report a size of zero, so everything is read at once instead of relying on
    // the size.
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("SigIgn:"))
            return (line.mid(7).trimmed().toULongLong(nullptr, 16) & (1ULL << (SIGTERM - 1))) != 0;
    }
    return false;
}
