#pragma once

#include <QLocale>

class QCoreApplication;

// The program's catalogue and Qt's own, for the first of the user's languages that the program speaks.
namespace Translations {

// Installs both on the application object, which owns them; English, the language of the texts themselves,
// needs none. Returns the language installed ("de"), or an empty string for English.
QString install(QCoreApplication& application, const QLocale& locale = QLocale::system());

} // namespace Translations
