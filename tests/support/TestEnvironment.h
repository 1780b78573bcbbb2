#pragma once

#include "platform/CompanionEnvironment.h"
#include "platform/DesktopDocks.h"
#include "platform/GnomeShellFavorites.h"
#include "platform/PlankDock.h"
#include "support/BuildPaths.h"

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

// The production services with settings that keep tests on this machine: the update feed on a closed
// loopback port, the build's own signing tool, a Dock restart that does nothing, and docks in the HOME.
inline CompanionEnvironment testEnvironment()
{
    CompanionEnvironment environment = CompanionEnvironment::production();
    environment.docks = testDocks();
    environment.settings.updateFeedURL = QUrl(QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
    environment.settings.signingToolPath = BuildPaths::signingTool();
    environment.settings.killallPath = QStringLiteral("/bin/true");
    return environment;
}
