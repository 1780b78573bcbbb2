#include "platform/LinuxFileIcons.h"

#include "base/SafeFileRead.h"
#include "platform/BundleInfo.h"
#include "platform/DesktopApplicationCatalog.h"

#include <QDir>
#include <QFileInfo>
#include <QUrl>

namespace {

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
    // The bundle is anybody's: its icon file may be a FIFO or a link to a device.
    SafeFileRead file = readFileSafely(*iconFile, SafeFile::imageFileLimit);
    if (!file.succeeded() || file.bytes.isEmpty())
        return std::nullopt;
    return std::move(file.bytes);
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
