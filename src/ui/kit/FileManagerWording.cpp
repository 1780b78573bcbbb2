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
        return localized("Reveal in Finder");
    case System::Other:
        break;
    }
    return localized("Show in Files");
}

} // namespace FileManagerWording
