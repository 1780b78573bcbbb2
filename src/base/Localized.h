#pragma once

#include <QString>
#include <QStringList>

// Every user-visible text goes through here: the English text is the key into the application's
// translations, and each "%lld" or "%@" in the (translated) format takes the next argument in turn.
QString localized(const char* englishKey, const QStringList& arguments = {});
