#include "app/AppIdentity.h"

#include "app/BuildInfo.h"
#include "base/Localized.h"
#include "ui/kit/ProgramIcon.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace AppIdentity {

QString versionText()
{
    return Localized::tr("%1 (build %2)")
        .arg(QString::fromUtf8(BuildInfo::version), QString::fromUtf8(BuildInfo::bundleVersion));
}

void applyNames()
{
    // Settings and data paths are named after these, so they stay as the program has always had them.
    QCoreApplication::setOrganizationName(QStringLiteral("Orvane"));
    QCoreApplication::setApplicationName(QStringLiteral("Orvane Companion"));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(BuildInfo::version));
}

void applyToDesktop()
{
    QGuiApplication::setDesktopFileName(QString::fromUtf8(BuildInfo::applicationId));
    QGuiApplication::setWindowIcon(icon());
}

QIcon icon()
{
    return ProgramIcon::icon();
}

} // namespace AppIdentity
