/*
 * Words the command by system: current() is fixed at compile time, while showInFileManager() takes
 * either system and returns its text through Localized::tr().
 */
#include "ui/kit/FileManagerWording.h"

#include "base/Localized.h"

#include <QtGlobal>

namespace FileManagerWording {

System current()
{
#ifdef Q_OS_MACOS
    return System::MacOS;
#else
    return System::Other;
#endif
}

QString showInFileManager(System system)
{
    switch (system) {
    case System::MacOS:
        return Localized::tr("Reveal in Finder");
    case System::Other:
        break;
    }
    return Localized::tr("Show in Files");
}

} // namespace FileManagerWording
