#pragma once

#include <QLoggingCategory>

// Messages of drag and drop. Warnings are on by default, so failures show on standard error and in the journal;
// QT_LOGGING_RULES (for example "orvane.ui.dnd.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(uiDndLog, "orvane.ui.dnd", QtWarningMsg)
