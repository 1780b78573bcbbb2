#pragma once

#include "platform/Docks.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// Plank, the dock. While it runs it is asked on the bus (net.launchpad.plank.Items: Add and Remove take a
// launcher's URI, GetPersistentApplications lists them); otherwise, when the user has used it, its
// launchers directory is changed, which it reads when it starts. Only launchers that start the given
// desktop entry are ever added or removed.
class PlankDock : public Docks
{
public:
    // busConnection: the name of the QDBusConnection to ask a running dock on; empty for the session bus.
    // A name no connection was made under means no bus at all. dockName: which of Plank's docks.
    explicit PlankDock(QString busConnection = {}, QString dockName = QStringLiteral("dock1"));

    // Pinned when the dock keeps the launcher, already or now; NoDock when there is no Plank or no launcher.
    DockPinning pin(const DockItem& item) override;
    void unpin(const DockItem& item) override;

    bool isRunning() const;
    // "$XDG_CONFIG_HOME/plank/<dock>/launchers".
    QString launchersDirectory() const;
    // The URIs of the kept launchers: the running dock's, else those of the launchers directory.
    QStringList persistentApplications() const;

private:
    std::optional<QVariant> call(const QString& method, const QVariantList& arguments) const;
    bool keepsLauncher(const QString& launcherPath) const;
    bool addToLaunchersDirectory(const QString& launcherPath) const;
    void removeFromLaunchersDirectory(const QString& launcherPath) const;

    QString m_busConnection;
    QString m_dockName;
};
