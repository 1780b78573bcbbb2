#pragma once

#include <QCoreApplication>

// Every user-visible text goes through here, in the one translation context "OrvaneCompanion" that lupdate
// collects: Localized::tr("English text"), arguments as %1, %2 … filled with QString::arg() so that a
// translation can reorder them, and a counted number as %n through tr()'s third argument so that it takes the
// language's plural form. Texts kept in tables are marked with QT_TRANSLATE_NOOP("OrvaneCompanion", …) and go
// through Localized::tr() where they are shown. Numbers and dates in a text are formatted with QLocale().
class Localized
{
    Q_DECLARE_TR_FUNCTIONS(OrvaneCompanion)
};
