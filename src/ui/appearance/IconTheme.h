#pragma once

#include <QStringList>

// The icon theme that names in desktop entries and the icons of file types are looked up in.
namespace IconTheme {

// Sets up Qt's theme lookup the way the desktop resolves names: the desktop's own theme, or else Adwaita
// where it is installed, or else hicolor, which every theme falls back to; searched in $XDG_DATA_HOME/icons
// and every $XDG_DATA_DIRS/icons before Qt's own places. Cheap when nothing changed, so it is called before
// every lookup: a test, or a session, may move the data directories while the program runs.
void prepare();

// The directories searched, in order.
QStringList searchPaths();

} // namespace IconTheme
