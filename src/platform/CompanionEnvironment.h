#pragma once

#include "platform/ApplicationCatalog.h"
#include "platform/Bookmarks.h"
#include "platform/Docks.h"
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
    QString signingToolPath;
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
    CompanionSettings settings;
    // Wall-clock time, for the hourly update check.
    std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };

    // The real services of this system, with the settings the build chose.
    static CompanionEnvironment production();
};
