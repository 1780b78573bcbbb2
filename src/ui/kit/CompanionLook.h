#pragma once

#include <QOperatingSystemVersion>

#include <optional>

enum class CompanionLook {
    // The platform's glass materials, from macOS 26 on.
    Glass,
    // Bordered controls and translucent fills, everywhere else (and so always on this platform).
    Classic,
};

// The look for a system: glass on macOS 26 and later, and on the "16.0" that macOS 26 reports to a program
// built against an earlier SDK (no macOS 16 was ever released); the earlier look on every other system.
CompanionLook companionLookFor(const QOperatingSystemVersion& system);

// The single place that decides which look the shared styles draw: the forced one when set, otherwise the
// running system's.
CompanionLook companionLook();
// Makes every shared style draw in one look (the gallery draws both); nothing goes back to the system's.
void forceCompanionLook(std::optional<CompanionLook> look);
