#pragma once

#include <QLocale>
#include <QStringList>

class QObject;

// The program's catalogue and Qt's own, for the first of the user's languages that the program speaks.
namespace Translations {

// Installs both on the application, owned by owner (removed again when it goes). languages are the user's, most
// preferred first; English, the language of the texts themselves, needs no catalogue and ends the search.
// Returns the language installed ("de"), or an empty string for English.
QString install(QObject& owner, const QStringList& languages = QLocale::system().uiLanguages());

} // namespace Translations
