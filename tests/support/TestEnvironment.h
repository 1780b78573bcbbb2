#pragma once

#include "platform/BuildSettings.h"
#include "platform/CompanionEnvironment.h"
#include "platform/LinuxBookmarks.h"
#include "platform/LinuxBundleCopier.h"
#include "platform/LinuxDirectoryWatcher.h"
#include "platform/LinuxFileIcons.h"
#include "platform/LinuxPaths.h"
#include "platform/LinuxWorkspace.h"
#include "platform/PlistDockPreferences.h"
#include "platform/PlistMainBundle.h"
#include "platform/SettingsUserDefaults.h"
#include "platform/ToolCodeSigner.h"
#include "support/BuildPaths.h"
#include "support/RecordingSystemLog.h"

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
    environment.dockPreferences = std::make_shared<PlistDockPreferences>();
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
