#pragma once

#include <QLoggingCategory>

// Messages of the Dock-app machinery. Warnings are on by default, so failures show on standard error and in the
// journal; QT_LOGGING_RULES (for example "orvane.dockapps.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(dockAppsLog, "orvane.dockapps", QtWarningMsg)
