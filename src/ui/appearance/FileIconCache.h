#pragma once

#include <QCache>
#include <QFileIconProvider>
#include <QHash>
#include <QIcon>
#include <QImage>
#include <QList>
#include <QPixmap>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class FileIcons;
class QIODevice;
class QThreadPool;

// The workspace icon of a file, folder, application bundle or desktop application, decoded only at the
// sizes it is drawn at: of an ICNS file with many sizes only the entry nearest the size is decoded. Kept
// per path and size in memory (at most memoryBound bytes, the least recently drawn going first) together
// with the identity of the files it was read from, so an icon that changes on disk, or a file that appears
// after it was drawn missing, is read again the next time it is drawn. The icons of bundles and image files
// are also kept on disk as thumbnails under diskCacheDirectory(), so that a later run draws them without
// reading the original. Main thread only, like every view that draws icons.
class FileIconCache
{
public:
    // Decoded icons and rounded tiles together hold at most this many bytes.
    static constexpr qint64 memoryBound = 32 * 1024 * 1024;

    static FileIconCache& shared();
    ~FileIconCache();
    FileIconCache(const FileIconCache&) = delete;
    FileIconCache& operator=(const FileIconCache&) = delete;

    // Starts, off the calling thread, what the first decode in a process would otherwise wait for: the threads
    // that decode side by side, and Qt's image-format plugins (it loads every one of them at the first image
    // it reads). The program calls it at its start, long before a window draws an icon; returns at once.
    void warmUp();

    // Where the pictures of application bundles and desktop entries come from: the program's shell hands
    // over the store's at start, tools and tests their own. Without one, every application is drawn with the
    // generic application icon.
    void setFileIcons(std::shared_ptr<FileIcons> icons);

    // The icon for a path: an application bundle's own icon, a desktop entry's theme icon, otherwise the
    // file type's icon. It decodes what each size it is drawn at needs when it is drawn.
    QIcon icon(const QString& path);

    // The icon in a square of `pixels` device pixels, its shape kept and centred.
    QImage image(const QString& path, int pixels);
    // The same for an edge in points at a device pixel ratio, with that ratio set.
    QPixmap pixmap(const QString& path, qreal edge, qreal devicePixelRatio);

    // Starts decoding side by side, on the cache's threads, the icons of bundles and image files among the paths
    // that are not held or being decoded at this size yet, and returns at once: a view calls it as soon as it
    // knows what it will draw, so the decoding overlaps whatever comes before the icons are drawn. image() and
    // roundedTile() take what was decoded, waiting for a decode under way, or doing one that no thread has
    // begun yet themselves. Theme and file-type icons are left to the paint.
    void prefetch(const QStringList& paths, int pixels);

    // The icon rendered into a square of the given edge (in points) at the given device pixel ratio, its
    // drawing clipped to corner radius 0.22 × edge. Kept, so that redrawing a grid costs one blit per cell.
    QPixmap roundedTile(const QString& path, qreal edge, qreal devicePixelRatio);

    // Forgets everything held in memory; the thumbnails on disk stay.
    void clear();
    // The bytes of decoded icons and tiles held now.
    qint64 memoryCost() const;

    // $XDG_CACHE_HOME/orvane-companion/icons.
    static QString diskCacheDirectory();
    // Writes the thumbnails decoded since the last call. They are written on the event loop's next turn
    // after a paint, out of the paint itself; this writes them at once.
    void writePendingThumbnails();

    // An application bundle's own picture (FileIcons::iconImage) in a square of `pixels` device pixels;
    // a null image when the bundle has none that decodes.
    QImage bundleIcon(const QString& bundlePath, int pixels);

    // Reads one picture at a pixel size past the cache, on any thread: an application bundle's own icon or
    // an image file's, each decoded from its nearest size; read safely, so a FIFO or a device named as an
    // icon gives nothing. A null image when there is none. The reader holds what it reads through.
    using PictureReader = std::function<QImage(const QString& path, int pixels)>;
    PictureReader pictureReader() const;

    // What stands for an application without a picture of its own, sharp at every size.
    static QIcon genericApplicationIcon();

    // Of encoded images that hold several sizes (ICNS, ICO, TIFF), the one nearest to `pixels`: the
    // smallest at least that big, or else the biggest; decoded at the size where the format allows and
    // scaled to fit a square of `pixels`, centred. A null image when nothing decodes.
    static QImage decodeNearest(QIODevice* device, int pixels);
    // Any icon in a square of `pixels`, drawn from its nearest size at least that big.
    static QImage renderIcon(const QIcon& icon, int pixels);

private:
    enum class Kind { Bundle, DesktopEntry, File };
    // What a path's icon is read from, as far as a stat of the files tells.
    struct Source
    {
        Kind kind = Kind::File;
        // Changes whenever one of the files the icon is read from changes.
        QString stamp;
        // An image file whose decoded sizes may be kept on disk: a bundle's icon file, a desktop entry's
        // image.
        QString imageFile;
        // A desktop entry's name in the icon theme; isMissing for an entry that has gone.
        QString themeName;
        bool isMissing = false;
    };
    struct BundleIconFile
    {
        QString infoPlistStamp;
        std::optional<QString> iconPath;
    };
    struct EntryIcon
    {
        QString entryStamp;
        bool isReadable = false;
        QString themeName;
        QString filePath;
    };
    struct Loaded
    {
        QImage image;
        // Decoded from the original rather than read from its thumbnail.
        bool isFresh = false;
    };
    struct PendingThumbnail
    {
        QString file;
        QString stamp;
        QImage image;
    };

    // A decode started by prefetch; whichever thread comes first runs it.
    struct PendingLoad;

    FileIconCache();

    static QString cleaned(const QString& path);
    Source sourceOf(const QString& path);
    QImage imageOf(const QString& key, const Source& source, int pixels);
    // Opaque inside the tile's rounded corners, transparent outside; kept per size.
    static QImage roundedTileMask(int pixels);
    QImage decode(const QString& path, const Source& source, int pixels);
    QImage decodeFile(const QString& path, const Source& source, int pixels);
    static QString thumbnailFile(const Source& source, int pixels);
    // Touches nothing of the cache, so it runs on any thread.
    static Loaded load(const FileIcons* icons, const QString& path, const Source& source, const QString& thumbnail,
                       int pixels);
    static QImage decodeBundle(const FileIcons* icons, const QString& bundlePath, int pixels);
    // Of a bundle's ICNS file, only the entry that fits, when it is a PNG: its headers and that entry are read.
    // A null image otherwise, left to decodeBundle.
    static QImage decodeIcnsFile(const QString& file, int pixels);
    static QImage readThumbnail(const QString& file, const QString& stamp);
    void keepThumbnail(const QString& file, const QString& stamp, const QImage& image);
    QThreadPool& threads();
    // What prefetch decoded for the key, waited for or decoded here; a null image when nothing was started
    // for it or it gave nothing.
    QImage takePending(const QString& cacheKey);
    // Moves the decodes that have finished into the cache, so that results nobody drew do not pile up.
    void collectFinished();

    std::shared_ptr<FileIcons> m_fileIcons;
    QFileIconProvider m_provider;
    QHash<QString, BundleIconFile> m_bundleIconFiles;
    QHash<QString, EntryIcon> m_entryIcons;
    // Costs in bytes; the two share memoryBound.
    QCache<QString, QImage> m_images{memoryBound * 3 / 4};
    QCache<QString, QPixmap> m_tiles{memoryBound / 4};
    QList<PendingThumbnail> m_pendingThumbnails;
    QHash<QString, std::shared_ptr<PendingLoad>> m_pendingLoads;
    std::unique_ptr<QThreadPool> m_threads;
    bool m_isWarmedUp = false;
    bool m_isWriteScheduled = false;
};
