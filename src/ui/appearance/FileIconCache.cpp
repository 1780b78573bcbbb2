#include "ui/appearance/FileIconCache.h"

#include "base/SafeFile.h"
#include "base/SafeFileRead.h"
#include "platform/FileIcons.h"
#include "platform/FileStatus.h"
#include "ui/appearance/IcnsEntries.h"
#include "ui/appearance/IconTheme.h"
#include "ui/appearance/Log.h"
#include "ui/kit/ContinuousRoundedRect.h"
#include "ui/kit/GenericAppIcon.h"

#include <QApplication>
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIconEngine>
#include <QImageReader>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QSaveFile>
#include <QStandardPaths>
#include <QStyle>
#include <QStyleOption>
#include <QThread>
#include <QThreadPool>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <future>
#include <mutex>
#include <string_view>
#include <tuple>
#include <utility>

namespace {

// A thumbnail is the decoded pixels as they are in memory, behind a header: magic, version, width, height,
// the length of the source's stamp and the stamp itself (UTF-8). Reading one back is a read and a copy: no
// image plugin, no inflating. The folder belongs to this machine, so the byte order is the machine's.
constexpr char thumbnailMagic[4] = {'O', 'V', 'C', 'T'};
constexpr quint32 thumbnailVersion = 1;
constexpr QImage::Format thumbnailFormat = QImage::Format_ARGB32_Premultiplied;
constexpr int largestThumbnailEdge = 4096;

struct ThumbnailHeader
{
    char magic[4];
    quint32 version;
    quint32 width;
    quint32 height;
    quint32 stampLength;
};

QByteArray encodeThumbnail(const QImage& decoded, const QString& stamp)
{
    const QImage image = decoded.convertToFormat(thumbnailFormat);
    const QByteArray stampBytes = stamp.toUtf8();
    ThumbnailHeader header{};
    std::copy(std::begin(thumbnailMagic), std::end(thumbnailMagic), header.magic);
    header.version = thumbnailVersion;
    header.width = quint32(image.width());
    header.height = quint32(image.height());
    header.stampLength = quint32(stampBytes.size());
    QByteArray bytes(reinterpret_cast<const char*>(&header), sizeof header);
    bytes += stampBytes;
    for (int y = 0; y < image.height(); ++y)
        bytes.append(reinterpret_cast<const char*>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    return bytes;
}

QImage decodeThumbnail(const QByteArray& bytes, const QString& stamp)
{
    ThumbnailHeader header{};
    if (bytes.size() < qsizetype(sizeof header))
        return {};
    std::memcpy(&header, bytes.constData(), sizeof header);
    const QByteArray stampBytes = stamp.toUtf8();
    if (!std::equal(std::begin(thumbnailMagic), std::end(thumbnailMagic), header.magic) ||
        header.version != thumbnailVersion || header.width == 0 || header.height == 0 ||
        header.width > largestThumbnailEdge || header.height > largestThumbnailEdge ||
        header.stampLength != quint32(stampBytes.size()))
        return {};
    const qsizetype rowBytes = qsizetype(header.width) * 4;
    const qsizetype pixelsAt = qsizetype(sizeof header) + stampBytes.size();
    if (bytes.size() != pixelsAt + rowBytes * qsizetype(header.height) ||
        QByteArrayView(bytes).sliced(sizeof header, stampBytes.size()) != stampBytes)
        return {};
    QImage image(int(header.width), int(header.height), thumbnailFormat);
    for (int y = 0; y < image.height(); ++y)
        std::memcpy(image.scanLine(y), bytes.constData() + pixelsAt + rowBytes * y, size_t(rowBytes));
    return image;
}

bool isApplicationBundle(const QFileInfo& info)
{
    return info.suffix().compare(QLatin1String("app"), Qt::CaseInsensitive) == 0 && info.isDir();
}

bool isDesktopEntry(const QString& path)
{
    return path.endsWith(QLatin1String(".desktop"));
}

// Device, inode, size, modification and change time of what stands under the path; "-" for nothing.
QString identityStamp(const QString& path)
{
    const std::optional<struct stat> status = FileStatus::ofPath(path);
    if (!status)
        return QStringLiteral("-");
    const FileStatus::Identity identity = FileStatus::identity(*status);
    return QStringLiteral("%1:%2:%3:%4:%5")
        .arg(identity.device)
        .arg(identity.inode)
        .arg(identity.size)
        .arg(identity.modified)
        .arg(identity.changed);
}

// The image scaled to fit a square of `pixels`, centred on a transparent ground.
QImage fitted(const QImage& image, int pixels)
{
    if (image.width() == pixels && image.height() == pixels)
        return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QImage square(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    QPainter painter(&square);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QRectF target(QPointF(0, 0), QSizeF(image.size()).scaled(QSizeF(pixels, pixels), Qt::KeepAspectRatio));
    target.moveCenter(QPointF(pixels / 2.0, pixels / 2.0));
    // Scaling down in one step with a smooth filter is what keeps small sizes of large icons sharp.
    const QImage scaled =
        image.scaled(target.size().toSize().expandedTo(QSize(1, 1)), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
    painter.drawImage(target, scaled);
    return square;
}

int edgeOf(const QSize& size)
{
    return std::min(size.width(), size.height());
}

// The edge of the reader's current image without decoding it: its size where the format tells it, else the
// ICNS entry's type; 0 when neither says.
int entryEdge(const QImageReader& reader)
{
    const QSize size = reader.size();
    if (size.isValid())
        return edgeOf(size);
    QByteArray type = reader.subType();
    // A variant ("open-ic08") names the state after a dash.
    if (const qsizetype dash = type.lastIndexOf('-'); dash >= 0)
        type = type.mid(dash + 1);
    return IcnsEntries::edgeOfType(std::string_view(type.constData(), size_t(type.size())));
}

// Draws through the cache, so a QIcon of a path decodes only the sizes it is drawn at.
class FileIconEngine : public QIconEngine
{
public:
    FileIconEngine(FileIconCache& cache, QString path)
        : m_cache(cache)
        , m_path(std::move(path))
    {}

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        const int edge = edgeOf(rect.size());
        QRect target(0, 0, edge, edge);
        target.moveCenter(rect.center());
        painter->drawPixmap(target, scaledPixmap(QSize(edge, edge) * ratio, mode, state, ratio));
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return scaledPixmap(size, mode, state, 1.0);
    }

    QPixmap scaledPixmap(const QSize& size, QIcon::Mode mode, QIcon::State, qreal scale) override
    {
        QPixmap pixmap = QPixmap::fromImage(m_cache.image(m_path, std::max(1, edgeOf(size))));
        if (mode != QIcon::Normal && qobject_cast<QApplication*>(QCoreApplication::instance())) {
            QStyleOption option;
            option.palette = QGuiApplication::palette();
            pixmap = QApplication::style()->generatedIconPixmap(mode, pixmap, &option);
        }
        pixmap.setDevicePixelRatio(scale);
        return pixmap;
    }

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override
    {
        return QSize(edgeOf(size), edgeOf(size));
    }

    QIconEngine* clone() const override { return new FileIconEngine(m_cache, m_path); }

private:
    FileIconCache& m_cache;
    QString m_path;
};

} // namespace

struct FileIconCache::PendingLoad
{
    std::shared_ptr<FileIcons> icons;
    QString path;
    Source source;
    QString thumbnail;
    int pixels = 0;
    std::atomic_flag isClaimed;
    std::promise<Loaded> promise;
    std::future<Loaded> result = promise.get_future();

    void run()
    {
        if (isClaimed.test_and_set())
            return;
        try {
            promise.set_value(load(icons.get(), path, source, thumbnail, pixels));
        } catch (...) {
            promise.set_exception(std::current_exception());
        }
    }
};

FileIconCache::FileIconCache() = default;

FileIconCache::~FileIconCache() = default;

FileIconCache& FileIconCache::shared()
{
    static FileIconCache cache;
    return cache;
}

QThreadPool& FileIconCache::threads()
{
    if (!m_threads) {
        m_threads = std::make_unique<QThreadPool>();
        m_threads->setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
        // Made once and kept, so that a grid's decodes never wait for threads to be made.
        m_threads->setExpiryTimeout(-1);
        // Stopped with the application, while the image plugins a decode may be using are still loaded.
        qAddPostRoutine([] { shared().m_threads.reset(); });
    }
    return *m_threads;
}

void FileIconCache::warmUp()
{
    if (m_isWarmedUp)
        return;
    m_isWarmedUp = true;
    QThreadPool& pool = threads();
    pool.start([] {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        QImage pixel(1, 1, QImage::Format_ARGB32);
        pixel.fill(Qt::transparent);
        if (!buffer.open(QIODevice::WriteOnly) || !pixel.save(&buffer, "PNG"))
            return;
        buffer.close();
        if (buffer.open(QIODevice::ReadOnly))
            QImageReader(&buffer).read();
    });
    // A pool reuses an idle thread before it makes another, so each of the others waits a moment for the rest
    // to start; never for long, in case decodes already hold some of the threads.
    struct Gate
    {
        std::mutex mutex;
        std::condition_variable allStarted;
        int toStart = 0;
    };
    auto gate = std::make_shared<Gate>();
    gate->toStart = pool.maxThreadCount() - 1;
    for (int i = 0; i < pool.maxThreadCount() - 1; ++i) {
        pool.start([gate] {
            // The thread's allocator arena is made now rather than at its first decode.
            const QByteArray scratch(64, '\0');
            Q_UNUSED(scratch);
            std::unique_lock lock(gate->mutex);
            if (--gate->toStart == 0)
                gate->allStarted.notify_all();
            else
                gate->allStarted.wait_for(lock, std::chrono::milliseconds(200), [&] { return gate->toStart <= 0; });
        });
    }
}

void FileIconCache::setFileIcons(std::shared_ptr<FileIcons> icons)
{
    m_fileIcons = std::move(icons);
    clear();
}

QString FileIconCache::cleaned(const QString& path)
{
    // Directory URLs end in a slash ("file:///Applications/Safari.app/"); the name is what counts.
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

FileIconCache::Source FileIconCache::sourceOf(const QString& path)
{
    Source source;
    if (isDesktopEntry(path)) {
        source.kind = Kind::DesktopEntry;
        const QString entryStamp = identityStamp(path);
        EntryIcon& known = m_entryIcons[path];
        if (known.entryStamp != entryStamp) {
            const std::optional<IconReference> reference =
                m_fileIcons ? m_fileIcons->desktopEntryIcon(path) : std::nullopt;
            known = EntryIcon{.entryStamp = entryStamp,
                              // Without a source of pictures an entry that is there is still an application.
                              .isReadable = reference.has_value() || (!m_fileIcons && entryStamp != QLatin1String("-")),
                              .themeName = reference ? reference->themeName : QString(),
                              .filePath = reference ? reference->filePath : QString()};
        }
        source.isMissing = !known.isReadable;
        source.themeName = known.themeName;
        source.imageFile = known.filePath;
        source.stamp =
            QStringLiteral("entry|%1|%2|%3")
                .arg(entryStamp, known.themeName, known.filePath.isEmpty() ? QString() : identityStamp(known.filePath));
        return source;
    }
    const QFileInfo info(path);
    if (isApplicationBundle(info)) {
        source.kind = Kind::Bundle;
        // A bundle's icon comes from the file its Info.plist names, read again only when the Info.plist changes.
        const QString plistStamp = identityStamp(path + QStringLiteral("/Contents/Info.plist"));
        BundleIconFile& known = m_bundleIconFiles[path];
        if (known.infoPlistStamp != plistStamp)
            known = BundleIconFile{plistStamp, m_fileIcons ? m_fileIcons->bundleIconFile(path) : std::nullopt};
        source.imageFile = known.iconPath.value_or(QString());
        source.stamp = QStringLiteral("app|%1|%2")
                           .arg(plistStamp, known.iconPath ? identityStamp(*known.iconPath) : QStringLiteral("-"));
        return source;
    }
    source.kind = Kind::File;
    source.isMissing = path.isEmpty() || !info.exists();
    source.stamp = QStringLiteral("file|") + identityStamp(path);
    return source;
}

QIcon FileIconCache::icon(const QString& path)
{
    return QIcon(new FileIconEngine(*this, cleaned(path)));
}

QImage FileIconCache::image(const QString& path, int pixels)
{
    const QString key = cleaned(path);
    return imageOf(key, sourceOf(key), std::max(1, pixels));
}

QImage FileIconCache::imageOf(const QString& key, const Source& source, int pixels)
{
    const QString cacheKey = QString::number(pixels) + u'|' + source.stamp + u'|' + key;
    if (const QImage* cached = m_images.object(cacheKey))
        return *cached;
    QImage decoded = takePending(cacheKey);
    if (decoded.isNull())
        decoded = decode(key, source, pixels);
    if (decoded.isNull()) {
        decoded = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        decoded.fill(Qt::transparent);
    }
    m_images.insert(cacheKey, new QImage(decoded), std::max<qsizetype>(1, decoded.sizeInBytes()));
    return decoded;
}

QPixmap FileIconCache::pixmap(const QString& path, qreal edge, qreal devicePixelRatio)
{
    QPixmap pixmap = QPixmap::fromImage(image(path, int(std::lround(edge * devicePixelRatio))));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    return pixmap;
}

QPixmap FileIconCache::roundedTile(const QString& path, qreal edge, qreal devicePixelRatio)
{
    const int pixels = std::max(1, int(std::lround(edge * devicePixelRatio)));
    const QString key = cleaned(path);
    const Source source = sourceOf(key);
    const QString tileKey = QStringLiteral("%1|%2|%3|%4").arg(pixels).arg(devicePixelRatio).arg(source.stamp, key);
    if (const QPixmap* tile = m_tiles.object(tileKey))
        return *tile;

    const QImage icon = imageOf(key, source, pixels);
    QImage tile;
    if (icon.size() == QSize(pixels, pixels) && icon.format() == QImage::Format_ARGB32_Premultiplied) {
        tile = icon.copy();
    } else {
        tile = QImage(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
        tile.fill(Qt::transparent);
        QPainter painter(&tile);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, pixels, pixels), icon);
    }
    {
        // Masked rather than clipped: the corners' coverage is rasterised once per size, not once per tile.
        QPainter painter(&tile);
        painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        painter.drawImage(0, 0, roundedTileMask(pixels));
    }
    QPixmap pixmap = QPixmap::fromImage(std::move(tile));
    pixmap.setDevicePixelRatio(devicePixelRatio);
    m_tiles.insert(tileKey, new QPixmap(pixmap), qsizetype(pixels) * pixels * 4);
    return pixmap;
}

QImage FileIconCache::roundedTileMask(int pixels)
{
    static QCache<int, QImage> masks(8);
    if (const QImage* mask = masks.object(pixels))
        return *mask;
    QImage mask(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    mask.fill(Qt::transparent);
    {
        QPainter painter(&mask);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        shape.addRoundedRect(QRectF(0, 0, pixels, pixels), 0.22 * pixels, 0.22 * pixels);
        painter.fillPath(shape, Qt::black);
    }
    masks.insert(pixels, new QImage(mask));
    return mask;
}

void FileIconCache::clear()
{
    // Decodes under way finish on their threads, unseen.
    m_pendingLoads.clear();
    m_bundleIconFiles.clear();
    m_entryIcons.clear();
    m_images.clear();
    m_tiles.clear();
}

qint64 FileIconCache::memoryCost() const
{
    return m_images.totalCost() + m_tiles.totalCost();
}

QImage FileIconCache::decode(const QString& path, const Source& source, int pixels)
{
    switch (source.kind) {
    case Kind::Bundle:
        if (!source.imageFile.isEmpty()) {
            if (QImage own = decodeFile(path, source, pixels); !own.isNull())
                return own;
        }
        return renderIcon(genericApplicationIcon(), pixels);
    case Kind::DesktopEntry:
        if (source.isMissing)
            break;
        if (!source.imageFile.isEmpty()) {
            if (QImage own = decodeFile(path, source, pixels); !own.isNull())
                return own;
        } else if (!source.themeName.isEmpty()) {
            IconTheme::prepare();
            if (const QIcon themed = QIcon::fromTheme(source.themeName); !themed.isNull()) {
                if (QImage own = renderIcon(themed, pixels); !own.isNull())
                    return own;
            }
        }
        return renderIcon(genericApplicationIcon(), pixels);
    case Kind::File:
        if (source.isMissing)
            break;
        IconTheme::prepare();
        return renderIcon(m_provider.icon(QFileInfo(path)), pixels);
    }
    // What the workspace gives for a path with nothing there.
    IconTheme::prepare();
    return renderIcon(m_provider.icon(QFileIconProvider::File), pixels);
}

QString FileIconCache::thumbnailFile(const Source& source, int pixels)
{
    const QByteArray name =
        QCryptographicHash::hash((source.imageFile + u'|' + QString::number(pixels)).toUtf8(), QCryptographicHash::Sha1)
            .toHex();
    return diskCacheDirectory() + u'/' + QString::fromLatin1(name) + QStringLiteral(".thumbnail");
}

FileIconCache::Loaded FileIconCache::load(const FileIcons* icons, const QString& path, const Source& source,
                                          const QString& thumbnail, int pixels)
{
    if (QImage kept = readThumbnail(thumbnail, source.stamp); !kept.isNull())
        return {std::move(kept), false};
    QImage decoded;
    if (source.kind == Kind::Bundle) {
        decoded = decodeIcnsFile(source.imageFile, pixels);
        if (decoded.isNull())
            decoded = decodeBundle(icons, path, pixels);
    } else if (SafeFileRead file = readFileSafely(source.imageFile, SafeFile::imageFileLimit); file.succeeded()) {
        // An entry may name a FIFO or a device as its image: read without blocking, up to an image's size.
        QBuffer buffer(&file.bytes);
        if (buffer.open(QIODevice::ReadOnly))
            decoded = decodeNearest(&buffer, pixels);
    }
    return {std::move(decoded), true};
}

QImage FileIconCache::decodeFile(const QString& path, const Source& source, int pixels)
{
    const QString thumbnail = thumbnailFile(source, pixels);
    Loaded loaded = load(m_fileIcons.get(), path, source, thumbnail, pixels);
    if (loaded.isFresh && !loaded.image.isNull())
        keepThumbnail(thumbnail, source.stamp, loaded.image);
    return std::move(loaded.image);
}

void FileIconCache::prefetch(const QStringList& paths, int pixels)
{
    pixels = std::max(1, pixels);
    collectFinished();
    for (const QString& path : paths) {
        const QString key = cleaned(path);
        Source source = sourceOf(key);
        if (source.imageFile.isEmpty() || source.isMissing)
            continue;
        const QString cacheKey = QString::number(pixels) + u'|' + source.stamp + u'|' + key;
        if (m_images.contains(cacheKey) || m_pendingLoads.contains(cacheKey))
            continue;
        // Reading and decoding touch nothing of the cache: the files, the platform's pictures and new images.
        auto pending = std::make_shared<PendingLoad>();
        pending->icons = m_fileIcons;
        pending->path = key;
        pending->thumbnail = thumbnailFile(source, pixels);
        pending->source = std::move(source);
        pending->pixels = pixels;
        m_pendingLoads.insert(cacheKey, pending);
        threads().start([pending] { pending->run(); });
    }
}

QImage FileIconCache::takePending(const QString& cacheKey)
{
    const auto found = m_pendingLoads.constFind(cacheKey);
    if (found == m_pendingLoads.cend())
        return {};
    const std::shared_ptr<PendingLoad> pending = found.value();
    m_pendingLoads.erase(found);
    // A decode no thread has begun yet is done here rather than waited for.
    pending->run();
    Loaded loaded = pending->result.get();
    // What did not decode is left to the paint, which falls back as it always does.
    if (loaded.isFresh && !loaded.image.isNull())
        keepThumbnail(pending->thumbnail, pending->source.stamp, loaded.image);
    return std::move(loaded.image);
}

void FileIconCache::collectFinished()
{
    QStringList finished;
    for (auto it = m_pendingLoads.cbegin(); it != m_pendingLoads.cend(); ++it) {
        if (it.value()->result.wait_for(std::chrono::seconds(0)) == std::future_status::ready)
            finished.append(it.key());
    }
    for (const QString& cacheKey : std::as_const(finished)) {
        QImage image = takePending(cacheKey);
        if (!image.isNull()) {
            const qsizetype cost = std::max<qsizetype>(1, image.sizeInBytes());
            m_images.insert(cacheKey, new QImage(std::move(image)), cost);
        }
    }
}

QString FileIconCache::diskCacheDirectory()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation) +
           QStringLiteral("/orvane-companion/icons");
}

QImage FileIconCache::readThumbnail(const QString& file, const QString& stamp)
{
    const SafeFileRead thumbnail = readFileSafely(file, SafeFile::imageFileLimit);
    if (!thumbnail.succeeded())
        return {};
    return decodeThumbnail(thumbnail.bytes, stamp);
}

void FileIconCache::keepThumbnail(const QString& file, const QString& stamp, const QImage& image)
{
    m_pendingThumbnails.append(PendingThumbnail{file, stamp, image});
    if (m_isWriteScheduled)
        return;
    if (QCoreApplication* application = QCoreApplication::instance()) {
        m_isWriteScheduled = true;
        QTimer::singleShot(0, application, [this] { writePendingThumbnails(); });
    } else {
        writePendingThumbnails();
    }
}

void FileIconCache::writePendingThumbnails()
{
    m_isWriteScheduled = false;
    if (m_pendingThumbnails.isEmpty())
        return;
    const QList<PendingThumbnail> pending = std::exchange(m_pendingThumbnails, {});
    if (!QDir().mkpath(diskCacheDirectory())) {
        qCDebug(uiAppearanceLog) << "The icon cache folder" << diskCacheDirectory() << "could not be made";
        return;
    }
    for (const PendingThumbnail& thumbnail : pending) {
        const QByteArray bytes = encodeThumbnail(thumbnail.image, thumbnail.stamp);
        QSaveFile file(thumbnail.file);
        // A thumbnail that cannot be kept only costs the next run a decode.
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
            qCDebug(uiAppearanceLog) << "An icon thumbnail could not be written:" << thumbnail.file
                                     << file.errorString();
    }
}

QImage FileIconCache::decodeIcnsFile(const QString& file, int pixels)
{
    if (file.isEmpty())
        return {};
    // The bundle is anybody's: its icon file may be a FIFO or a link to a device.
    const SafeFile icns = SafeFile::open(QFile::encodeName(file).constData(), SafeFile::imageFileLimit);
    if (!icns.isOpen())
        return {};
    std::optional<QByteArray> png = IcnsEntries::readNearestPng(icns.descriptor(), icns.status().st_size, pixels);
    if (!png)
        return {};
    QBuffer buffer(&*png);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    const QImage image = QImageReader(&buffer, "png").read();
    return image.isNull() ? QImage() : fitted(image, pixels);
}

QImage FileIconCache::bundleIcon(const QString& bundlePath, int pixels)
{
    return decodeBundle(m_fileIcons.get(), cleaned(bundlePath), pixels);
}

QImage FileIconCache::decodeBundle(const FileIcons* icons, const QString& bundlePath, int pixels)
{
    if (!icons)
        return {};
    std::optional<QByteArray> bytes = icons->iconImage(bundlePath);
    if (!bytes)
        return {};
    QBuffer buffer(&*bytes);
    if (!buffer.open(QIODevice::ReadOnly))
        return {};
    return decodeNearest(&buffer, std::max(1, pixels));
}

FileIconCache::PictureReader FileIconCache::pictureReader() const
{
    return [icons = m_fileIcons](const QString& path, int pixels) -> QImage {
        if (QFileInfo(path).isDir())
            return decodeBundle(icons.get(), path, pixels);
        SafeFileRead file = readFileSafely(path, SafeFile::imageFileLimit);
        if (!file.succeeded())
            return {};
        QBuffer buffer(&file.bytes);
        if (!buffer.open(QIODevice::ReadOnly))
            return {};
        return decodeNearest(&buffer, std::max(1, pixels));
    };
}

QImage FileIconCache::decodeNearest(QIODevice* device, int pixels)
{
    // The PNG entries of ICNS files are decoded past Qt's ICNS plugin: it compiles a regular expression for every
    // entry it lists, which costs about as much as decoding a small one.
    if (const auto* buffer = qobject_cast<const QBuffer*>(device); buffer && buffer->pos() == 0) {
        if (std::optional<QByteArray> png = IcnsEntries::nearestPng(buffer->data(), pixels)) {
            QBuffer entry(&*png);
            if (entry.open(QIODevice::ReadOnly)) {
                if (const QImage image = QImageReader(&entry, "png").read(); !image.isNull())
                    return fitted(image, pixels);
            }
        }
    }
    QImageReader reader(device);
    const int count = std::max(1, reader.imageCount());
    struct Candidate
    {
        int index;
        int edge;
        bool isVariant;
    };
    QList<Candidate> candidates;
    for (int index = 0; index < count; ++index) {
        if (index > 0 && !reader.jumpToImage(index))
            break;
        candidates.append({index, entryEdge(reader), reader.subType().contains('-')});
    }
    // Plain entries before state variants; then the smallest at least as big as needed, then the biggest of the
    // smaller ones, then those whose size nothing tells.
    const auto rank = [pixels](const Candidate& candidate) {
        const int group = candidate.edge >= pixels ? 0 : candidate.edge > 0 ? 1 : 2;
        const int order = group == 0 ? candidate.edge : -candidate.edge;
        return std::tuple(candidate.isVariant, group, order, candidate.index);
    };
    std::ranges::sort(candidates, {}, rank);
    for (const Candidate& candidate : std::as_const(candidates)) {
        if (count > 1 && !reader.jumpToImage(candidate.index))
            continue;
        // Vector images and JPEG decode at the size asked for; everything else is scaled after decoding.
        if (reader.supportsOption(QImageIOHandler::ScaledSize)) {
            if (const QSize natural = reader.size(); natural.isValid() && !natural.isEmpty())
                reader.setScaledSize(natural.scaled(pixels, pixels, Qt::KeepAspectRatio));
        }
        const QImage image = reader.read();
        if (!image.isNull())
            return fitted(image, pixels);
    }
    return {};
}

QImage FileIconCache::renderIcon(const QIcon& icon, int pixels)
{
    if (icon.isNull())
        return {};
    // Scalable icons and exact sizes come at the size asked for; otherwise the theme gives its nearest size,
    // which may be smaller, so then the smallest one at least this big is taken and scaled down.
    QPixmap drawn = icon.pixmap(QSize(pixels, pixels), 1.0);
    if (drawn.isNull() || edgeOf(drawn.size()) < pixels) {
        int best = 0;
        for (const QSize& size : icon.availableSizes()) {
            const int edge = edgeOf(size);
            if (edge >= pixels && (best < pixels || edge < best))
                best = edge;
            else if (best < pixels && edge > best)
                best = edge;
        }
        if (best > edgeOf(drawn.size()))
            drawn = icon.pixmap(QSize(best, best), 1.0);
    }
    if (drawn.isNull())
        return {};
    return fitted(drawn.toImage(), pixels);
}

QIcon FileIconCache::genericApplicationIcon()
{
    // Drawn at whatever size it is shown: a theme's icon or the style's is a small picture, blurred when a
    // preview or the App Store folder's view draws it large.
    static const QIcon generic = GenericAppIcon::icon();
    return generic;
}
