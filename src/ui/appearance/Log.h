#pragma once

#include <QLoggingCategory>

// Messages of the folder's look and its pickers. Warnings are on by default, so failures show on standard error and in
// the journal; QT_LOGGING_RULES (for example "orvane.ui.appearance.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(uiAppearanceLog, "orvane.ui.appearance", QtWarningMsg)
