// The catalogues chosen from the user's languages, and the whole window built under German, with real widgets.
#include "app/Translations.h"

#include "app/OrvaneCompanionApp.h"
#include "base/Localized.h"
#include "store/CompanionStore.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"
#include "ui/kit/FileManagerWording.h"

#include <QAbstractButton>
#include <QAction>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QXmlStreamReader>

#include <gtest/gtest.h>
#include <utility>

namespace {

struct LanguageCase
{
    const char* name;
    QStringList languages;
    // The language installed, "" for none; then one of the program's texts and one of Qt's as they read.
    QString installed;
    QString ownText;
    QString qtText;
};

void PrintTo(const LanguageCase& testCase, std::ostream* os)
{
    *os << testCase.name;
}

class TranslationsTest : public ::testing::TestWithParam<LanguageCase>
{};

TEST_P(TranslationsTest, InstallsTheFirstLanguageTheProgramSpeaks)
{
    const LanguageCase& testCase = GetParam();
    {
        QObject owner;
        EXPECT_EQ(Translations::install(owner, testCase.languages), testCase.installed);
        EXPECT_EQ(Localized::tr("Show in Dock"), testCase.ownText);
        const QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text().remove(u'&'), testCase.qtText);
        EXPECT_EQ(Localized::tr("Add %Ln", nullptr, 3),
                  testCase.installed.isEmpty() ? QStringLiteral("Add 3") : QStringLiteral("3 hinzufügen"));
    }
    // The catalogues go with their owner.
    EXPECT_EQ(Localized::tr("Show in Dock"), QStringLiteral("Show in Dock"));
}

const QString german = QStringLiteral("Im Dock anzeigen");
const QString english = QStringLiteral("Show in Dock");

INSTANTIATE_TEST_SUITE_P(
    Languages, TranslationsTest,
    ::testing::Values(LanguageCase{"german", {"de-DE"}, "de", german, "Abbrechen"},
                      LanguageCase{"regionalGerman", {"de-AT", "de"}, "de", german, "Abbrechen"},
                      LanguageCase{"unspokenGivesWayToGerman", {"fr-FR", "de-DE"}, "de", german, "Abbrechen"},
                      LanguageCase{"englishBeforeGerman", {"en-GB", "de-DE"}, "", english, "Cancel"},
                      LanguageCase{"unspokenOnly", {"fr-FR"}, "", english, "Cancel"},
                      LanguageCase{"none", {}, "", english, "Cancel"}),
    [](const ::testing::TestParamInfo<LanguageCase>& info) { return std::string(info.param.name); });

// The English texts of the catalogue that German writes differently, as patterns: an argument stands for any
// text, a counted number for digits.
QList<QRegularExpression> englishOnlyTexts()
{
    QFile file(QStringLiteral(OVC_GERMAN_CATALOGUE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    QList<QRegularExpression> patterns;
    QString source;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"source") {
            source = xml.readElementText();
        } else if (xml.name() == u"translation" || xml.name() == u"numerusform") {
            const QString translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
            if (translation.trimmed() == source)
                continue;
            QString pattern = QRegularExpression::escape(source);
            pattern.replace(QRegularExpression(QStringLiteral("%L?n")), QStringLiteral("[0-9]+"));
            pattern.replace(QRegularExpression(QStringLiteral("%[1-9]")), QStringLiteral(".*"));
            patterns.append(QRegularExpression(QRegularExpression::anchoredPattern(pattern)));
        }
    }
    EXPECT_FALSE(xml.hasError()) << qPrintable(xml.errorString());
    EXPECT_GT(patterns.size(), 100);
    return patterns;
}

// Every text the window's widgets and actions show or give to assistive technology, hidden ones included.
QStringList textsOf(QWidget& window)
{
    QStringList texts;
    QList<QWidget*> widgets = window.findChildren<QWidget*>();
    widgets.append(&window);
    for (QWidget* widget : widgets) {
        texts << widget->windowTitle() << widget->toolTip() << widget->accessibleName()
              << widget->accessibleDescription();
        if (auto* label = qobject_cast<QLabel*>(widget))
            texts << label->text();
        if (auto* button = qobject_cast<QAbstractButton*>(widget))
            texts << button->text();
        if (auto* field = qobject_cast<QLineEdit*>(widget))
            texts << field->placeholderText();
        if (auto* menu = qobject_cast<QMenu*>(widget))
            texts << menu->title();
    }
    for (QAction* action : window.findChildren<QAction*>())
        texts << action->text() << action->toolTip();
    texts.removeAll(QString());
    return texts;
}

TEST(GermanWindowTest, ShowsNoEnglishText)
{
    TempHome home;
    QObject owner;
    ASSERT_EQ(Translations::install(owner, {QStringLiteral("de-DE")}), QStringLiteral("de"));
    OrvaneCompanionApp app(testEnvironment());
    app.show();

    const QList<QRegularExpression> english = englishOnlyTexts();
    const QStringList texts = textsOf(app.window());
    // The stand-in folder of an empty library, named in German as well.
    EXPECT_TRUE(texts.contains(QStringLiteral("Dock-Ordner 1"))) << qPrintable(texts.join(u'\n'));
    EXPECT_TRUE(texts.contains(QStringLiteral("&Datei")));
    for (const QString& text : texts) {
        for (const QRegularExpression& pattern : english)
            EXPECT_FALSE(pattern.match(text).hasMatch()) << "English in the German window: " << qPrintable(text);
    }
}

// The Edit menu's entries are whole sentences around the step's name, so that German can put it where it
// belongs; and the command that shows a folder says what the system's file manager is called.
TEST(GermanWindowTest, NamesTheStepAndTheFileManagerInGerman)
{
    TempHome home;
    QObject owner;
    ASSERT_EQ(Translations::install(owner, {QStringLiteral("de-DE")}), QStringLiteral("de"));
    OrvaneCompanionApp app(testEnvironment());
    QAction* undo = app.undoAction();
    QAction* redo = app.redoAction();
    ASSERT_TRUE(undo && redo);
    const auto entries = [&] { return std::pair(undo->text(), redo->text()); };
    EXPECT_EQ(entries(), std::pair(QStringLiteral("Widerrufen"), QStringLiteral("Wiederholen")));

    app.store().addFolder();
    ASSERT_FALSE(app.store().folders().isEmpty());
    app.store().renameFolder(app.store().folders().first().id, QStringLiteral("Werkzeuge"));
    EXPECT_EQ(entries(), std::pair(QStringLiteral("Widerrufen: Umbenennen"), QStringLiteral("Wiederholen")));
    undo->trigger();
    EXPECT_EQ(entries(),
              std::pair(QStringLiteral("Widerrufen: Neuer Dock-Ordner"), QStringLiteral("Wiederholen: Umbenennen")));

    using FileManagerWording::System;
    EXPECT_EQ(FileManagerWording::showInFileManager(System::MacOS), QStringLiteral("Im Finder anzeigen"));
    EXPECT_EQ(FileManagerWording::showInFileManager(System::Other), QStringLiteral("In Dateien anzeigen"));
}

} // namespace
