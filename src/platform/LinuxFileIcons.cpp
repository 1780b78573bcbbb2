#include "platform/LinuxFileIcons.h"

#include "platform/BundleInfo.h"
#include "platform/DesktopApplicationCatalog.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace {

// ICNS files of a few megabytes are common; anything far larger is not an icon.
constexpr qint64 largestIconFile = 64 * 1024 * 1024;

bool isApplicationBundle(const QFileInfo& info)
{
    return info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0 && info.isDir();
}

} // namespace

std::optional<QString> LinuxFileIcons::bundleIconFile(const QString& bundlePath) const
{
    const auto info = bundleInfoDictionary(bundlePath);
    if (!info)
        return std::nullopt;
    std::optional<QString> name = PropertyList::stringValue(info->get(), "CFBundleIconFile");
    if (!name || name->isEmpty())
        return std::nullopt;
    if (QFileInfo(*name).suffix().isEmpty())
        name->append(QStringLiteral(".icns"));
    return QDir(bundlePath).filePath(QStringLiteral("Contents/Resources/") + *name);
}

std::optional<QByteArray> LinuxFileIcons::iconImage(const QString& path) const
{
    if (!isApplicationBundle(QFileInfo(path)))
        return std::nullopt;
    const auto iconFile = bundleIconFile(path);
    if (!iconFile)
        return std::nullopt;
    QFile file(*iconFile);
    if (!file.open(QIODevice::ReadOnly) || file.size() > largestIconFile)
        return std::nullopt;
    QByteArray bytes = file.readAll();
    if (bytes.isEmpty())
        return std::nullopt;
    return bytes;
}

std::optional<IconReference> LinuxFileIcons::desktopEntryIcon(const QString& entryPath) const
{
    if (!entryPath.endsWith(QLatin1String(".desktop")))
        return std::nullopt;
    // The catalog describes one entry the way the picker lists it, whether or not the desktop would show it.
    const auto application = DesktopApplicationCatalog({}).application(QUrl::fromLocalFile(entryPath));
    if (!application)
        return std::nullopt;
    return IconReference{.themeName = application->iconName, .filePath = application->iconPath};
}
