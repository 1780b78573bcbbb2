#pragma once

#include <QLoggingCategory>

// Messages of the update check. Warnings are on by default, so failures show on standard error and in the journal;
// QT_LOGGING_RULES (for example "orvane.update.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(updateLog, "orvane.update", QtWarningMsg)
