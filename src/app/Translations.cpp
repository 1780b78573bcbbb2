#include "app/Translations.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

namespace {

// Where the build puts the catalogues into the program's resources (qt_add_translations in this folder).
const QString catalogueDirectory = QStringLiteral(":/i18n");
const QString cataloguePrefix = QStringLiteral("orvane-companion_");

} // namespace

namespace Translations {

QString install(QObject& owner, const QStringList& languages)
{
    // A language the program does not speak gives way to the next.
    for (const QString& language : languages) {
        const QLocale candidate(language);
        if (candidate.language() == QLocale::English)
            return {};
        auto* program = new QTranslator(&owner);
        if (!program->load(cataloguePrefix + candidate.name(), catalogueDirectory)) {
            delete program;
            continue;
        }
        QCoreApplication::installTranslator(program);
        // Qt's own texts (standard buttons, file dialogs, the command line's help) in the same language; a
        // system without Qt's catalogues keeps them in English.
        auto* qt = new QTranslator(&owner);
        if (qt->load(QLocale(program->language()), QStringLiteral("qtbase"), QStringLiteral("_"),
                     QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(qt);
        else
            delete qt;
        return program->language();
    }
    return {};
}

} // namespace Translations
