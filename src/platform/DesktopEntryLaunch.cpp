#include "platform/DesktopEntryLaunch.h"

#include "base/Localized.h"
#include "platform/Gio.h"

#include <QFile>

std::optional<QString> launchDesktopEntry(const QString& path)
{
    g_autoptr(GDesktopAppInfo) info = g_desktop_app_info_new_from_filename(QFile::encodeName(path).constData());
    if (!info)
        return Localized::tr("The application %1 cannot be opened because its desktop entry is missing or unreadable.")
            .arg(path);
    g_autoptr(GAppLaunchContext) context = g_app_launch_context_new();
    g_autoptr(GError) error = nullptr;
    if (!g_app_info_launch_uris(G_APP_INFO(info), nullptr, context, &error))
        return Localized::tr("The application %1 could not be started: %2").arg(path, fromGLib(error->message));
    return std::nullopt;
}
