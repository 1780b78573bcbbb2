#pragma once

#include <QLoggingCategory>

// Messages of the library's records and their codec. Warnings are on by default, so failures show on standard error and
// in the journal; QT_LOGGING_RULES (for example "orvane.model.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(modelLog, "orvane.model", QtWarningMsg)
