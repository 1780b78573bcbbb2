/*
 * Decides from the arguments whether the program starts or ends at once. answer() parses them,
 * then looks for help-all, help, version and stray arguments in that order; the first that applies
 * prints its text and gives the exit status. Qt's GUI options come from one table, hidden in the
 * usual parser and listed in a second one built just for --help-all.
 */
#include "app/CommandLine.h"

#include "app/AppIdentity.h"
#include "base/Localized.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace {

struct GuiOption
{
    const char* name;
    // Null for a switch that takes no value, such as "reverse"; otherwise the parser expects a
    // value with the option.
    const char* valueName;
    // Only marked for translation in the table; addGuiOptions() looks the translation up when it
    // registers the option.
    const char* description;
};

// Options of QGuiApplication, QApplication and the X11 platform. The application object removes them from
// the command line, so the parser only has to let them through; --help-all lists them.
constexpr GuiOption guiOptions[] = {
    {"platform", "name",
     QT_TRANSLATE_NOOP("OrvaneCompanion", "Uses this Qt platform plugin (xcb, wayland, offscreen).")},
    {"platformpluginpath", "path", QT_TRANSLATE_NOOP("OrvaneCompanion", "Looks for platform plugins in this folder.")},
    {"platformtheme", "name", QT_TRANSLATE_NOOP("OrvaneCompanion", "Uses this Qt platform theme.")},
    {"plugin", "name", QT_TRANSLATE_NOOP("OrvaneCompanion", "Loads this Qt generic plugin.")},
    {"qwindowgeometry", "geometry",
     QT_TRANSLATE_NOOP("OrvaneCompanion", "Places the main window at this geometry (WIDTHxHEIGHT+X+Y).")},
    {"geometry", "geometry", QT_TRANSLATE_NOOP("OrvaneCompanion", "Places the main window at this geometry (X11).")},
    {"qwindowtitle", "title", QT_TRANSLATE_NOOP("OrvaneCompanion", "Titles the main window so.")},
    {"title", "title", QT_TRANSLATE_NOOP("OrvaneCompanion", "Titles the main window so (X11).")},
    {"qwindowicon", "file", QT_TRANSLATE_NOOP("OrvaneCompanion", "Gives the main window this icon.")},
    {"icon", "file", QT_TRANSLATE_NOOP("OrvaneCompanion", "Gives the main window this icon (X11).")},
    {"display", "display", QT_TRANSLATE_NOOP("OrvaneCompanion", "Connects to this X display.")},
    {"name", "name", QT_TRANSLATE_NOOP("OrvaneCompanion", "Uses this X resource name.")},
    {"visual", "visual", QT_TRANSLATE_NOOP("OrvaneCompanion", "Uses this X visual.")},
    {"session", "id", QT_TRANSLATE_NOOP("OrvaneCompanion", "Restores this session.")},
    {"style", "style", QT_TRANSLATE_NOOP("OrvaneCompanion", "Uses this widget style.")},
    {"stylesheet", "file", QT_TRANSLATE_NOOP("OrvaneCompanion", "Applies this style sheet.")},
    {"qmljsdebugger", "settings", QT_TRANSLATE_NOOP("OrvaneCompanion", "Starts the QML debugger.")},
    {"reverse", nullptr, QT_TRANSLATE_NOOP("OrvaneCompanion", "Lays the window out from right to left.")},
    {"widgetcount", nullptr, QT_TRANSLATE_NOOP("OrvaneCompanion", "Prints the number of widgets left at the end.")},
    {"nograb", nullptr, QT_TRANSLATE_NOOP("OrvaneCompanion", "Never grabs the mouse or keyboard (X11).")},
    {"dograb", nullptr,
     QT_TRANSLATE_NOOP("OrvaneCompanion", "Grabs the mouse and keyboard even under a debugger (X11).")},
    {"testability", nullptr, QT_TRANSLATE_NOOP("OrvaneCompanion", "Loads the testability plugin.")},
};

// Converts to the local 8-bit encoding, and flushes so that the text is out before the caller
// returns its exit status.
void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

// Registers each entry of the table whether listed or not, so both parsers accept the same
// options; listed changes only what the help text shows.
void addGuiOptions(QCommandLineParser& parser, bool listed)
{
    for (const GuiOption& gui : guiOptions) {
        QCommandLineOption option(QString::fromLatin1(gui.name), Localized::tr(gui.description));
        if (gui.valueName)
            option.setValueName(QString::fromLatin1(gui.valueName));
        if (!listed)
            option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

} // namespace

namespace CommandLine {

std::optional<int> answer(const QStringList& arguments)
{
    // Both parsers are set up here, so --help and --help-all differ only in the GUI options shown.
    const auto makeParser = [](QCommandLineParser& parser, bool listGuiOptions) {
        parser.setApplicationDescription(
            Localized::tr("Makes Dock folders of applications, folders and files for Orvane."));
        // Qt's own options are written with one dash ("-platform xcb"); "-h" and "-v" still work.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        // Registers "help-all" along with "help"; both are looked up by name below.
        parser.addHelpOption();
        parser.addVersionOption();
        addGuiOptions(parser, listGuiOptions);
    };

    QCommandLineParser parser;
    makeParser(parser, false);
    // Messages name the file only: "/usr/bin/orvane-companion" becomes "orvane-companion", which
    // is also the fallback for an empty list.
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("orvane-companion"))).fileName();
    const auto fail = [&](const QString& problem) {
        print(stderr, program + QStringLiteral(": ") + problem + u'\n' +
                          Localized::tr("Try '%1 --help' for more information.").arg(program) + u'\n');
        return 1;
    };

    // parse() only records a problem, where process() would print it and exit by itself; this way
    // the caller gets the status.
    if (!parser.parse(arguments))
        return fail(parser.errorText());
    // Tested before "help", so the longer list wins when both are given. The first parser's GUI
    // options are already hidden, hence a second parser.
    if (parser.isSet(QStringLiteral("help-all"))) {
        QCommandLineParser everything;
        makeParser(everything, true);
        everything.parse(arguments);
        print(stdout, everything.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        print(stdout, parser.helpText());
        return 0;
    }
    if (parser.isSet(QStringLiteral("version"))) {
        print(stdout, QCoreApplication::applicationName() + u' ' + AppIdentity::versionText() + u'\n');
        return 0;
    }
    // No positional arguments are taken. Only the first is named: "a b" reports 'a' and ends with
    // status 1.
    if (!parser.positionalArguments().isEmpty())
        return fail(Localized::tr("Unexpected argument '%1'.").arg(parser.positionalArguments().constFirst()));
    return std::nullopt;
}

} // namespace CommandLine
