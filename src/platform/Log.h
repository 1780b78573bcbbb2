#pragma once

#include <QLoggingCategory>

// Messages of the system's services. Warnings are on by default, so failures show on standard error and in the journal;
// QT_LOGGING_RULES (for example "orvane.platform.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(platformLog, "orvane.platform", QtWarningMsg)
