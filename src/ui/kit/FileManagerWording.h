#pragma once

#include <QString>

// What a command that shows a file in the desktop's file manager is called: each system names its file
// manager its own way, and the command says so.
namespace FileManagerWording {

enum class System { MacOS, Other };

// The system the program was built for.
System current();

// "Reveal in Finder" on macOS, "Show in Files" elsewhere (where org.freedesktop.FileManager1 answers).
QString showInFileManager(System system = current());

} // namespace FileManagerWording
