/*
 * Decides whether Qt is asked for its GTK 3 platform theme. choose() gathers two environment
 * variables and the plugin check, platformThemeFor() decides from its arguments alone, and
 * QT_QPA_PLATFORMTHEME is written only when that returns a theme.
 */
#include "app/DesktopTheme.h"

#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QList>

namespace {

// Desktops built on GTK, as XDG_CURRENT_DESKTOP names them.
const QList<QByteArray> gtkDesktops{"GNOME", "UNITY", "X-CINNAMON", "CINNAMON", "MATE",
                                    "XFCE",  "LXDE",  "BUDGIE",     "PANTHEON"};

bool isGtkThemeInstalled()
{
    const QDir themes(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platformthemes"));
    return QFileInfo::exists(themes.filePath(QStringLiteral("libqgtk3.so")));
}

} // namespace

namespace DesktopTheme {

std::optional<QByteArray> platformThemeFor(const QByteArray& chosenTheme, const QByteArray& currentDesktop,
                                           bool isGtkThemeInstalled)
{
    if (!chosenTheme.trimmed().isEmpty() || !isGtkThemeInstalled)
        return std::nullopt;
    // One matching entry is enough, in upper or lower case: "ubuntu:GNOME" splits into "ubuntu"
    // and "GNOME", and the second gives "gtk3".
    for (const QByteArray& desktop : currentDesktop.split(':')) {
        if (gtkDesktops.contains(desktop.trimmed().toUpper()))
            return QByteArrayLiteral("gtk3");
    }
    return std::nullopt;
}

void choose()
{
    if (const std::optional<QByteArray> theme =
            platformThemeFor(qgetenv("QT_QPA_PLATFORMTHEME"), qgetenv("XDG_CURRENT_DESKTOP"), isGtkThemeInstalled()))
        qputenv("QT_QPA_PLATFORMTHEME", *theme);
}

} // namespace DesktopTheme
