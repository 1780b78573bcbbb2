#pragma once

// GIO's headers name struct members "signals", which Qt defines as a keyword macro.
#pragma push_macro("signals")
#undef signals
#define G_SETTINGS_ENABLE_BACKEND
#include <gio/gdesktopappinfo.h>
#include <gio/gio.h>
#include <gio/gsettingsbackend.h>
#pragma pop_macro("signals")

#include <QString>

// Text from GLib (UTF-8), empty for a null pointer.
inline QString fromGLib(const char* text)
{
    return text ? QString::fromUtf8(text) : QString();
}
