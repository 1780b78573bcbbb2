#pragma once

#include <QStringList>

#include <optional>

// The program's command line: --help, --help-all and --version, and the options that Qt's GUI application
// takes out of the command line itself ("-platform offscreen", "-style fusion").
namespace CommandLine {

// Answers --help and --version on standard output and rejects what the program does not know on standard
// error. Returns the exit status when the program should end there, nothing when it should start. Needs a
// QCoreApplication, but no display.
std::optional<int> answer(const QStringList& arguments);

} // namespace CommandLine
