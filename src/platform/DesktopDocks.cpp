#include "platform/DesktopDocks.h"

DesktopDocks::DesktopDocks(QList<std::shared_ptr<Docks>> docks)
    : m_docks(std::move(docks))
{}

DockPinning DesktopDocks::pin(const DockItem& item)
{
    // Every dock gets the launcher; the best answer of any is the answer.
    DockPinning result = DockPinning::NoDock;
    for (const auto& dock : m_docks) {
        const DockPinning pinning = dock->pin(item);
        if (pinning == DockPinning::Pinned ||
            (pinning == DockPinning::ShownWhileRunning && result == DockPinning::NoDock))
            result = pinning;
    }
    return result;
}

void DesktopDocks::unpin(const DockItem& item)
{
    for (const auto& dock : m_docks)
        dock->unpin(item);
}
