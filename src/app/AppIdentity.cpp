#include "app/AppIdentity.h"

#include "app/BuildInfo.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

constexpr int iconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256, 512};

} // namespace

namespace AppIdentity {

QString versionText()
{
    return QStringLiteral("%1 (build %2)")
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
    QIcon icon;
    const QString id = QString::fromUtf8(BuildInfo::applicationId);
    for (const int size : iconSizes)
        icon.addFile(QStringLiteral(":/icons/%1x%1/apps/%2.png").arg(size).arg(id), QSize(size, size));
    return icon;
}

} // namespace AppIdentity
