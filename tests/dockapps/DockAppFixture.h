#pragma once

#include "dockapps/DockAppEngine.h"
#include "platform/CompanionEnvironment.h"
#include "platform/PropertyList.h"
#include "platform/SystemLog.h"
#include "platform/Workspace.h"
#include "store/CompanionStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TempHome.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <gtest/gtest.h>
#include <memory>
#include <optional>

// The real workspace, with a note of every application it was asked to open.
class RecordingWorkspace : public Workspace
{
public:
    struct Launch
    {
        std::optional<QUuid> folderID;
        bool activates = false;
    };

    explicit RecordingWorkspace(std::shared_ptr<Workspace> real)
        : m_real(std::move(real))
    {}

    std::optional<QString> urlForApplication(const QString& bundleIdentifier,
                                             const QStringList& skippedDirectories) const override
    {
        return m_real->urlForApplication(bundleIdentifier, skippedDirectories);
    }
    void openApplication(const QString& bundlePath, bool activates, OpenCompletion completion) override
    {
        launches.append({DockAppEngine::dockFolderID(bundlePath), activates});
        m_real->openApplication(bundlePath, activates, std::move(completion));
    }
    QList<std::shared_ptr<RunningApplication>> runningApplications(const QString& bundleIdentifier) const override
    {
        ++runningQueries[bundleIdentifier];
        return m_real->runningApplications(bundleIdentifier);
    }
    void activateFileViewerSelecting(const QString& path) override { revealed.append(path); }
    bool openURL(const QUrl& url) override { return m_real->openURL(url); }

    QList<Launch> launches;
    QStringList revealed;
    // How often running copies were looked up, by bundle identifier.
    mutable QHash<QString, int> runningQueries;

private:
    std::shared_ptr<Workspace> m_real;
};

// A temporary HOME with the program's bundle and, beside it, a copy of the sample host; the real
// workspace, Dock preferences and signing tool; killall replaced by a script that records each call.
class DockAppFixture : public ::testing::Test
{
public:
    // An element of the Dock's kept applications.
    static PlistNode dockEntry(const std::optional<QString>& urlString, const std::optional<QString>& label);
    static QString fileURLText(const QString& path);

protected:
    enum class Host { Present, Missing };
    // The Dock of the original platform (its kept applications in the property-list file, restarted by the
    // recording killall), or this desktop's docks: Plank's launchers directory and GNOME Shell's favourites
    // in a keyfile, both in the temporary HOME.
    // NoSupportedDock: neither Plank nor GNOME Shell is there.
    enum class DockKind { PersistentApps, Desktop, NoSupportedDock };

    void TearDown() override;

    // Builds the store; with Host::Present a valid host copy stands beside the program's bundle.
    CompanionStore& makeStore(Host host = Host::Present);
    // Adds host artefacts a Dock app must not carry, and seals the host again.
    void addSigningArtefactsToHost();

    // The store's first folder, named as given.
    DockFolder namedFolder(const QString& name);
    DockFolder folder(const QUuid& id) const;
    void install(const DockFolder& folder);

    QString bundlesDirectory() const { return m_home.filePath(QStringLiteral("bundles")); }
    QString hostPath() const { return bundlesDirectory() + QStringLiteral("/Orvane.app"); }
    QString companionPath() const { return bundlesDirectory() + QStringLiteral("/Orvane Companion.app"); }
    QString dockAppsDirectory() const { return m_home.filePath(QStringLiteral("Applications/Orvane")); }
    QString homePath() const { return m_home.path(); }

    void writeDockEntries(const QList<PlistNode>& entries) const;
    // Each element of "persistent-apps" as XML, so that kept elements can be compared whole.
    QStringList dockEntriesXml() const;
    QByteArray dockPreferencesBytes() const;
    int dockRestarts() const;

    // Processes started for a folder's Dock app; the fixture ends them at the end of the test.
    int runningCount(const QUuid& folderID);
    bool waitForRunning(const QUuid& folderID, int count = 1);
    // Whether each launch of the folder's Dock app asked for activation, in order.
    QList<bool> launches(const QUuid& folderID) const;

    // A bundle in the Dock apps directory that only carries an Info.plist.
    QString writeBareBundle(const QString& name, const std::optional<QUuid>& folderID) const;
    // A Dock app of the folder whose executable ignores the request to quit.
    QString writeStubbornBundle(const QString& name, const QUuid& folderID) const;
    static bool ignoresTerminate(qint64 pid);
    // Runs the signing tool; its exit code.
    int runSigningTool(const QStringList& arguments) const;

    TempHome m_home;
    // Set before makeStore().
    DockKind m_docks = DockKind::PersistentApps;
    CompanionStore::DockIconRenderer m_renderIcon;
    std::shared_ptr<RecordingSystemLog> m_log = std::make_shared<RecordingSystemLog>();
    std::shared_ptr<RecordingWorkspace> m_workspace;
    std::unique_ptr<CompanionStore> m_store;
    QSet<QUuid> m_trackedFolderIDs;
};

// Readable failure messages for Qt's texts.
inline void PrintTo(const QString& text, std::ostream* out)
{
    *out << '"' << text.toStdString() << '"';
}
