#pragma once

#include "dockapps/DockAppBundle.h"
#include "model/DockFolder.h"
#include "platform/CompanionEnvironment.h"
#include "platform/SigningReport.h"

#include <qcoro/qcorotask.h>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>

#include <functional>
#include <optional>

// The Dock-app machinery: finding and validating the host application, naming, building and signing a
// folder's Dock app, its launcher and its place in the desktop's docks, launching and quitting copies,
// install, rebuild, orphan clean-up and reveal. It knows folders only as arguments and raises DescribedError
// (CompanionError or PlatformError); the store runs its tasks and catches at its edge.
class DockAppEngine : public QObject
{
    Q_OBJECT

public:
    // Draws a folder's icon as a PNG image with edges of the given number of pixels; empty bytes when it
    // cannot. The program hands in the painter of its views, so that launchers show what the editor shows.
    using DockIconRenderer = std::function<QByteArray(const DockFolder& folder, int pixels)>;

    explicit DockAppEngine(CompanionEnvironment environment, DockIconRenderer renderIcon = {},
                           QObject* parent = nullptr);

    static QString orvaneBundleIdentifier() { return QStringLiteral("qv.Orvane"); }
    const CompanionEnvironment& environment() const { return m_environment; }

    // Host application discovery and validation.
    QStringList orvaneCandidatePaths() const;
    std::optional<QString> installedOrvanePath() const;
    // The first candidate that passes validation; raises CompanionError when none does.
    QString locateOrvaneAppPath() const;
    void validateOrvaneApp(const QString& bundlePath, bool checkTeam) const;
    void verifyCodeSignature(const QString& bundlePath) const;
    SigningReport readSigningDetails(const QString& bundlePath) const;

    // Dock app bundles.
    QString dockAppDirectoryPath() const;
    QString dockAppPath(const DockFolder& folder) const;
    static QString sanitizedAppName(const QString& name);
    static std::optional<QUuid> dockFolderID(const QString& bundlePath);
    static QString dockAppBundleIdentifier(const QUuid& folderID);
    // What every Dock app's bundle identifier begins with, and the folder id a Dock app identifier names.
    static QString dockAppIdentifierPrefix() { return QStringLiteral("qv.Orvane.folder."); }
    static std::optional<QUuid> folderIDOfDockAppIdentifier(const QString& identifier);
    static std::optional<QString> sourceStamp(const QString& hostBundlePath);
    void rewriteInfoPlist(const QString& dockAppPath, const QString& sourcePath, const DockFolder& folder) const;
    void stripSigningArtifacts(const QString& dockAppPath) const;
    void buildDockApp(const QString& dockAppPath, const QString& hostPath, const DockFolder& folder) const;
    void signDockApp(const QString& dockAppPath) const;

    // Every ".app" entry directly inside the Dock apps directory, whoever it belongs to.
    QStringList dockAppDirectoryBundlePaths() const;
    // One listing of the Dock apps directory, each Info.plist read once: what a start-up or a reload hands
    // to the orphan clean-up and then to the installed set, so that neither reads the bundles again. The
    // static form touches nothing but the directory, so it may run on any thread.
    QList<DockAppBundle> scanDockAppDirectory() const;
    static QList<DockAppBundle> scanDockAppDirectory(const QString& directory);
    // The bundles of each folder id found there, from a scan of its own or from the one given.
    QHash<QUuid, QStringList> installedDockAppPaths() const;
    static QHash<QUuid, QStringList> installedDockAppPaths(const QList<DockAppBundle>& scan);
    QStringList dockAppPaths(const QUuid& folderID) const;

    // The desktop's launcher of the folder's Dock app (its menu entry and icon), where the desktop has
    // launchers; raises PlatformError. Removing it also takes it out of every dock.
    void registerLauncher(const QString& dockAppPath, const DockFolder& folder) const;
    void removeLauncher(const QUuid& folderID);
    // Keeps the folder's Dock app in the desktop's docks; how that went stays known for the folder until
    // its Dock apps are discarded.
    DockPinning pinInDock(const QString& dockAppPath, const DockFolder& folder);
    std::optional<DockPinning> dockPinning(const QUuid& folderID) const;

    // The Dock and running copies.
    // Takes the entries that refer to the bundle out of the docks (restarting a dock that needs it); a
    // launcher, which the folder's next bundle keeps, stays.
    void removeFromDock(const QString& dockAppPath);
    // A failure to start reaches launchFailed on a later turn.
    void launchDockApp(const QString& dockAppPath, bool activates);
    // Asks running copies to quit, waits, then force-terminates what is left.
    QCoro::Task<> quitRunningDockApps(QUuid folderID);

    // Checked after every wait: false ends the task without building, launching or keeping anything.
    using StillWanted = std::function<bool()>;
    QCoro::Task<> installDockApp(DockFolder folder, StillWanted stillWanted);
    QCoro::Task<> rebuildDockApp(DockFolder folder, QString dockAppPath, StillWanted stillWanted);
    // Deletes the Dock apps and launchers whose folder id is not among the known ones; bundles without a
    // readable id stay.
    void removeOrphanedDockApps(const QSet<QUuid>& knownFolderIDs);
    // The same over a scan made before; gives back the scan's bundles that are still on disk.
    QList<DockAppBundle> removeOrphanedDockApps(const QSet<QUuid>& knownFolderIDs, QList<DockAppBundle> scan);
    // Asks the folder's running copies to quit without waiting, then takes its copies and its launcher out
    // of the docks and off the disk.
    void discardDockApps(const QUuid& folderID);
    // Everything of ours in the Dock apps directory, then the directory (a link goes as a link), and every
    // launcher of a Dock app.
    void removeAllDockApps();
    void revealDockApp(const DockFolder& folder);

Q_SIGNALS:
    void launchFailed(const QString& message);

private:
    // Asks the running copies of the bundle's folder to quit, takes it out of the Dock and deletes it; with
    // the folder's id its launcher goes too.
    void discardBundle(const QString& bundlePath, const std::optional<QUuid>& folderID);
    void terminateRunningCopies(const QUuid& folderID);
    void removeOrphanedLaunchers(const QSet<QUuid>& knownFolderIDs);
    DockItem launcherDockItem(const QString& dockAppPath, const QUuid& folderID) const;

    CompanionEnvironment m_environment;
    DockIconRenderer m_renderIcon;
    QHash<QUuid, DockPinning> m_pinnings;
};
