/*
 * Translates a key, then fills its %@ and %lld placeholders with the arguments strictly in order.
 */
#include "base/Localized.h"

#include <QCoreApplication>

QString localized(const char* englishKey, const QStringList& arguments)
{
    const QString format = QCoreApplication::translate("Orvane", englishKey);
    QString result;
    result.reserve(format.size());
    qsizetype next = 0;
    for (qsizetype i = 0; i < format.size();) {
        const QStringView rest = QStringView(format).mid(i);
        const qsizetype placeholder = rest.startsWith(u"%lld") ? 4 : rest.startsWith(u"%@") ? 2 : 0;
        // Inserted text is not scanned again, and a placeholder without an argument left stays as
        // written.
        if (placeholder > 0 && next < arguments.size()) {
            result += arguments[next++];
            i += placeholder;
        } else {
            result += format[i++];
        }
    }
    return result;
}
