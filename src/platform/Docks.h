#pragma once

#include <QString>

// How a Dock app stands in the desktop's docks after it was asked to be kept there.
enum class DockPinning {
    // At least one dock keeps a launcher for it.
    Pinned,
    // The dock shows it while it runs, and the program adds nothing (the Dock of the original platform).
    ShownWhileRunning,
    // No supported dock is there; only the desktop's application menu lists it.
    NoDock,
};

// A Dock app as the docks know it: its bundle, and on a desktop whose docks keep launchers, the desktop
// entry that starts it. Without a launcher only what refers to the bundle itself is meant.
struct DockItem
{
    QString bundlePath;
    // The desktop entry's file, and its desktop file id ("<name>.desktop").
    QString launcherPath;
    QString launcherID;

    bool operator==(const DockItem&) const = default;
};

// The desktop's docks: keeping a Dock app there and taking it out again. Only entries the program added
// are ever taken out, and a dock that must be restarted to show a change is restarted here.
class Docks
{
public:
    virtual ~Docks() = default;
    virtual DockPinning pin(const DockItem& item) = 0;
    // Never raises; what cannot be changed stays.
    virtual void unpin(const DockItem& item) = 0;
};
