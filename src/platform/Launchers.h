#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>

// What the desktop's application menu and docks start a Dock app from.
struct Launcher
{
    // The Dock app's bundle identifier: it names the launcher, the icon and the window class its windows
    // carry, so that they group under it.
    QString identifier;
    QString name;
    QString executablePath;
    // The icon as PNG images, by edge length in pixels.
    QMap<int, QByteArray> icons;
};

// The launchers of Dock apps on a desktop that starts applications from launchers. Where applications
// are found by their bundles alone there is no such service.
class Launchers
{
public:
    virtual ~Launchers() = default;

    // The edge lengths, in pixels, of the icon images a launcher takes.
    virtual QList<int> iconSizes() const = 0;
    // Writes the launcher and its icon, replacing what was there; raises PlatformError.
    virtual void install(const Launcher& launcher) = 0;
    // Removes the launcher and its icon images; never raises.
    virtual void remove(const QString& identifier) = 0;
    // The launcher's file and the id the desktop knows it by.
    virtual QString launcherPath(const QString& identifier) const = 0;
    virtual QString launcherID(const QString& identifier) const = 0;
    // The identifiers of the installed launchers that begin with prefix.
    virtual QStringList identifiers(const QString& prefix) const = 0;
};
