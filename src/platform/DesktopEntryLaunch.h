#pragma once

#include <QString>

#include <optional>

// Starts the application of a desktop entry the way the desktop does (GIO: field codes, terminal entries
// and startup notification are its business). The error's description when it could not be started.
std::optional<QString> launchDesktopEntry(const QString& path);
