#include "platform/LinuxFileIcons.h"

#include "base/SafeFileRead.h"
#include "platform/BundleInfo.h"

#include <QDir>
#include <QFileInfo>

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
