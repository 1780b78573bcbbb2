#pragma once

#include "platform/Launchers.h"

// Launchers as desktop entries: "$XDG_DATA_HOME/applications/<identifier>.desktop", its icon as PNG images
// in the user's hicolor icon theme ("$XDG_DATA_HOME/icons/hicolor/<N>x<N>/apps/<identifier>.png").
class DesktopEntryLaunchers : public Launchers
{
public:
    QList<int> iconSizes() const override;
    void install(const Launcher& launcher) override;
    void remove(const QString& identifier) override;
    QString launcherPath(const QString& identifier) const override;
    QString launcherID(const QString& identifier) const override;
    QStringList identifiers(const QString& prefix) const override;

    // The user's hicolor icon theme.
    static QString iconThemeDirectory();
    static QString iconPath(const QString& identifier, int pixels);
    // An Exec value that runs the program with no arguments, quoted and escaped for the desktop entry.
    static QString execValue(const QString& executablePath);
};
