/*
 * Picks between the two looks; without a forced one, the running system's is worked out on first
 * use and kept.
 */
#include "ui/kit/CompanionLook.h"

namespace {

std::optional<CompanionLook> forcedLook;

} // namespace

CompanionLook companionLookFor(const QOperatingSystemVersion& system)
{
    if (system.type() != QOperatingSystemVersion::MacOS)
        return CompanionLook::Classic;
    const int major = system.majorVersion();
    // Major versions 16, 26 and 27 give Glass; 15 gives Classic, and so do 17 to 25.
    return major >= 26 || major == 16 ? CompanionLook::Glass : CompanionLook::Classic;
}

CompanionLook companionLook()
{
    if (forcedLook)
        return *forcedLook;
    static const CompanionLook systemLook = companionLookFor(QOperatingSystemVersion::current());
    return systemLook;
}

void forceCompanionLook(std::optional<CompanionLook> look)
{
    forcedLook = look;
}
