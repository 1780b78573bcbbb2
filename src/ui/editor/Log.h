#pragma once

#include <QLoggingCategory>

// Messages of the folder editor. Warnings are on by default, so failures show on standard error and in the journal;
// QT_LOGGING_RULES (for example "orvane.ui.editor.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(uiEditorLog, "orvane.ui.editor", QtWarningMsg)
