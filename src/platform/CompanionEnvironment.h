#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/Bookmarks.h"
#include "platform/BundleCopier.h"
#include "platform/CodeSigner.h"
#include "platform/DirectoryWatcher.h"
#include "platform/Docks.h"
#include "platform/FileIcons.h"
#include "platform/Launchers.h"
#include "platform/MainBundle.h"
#include "platform/Paths.h"
#include "platform/SystemLog.h"
#include "platform/UserDefaults.h"
#include "platform/Workspace.h"

#include <QDateTime>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>

// Settings of the program. Production values come from the build; tests override them.
struct CompanionSettings
{
    QString killallPath;
    QString expectedTeamIdentifier;
    QUrl updateFeedURL;
    // A feed request that has not completed by then is given up.
    std::chrono::milliseconds updateCheckTimeout{std::chrono::seconds(60)};
};

// Everything the store gets from the system, in one place.
struct CompanionEnvironment
{
    std::shared_ptr<Paths> paths;
    std::shared_ptr<Bookmarks> bookmarks;
    std::shared_ptr<MainBundle> mainBundle;
    std::shared_ptr<Workspace> workspace;
    // The docks Dock apps are kept in, and where the desktop has them, the launchers that start them.
    std::shared_ptr<Docks> docks;
    std::shared_ptr<Launchers> launchers;
    std::shared_ptr<ApplicationCatalog> applications;
    std::shared_ptr<UserDefaults> userDefaults;
    std::shared_ptr<SystemLog> systemLog;
    std::shared_ptr<CodeSigner> codeSigner;
    std::shared_ptr<BundleCopier> bundleCopier;
    std::shared_ptr<DirectoryWatcher> directoryWatcher;
    std::shared_ptr<FileIcons> fileIcons;
    CompanionSettings settings;
    // Wall-clock time, for the hourly update check.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // The real services of this system, with the settings the build chose: the user's own library, Dock
    // and defaults. Ends the process once forbidProduction() was called.
    static CompanionEnvironment production();
    // Test programs call this first, so that no test can reach the user's real services by accident; each
    // builds its services inside a temporary home instead.
    static void forbidProduction();
    static bool isProductionForbidden();
};
