#pragma once

#include "platform/Docks.h"

#include <QList>

#include <memory>

// Every dock of the desktop that the program supports, as one: a Dock app is pinned in each that is
// there and taken out of all of them.
class DesktopDocks : public Docks
{
public:
    explicit DesktopDocks(QList<std::shared_ptr<Docks>> docks);

    // Pinned when at least one dock keeps it.
    DockPinning pin(const DockItem& item) override;
    void unpin(const DockItem& item) override;

private:
    QList<std::shared_ptr<Docks>> m_docks;
};
