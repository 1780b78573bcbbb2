#pragma once

#include <QLoggingCategory>

// Messages of the shared widgets and styles. Warnings are on by default, so failures show on standard error and in the
// journal; QT_LOGGING_RULES (for example "orvane.ui.kit.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(uiKitLog, "orvane.ui.kit", QtWarningMsg)
