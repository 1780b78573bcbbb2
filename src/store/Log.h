#pragma once

#include <QLoggingCategory>

// Messages of the store and the parts it owns. Warnings are on by default, so failures show on standard error and in
// the journal; QT_LOGGING_RULES (for example "orvane.store.debug=true") changes what is shown.
inline Q_LOGGING_CATEGORY(storeLog, "orvane.store", QtWarningMsg)
