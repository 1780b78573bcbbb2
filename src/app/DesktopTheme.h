#pragma once

#include <QByteArray>

#include <optional>

// The platform theme Qt is asked for. On a GTK-based desktop the GTK theme gives the program the desktop's
// own file dialogs and colour chooser; elsewhere, or when the user chose a theme, nothing is changed and Qt's
// own dialogs, in the program's style, stand in.
namespace DesktopTheme {

// The theme for these settings: "gtk3" when no theme is set, the desktop (XDG_CURRENT_DESKTOP, a list
// separated by colons) is GTK-based and the theme's plugin is installed; nothing otherwise.
std::optional<QByteArray> platformThemeFor(const QByteArray& chosenTheme, const QByteArray& currentDesktop,
                                           bool isGtkThemeInstalled);

// Sets QT_QPA_PLATFORMTHEME for this process as platformThemeFor() says; before the GUI application exists.
void choose();

} // namespace DesktopTheme
