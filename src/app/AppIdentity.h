#pragma once

#include <QIcon>
#include <QString>

// Who the program is to the system: its names, version and build, desktop entry and icon.
namespace AppIdentity {

// "1.0.0 (build 1)": the version and build number that --version and the About box show.
QString versionText();

// Names and version, on each application object before anything reads settings or standard paths.
void applyNames();
// The desktop entry and window icon, once a GUI application exists.
void applyToDesktop();

QIcon icon();

} // namespace AppIdentity
