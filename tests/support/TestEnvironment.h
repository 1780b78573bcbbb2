#pragma once

#include "platform/BuildSettings.h"
#include "platform/CompanionEnvironment.h"
#include "platform/DesktopApplicationCatalog.h"
#include "platform/DesktopDocks.h"
#include "platform/DesktopEntryLaunchers.h"
#include "platform/GnomeShellFavorites.h"
#include "platform/LinuxBookmarks.h"
#include "platform/LinuxBundleCopier.h"
#include "platform/LinuxDirectoryWatcher.h"
#include "platform/LinuxFileIcons.h"
#include "platform/LinuxPaths.h"
#include "platform/LinuxWorkspace.h"
#include "platform/PlankDock.h"
#include "platform/PlistMainBundle.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/ToolCodeSigner.h"
#include "support/BuildPaths.h"
#include "support/RecordingSystemLog.h"

#include <QStandardPaths>

// The desktop's docks as the program has them, kept inside the temporary HOME: Plank only through its
// launchers directory (never a dock on the bus the tests run beside), GNOME Shell's favourites in a
// keyfile instead of the user's settings database.
inline std::shared_ptr<Docks> testDocks()
{
    const QString keyfile = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                            QStringLiteral("/glib-2.0/settings/keyfile");
    return std::make_shared<DesktopDocks>(
        QList<std::shared_ptr<Docks>>{std::make_shared<PlankDock>(QStringLiteral("ovc-tests-without-a-bus")),
                                      std::make_shared<GnomeShellFavorites>(keyfile)});
}

// Every service built here, never the production environment, so that on any system a test works on its
// temporary home alone: the library, the Dock apps, the Dock's preferences and the defaults all live under
// the HOME and XDG directories a TempHome set, the system log is kept in memory, URLs and folders handed to
// the desktop's opener go nowhere, and the update feed is a closed loopback port. The program runs from no
// bundle; the signing tool is the build's own.
inline CompanionEnvironment testEnvironment()
{
    CompanionEnvironment environment;
    environment.paths = std::make_shared<LinuxPaths>();
    environment.bookmarks = std::make_shared<LinuxBookmarks>();
    environment.mainBundle = std::make_shared<PlistMainBundle>(QString());
    environment.workspace = std::make_shared<LinuxWorkspace>(QStringLiteral("/bin/true"));
    environment.docks = testDocks();
    environment.launchers = std::make_shared<DesktopEntryLaunchers>();
    environment.applications = std::make_shared<DesktopApplicationCatalog>(LinuxWorkspace::applicationDirectories());
    environment.userDefaults = std::make_shared<SettingsUserDefaults>();
    environment.systemLog = std::make_shared<RecordingSystemLog>();
    environment.codeSigner = std::make_shared<ToolCodeSigner>(BuildPaths::signingTool());
    environment.bundleCopier = std::make_shared<LinuxBundleCopier>();
    environment.directoryWatcher = std::make_shared<LinuxDirectoryWatcher>();
    environment.fileIcons = std::make_shared<LinuxFileIcons>();
    environment.settings = {
        .killallPath = QStringLiteral("/bin/true"),
        .expectedTeamIdentifier = QString::fromUtf8(BuildSettings::expectedTeamIdentifier),
        .updateFeedURL = QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json")),
    };
    return environment;
}
