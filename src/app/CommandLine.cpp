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
    const char* valueName;
    const char* description;
};

// Options of QGuiApplication, QApplication and the X11 platform. The application object removes them from
// the command line, so the parser only has to let them through; --help-all lists them.
constexpr GuiOption guiOptions[] = {
    {"platform", "name", "Uses this Qt platform plugin (xcb, wayland, offscreen)."},
    {"platformpluginpath", "path", "Looks for platform plugins in this folder."},
    {"platformtheme", "name", "Uses this Qt platform theme."},
    {"plugin", "name", "Loads this Qt generic plugin."},
    {"qwindowgeometry", "geometry", "Places the main window at this geometry (WIDTHxHEIGHT+X+Y)."},
    {"geometry", "geometry", "Places the main window at this geometry (X11)."},
    {"qwindowtitle", "title", "Titles the main window so."},
    {"title", "title", "Titles the main window so (X11)."},
    {"qwindowicon", "file", "Gives the main window this icon."},
    {"icon", "file", "Gives the main window this icon (X11)."},
    {"display", "display", "Connects to this X display."},
    {"name", "name", "Uses this X resource name."},
    {"visual", "visual", "Uses this X visual."},
    {"session", "id", "Restores this session."},
    {"style", "style", "Uses this widget style."},
    {"stylesheet", "file", "Applies this style sheet."},
    {"qmljsdebugger", "settings", "Starts the QML debugger."},
    {"reverse", nullptr, "Lays the window out from right to left."},
    {"widgetcount", nullptr, "Prints the number of widgets left at the end."},
    {"nograb", nullptr, "Never grabs the mouse or keyboard (X11)."},
    {"dograb", nullptr, "Grabs the mouse and keyboard even under a debugger (X11)."},
    {"testability", nullptr, "Loads the testability plugin."},
};

void print(std::FILE* stream, const QString& text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    std::fflush(stream);
}

void addGuiOptions(QCommandLineParser& parser, bool listed)
{
    for (const GuiOption& gui : guiOptions) {
        QCommandLineOption option(QString::fromLatin1(gui.name), localized(gui.description));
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
    const auto makeParser = [](QCommandLineParser& parser, bool listGuiOptions) {
        parser.setApplicationDescription(
            localized("Makes Dock folders of applications, folders and files for Orvane."));
        // Qt's own options are written with one dash ("-platform xcb"); "-h" and "-v" still work.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addHelpOption();
        parser.addVersionOption();
        addGuiOptions(parser, listGuiOptions);
    };

    QCommandLineParser parser;
    makeParser(parser, false);
    const QString program = QFileInfo(arguments.value(0, QStringLiteral("orvane-companion"))).fileName();
    const auto fail = [&](const QString& problem) {
        print(stderr, program + QStringLiteral(": ") + problem + u'\n' +
                          localized("Try '%@ --help' for more information.", {program}) + u'\n');
        return 1;
    };

    if (!parser.parse(arguments))
        return fail(parser.errorText());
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
    if (!parser.positionalArguments().isEmpty())
        return fail(localized("Unexpected argument '%@'.", {parser.positionalArguments().constFirst()}));
    return std::nullopt;
}

} // namespace CommandLine
