#include "ui/appearance/FileIconCache.h"

#include "platform/PropertyList.h"
#include "ui/kit/GenericAppIcon.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

#include <cmath>
#include <filesystem>

namespace {

bool isApplicationBundle(const QFileInfo& info)
{
    return info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0 && info.isDir();
}

QString infoPlistPath(const QString& bundlePath)
{
    return QDir(bundlePath).filePath(QStringLiteral("Contents/Info.plist"));
}

// Size and modification time to the nanosecond where the file system keeps it; "-" for nothing there.
QString fileStamp(const QString& path)
{
    std::error_code error;
    const std::filesystem::path native(path.toStdString());
    const std::filesystem::file_status status = std::filesystem::status(native, error);
    if (error || !std::filesystem::exists(status))
        return QStringLiteral("-");
    const auto modified = std::filesystem::last_write_time(native, error).time_since_epoch().count();
    const bool isDirectory = std::filesystem::is_directory(status);
    const auto size = isDirectory ? std::uintmax_t(0) : std::filesystem::file_size(native, error);
    return QStringLiteral("%1:%2:%3")
        .arg(isDirectory ? QStringLiteral("d") : QStringLiteral("f"))
        .arg(size)
        .arg(qint64(modified));
}

} // namespace

FileIconCache& FileIconCache::shared()
{
    static FileIconCache cache;
    return cache;
}

QString FileIconCache::cleaned(const QString& path)
{
    // Directory URLs end in a slash ("file:///Applications/Safari.app/"); the name is what counts.
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

QString FileIconCache::stampOf(const QString& path)
{
    const QString own = fileStamp(path);
    if (!own.startsWith(u'd') || !isApplicationBundle(QFileInfo(path)))
        return own;
    // A bundle's icon comes from the file its Info.plist names, not from the bundle folder itself.
    const QString plistStamp = fileStamp(infoPlistPath(path));
    const QString iconPath = bundleIconPath(path, plistStamp);
    return QStringLiteral("app|%1|%2").arg(plistStamp, iconPath.isEmpty() ? QStringLiteral("-") : fileStamp(iconPath));
}

QString FileIconCache::bundleIconPath(const QString& bundlePath, const QString& infoPlistStamp)
{
    if (const auto it = m_bundleIconFiles.constFind(bundlePath);
        it != m_bundleIconFiles.constEnd() && it->infoPlistStamp == infoPlistStamp)
        return it->iconPath;
    const QString iconPath = bundleIconFilePath(bundlePath);
    m_bundleIconFiles.insert(bundlePath, BundleIconFile{infoPlistStamp, iconPath});
    return iconPath;
}

QIcon FileIconCache::icon(const QString& path)
{
    const QString key = cleaned(path);
    const QString stamp = stampOf(key);
    if (const auto it = m_icons.constFind(key); it != m_icons.constEnd() && it->stamp == stamp)
        return it->icon;
    QIcon found = lookUp(key);
    m_icons.insert(key, Entry{stamp, found});
    return found;
}

QPixmap FileIconCache::roundedTile(const QString& path, qreal edge, qreal devicePixelRatio)
{
    const int pixels = std::max(1, int(std::lround(edge * devicePixelRatio)));
    const QString key = QString::number(pixels) + u'|' + stampOf(cleaned(path)) + u'|' + cleaned(path);
    if (const QPixmap* tile = m_tiles.object(key))
        return *tile;

    QPixmap tile(pixels, pixels);
    tile.fill(Qt::transparent);
    {
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        QPainterPath clip;
        clip.addRoundedRect(QRectF(0, 0, pixels, pixels), 0.22 * pixels, 0.22 * pixels);
        painter.setClipPath(clip);
        const QPixmap source = icon(path).pixmap(QSize(pixels, pixels));
        painter.drawPixmap(QRectF(0, 0, pixels, pixels), source, QRectF(source.rect()));
    }
    tile.setDevicePixelRatio(devicePixelRatio);
    m_tiles.insert(key, new QPixmap(tile), 1);
    return tile;
}

void FileIconCache::clear()
{
    m_icons.clear();
    m_bundleIconFiles.clear();
    m_tiles.clear();
}

QIcon FileIconCache::lookUp(const QString& path)
{
    const QFileInfo info(path);
    if (isApplicationBundle(info)) {
        const QIcon own = bundleIcon(path);
        return own.isNull() ? genericApplicationIcon() : own;
    }
    if (path.isEmpty() || !info.exists())
        return m_provider.icon(QFileIconProvider::File);
    return m_provider.icon(info);
}

QString FileIconCache::bundleIconFilePath(const QString& bundlePath)
{
    const std::optional<PlistNode> infoPlist = PropertyList::readFile(infoPlistPath(bundlePath));
    if (!infoPlist)
        return {};
    std::optional<QString> iconFile = PropertyList::stringValue(infoPlist->get(), "CFBundleIconFile");
    if (!iconFile || iconFile->isEmpty())
        return {};
    if (QFileInfo(*iconFile).suffix().isEmpty())
        iconFile->append(QStringLiteral(".icns"));
    return QDir(bundlePath).filePath(QStringLiteral("Contents/Resources/") + *iconFile);
}

QIcon FileIconCache::bundleIcon(const QString& bundlePath)
{
    const QString iconPath = bundleIconFilePath(bundlePath);
    if (iconPath.isEmpty())
        return {};
    QImageReader reader(iconPath);
    QIcon icon;
    // An ICNS file holds one image per size; the icon picks the nearest when drawn.
    const int count = std::max(1, reader.imageCount());
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        if (!image.isNull())
            icon.addPixmap(QPixmap::fromImage(image));
    }
    return icon;
}

QIcon FileIconCache::genericApplicationIcon()
{
    // Drawn at whatever size it is shown: a theme's icon or the style's is a small picture, blurred when a
    // preview or the App Store folder's view draws it large.
    static const QIcon generic = GenericAppIcon::icon();
    return generic;
}
