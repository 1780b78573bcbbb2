#pragma once

#include "platform/DockPreferences.h"
#include "platform/Docks.h"

#include <QString>

#include <memory>

// The Dock of the original platform: it shows a running application by itself, so the program never adds
// to its kept applications ("persistent-apps"); it only drops the entries of a bundle that goes, and then
// restarts the Dock with the given tool ("killall Dock"; empty: there is no Dock to restart).
class PersistentAppsDock : public Docks
{
public:
    PersistentAppsDock(std::shared_ptr<DockPreferences> preferences, QString restartToolPath);

    DockPinning pin(const DockItem& item) override;
    // Drops every element that refers to the bundle, keeps the others unchanged and in order, and restarts
    // the Dock only when one was dropped and the list was written.
    void unpin(const DockItem& item) override;

private:
    void restartDock() const;

    std::shared_ptr<DockPreferences> m_preferences;
    QString m_restartToolPath;
};
