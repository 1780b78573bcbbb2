#pragma once

#include <QCache>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QString>

// The workspace icon of a file, folder or application bundle. Kept per path together with a stamp of the
// files it was read from (their size and modification time), so an icon that changes on disk, or a file that
// appears after it was drawn missing, is read again the next time it is drawn. Main thread only, like every
// view that draws icons.
class FileIconCache
{
public:
    static FileIconCache& shared();

    // The icon for a path: an application bundle's own icon, otherwise the file type's icon.
    QIcon icon(const QString& path);

    // The icon rendered into a square of the given edge (in points) at the given device pixel ratio, its
    // drawing clipped to corner radius 0.22 × edge. Kept, so that redrawing a grid costs one blit per cell.
    QPixmap roundedTile(const QString& path, qreal edge, qreal devicePixelRatio);

    // Forgets everything.
    void clear();

    // The icon an application bundle names in its Info.plist ("CFBundleIconFile", in Contents/Resources,
    // ".icns" added when the name has no extension); nothing when the bundle has none that decodes.
    static QIcon bundleIcon(const QString& bundlePath);
    // Where that icon file lies; empty when the bundle names none.
    static QString bundleIconFilePath(const QString& bundlePath);
    // What stands for an application whose own icon is missing.
    static QIcon genericApplicationIcon();

private:
    struct Entry
    {
        QString stamp;
        QIcon icon;
    };
    struct BundleIconFile
    {
        QString infoPlistStamp;
        QString iconPath;
    };

    FileIconCache() = default;

    static QString cleaned(const QString& path);
    // What the icon of a path was read from, as text that changes whenever one of those files changes.
    QString stampOf(const QString& path);
    // The icon file an application bundle names, read again only when its Info.plist changes.
    QString bundleIconPath(const QString& bundlePath, const QString& infoPlistStamp);
    QIcon lookUp(const QString& path);

    QFileIconProvider m_provider;
    QHash<QString, Entry> m_icons;
    QHash<QString, BundleIconFile> m_bundleIconFiles;
    QCache<QString, QPixmap> m_tiles{512};
};
