#pragma once

#include <QIcon>

// The program's own icon, drawn once as resources/icons/<application id>.svg and compiled into the
// program at each size of the icon theme: the window icon, and the icon of the program's alerts.
namespace ProgramIcon {

QIcon icon();

} // namespace ProgramIcon
