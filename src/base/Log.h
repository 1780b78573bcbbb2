#pragma once

#include <QLoggingCategory>

// Messages of the helpers every layer uses. Warnings are on by default, so failures show on standard error and in the
// journal; QT_LOGGING_RULES (for example "orvane.base.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(baseLog, "orvane.base", QtWarningMsg)
