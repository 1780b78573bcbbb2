#pragma once

#include "platform/PlatformError.h"

#include <QString>

// "<path>: <the system's reason>", the text of a failed file-system call on path.
QString systemErrorText(const QString& path, int errorNumber);
QString fileErrorText(const QString& path, const QString& reason);

// A failed file-system call on path, raised as the platform's error.
[[noreturn]] void raiseSystemError(const QString& path, int errorNumber);
