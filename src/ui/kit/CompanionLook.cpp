#include "ui/kit/CompanionLook.h"

#include <QOperatingSystemVersion>

CompanionLook companionLook()
{
    static const CompanionLook look =
        QOperatingSystemVersion::current() >= QOperatingSystemVersion(QOperatingSystemVersion::MacOS, 26)
            ? CompanionLook::Glass
            : CompanionLook::Classic;
    return look;
}
