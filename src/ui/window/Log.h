#pragma once

#include <QLoggingCategory>

// Messages of the main window. Warnings are on by default, so failures show on standard error and in the journal;
// QT_LOGGING_RULES (for example "orvane.ui.window.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(uiWindowLog, "orvane.ui.window", QtWarningMsg)
