#pragma once

enum class CompanionLook {
    // The platform's glass materials, from macOS 26 on.
    Glass,
    // Bordered controls and translucent fills, everywhere else (and so always on this platform).
    Classic,
};

// The single place that decides which look the shared styles draw.
CompanionLook companionLook();
