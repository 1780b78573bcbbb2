#include "ui/appearance/CustomIconImport.h"

#include "base/SafeFileRead.h"
#include "ui/appearance/HeifImage.h"
#include "ui/appearance/ImageRepresentation.h"

#include <QBuffer>
#include <QHash>
#include <QImageReader>
#include <QPainter>
#include <QPromise>
#include <QThreadPool>

#include <memory>

namespace {

// Looking further into a file than this many images is not worth its time: no icon file has that many sizes.
constexpr int examinedImageCount = 256;

// An icon file names the pixel size of each entry by its type, and its reader tells no size before decoding.
QSize iconFileEntrySize(const QByteArray& type)
{
    static const QHash<QByteArray, int> edges{
        {"icm#", 16},  {"icm4", 16},  {"icm8", 16},  {"ics#", 16},  {"ics4", 16},  {"ics8", 16},   {"is32", 16},
        {"icp4", 16},  {"ic04", 16},  {"icsb", 18},  {"sb24", 24},  {"ICON", 32},  {"ICN#", 32},   {"icl4", 32},
        {"icl8", 32},  {"il32", 32},  {"icp5", 32},  {"ic05", 32},  {"ic11", 32},  {"icsB", 36},   {"ich#", 48},
        {"ich4", 48},  {"ich8", 48},  {"ih32", 48},  {"SB24", 48},  {"icp6", 64},  {"ic12", 64},   {"it32", 128},
        {"ic07", 128}, {"ic08", 256}, {"ic13", 256}, {"ic09", 512}, {"ic14", 512}, {"ic10", 1024},
    };
    const int edge = edges.value(type, 0);
    return edge > 0 ? QSize(edge, edge) : QSize();
}

// Reads from the start of the bytes, the format taken from the contents, not from the file's name.
std::unique_ptr<QImageReader> readerFor(QBuffer& buffer)
{
    buffer.seek(0);
    auto reader = std::make_unique<QImageReader>(&buffer);
    reader->setDecideFormatFromContent(true);
    reader->setAutoTransform(true);
    return reader;
}

// The image of a file with several that comes closest to the icon's square, by the sizes its reader
// declares; the first when it declares none.
int closestImageNumber(QImageReader& reader)
{
    const int count = std::min(reader.imageCount(), examinedImageCount);
    int best = 0;
    QSize bestSize;
    for (int i = 0; i < count; ++i) {
        if (!reader.jumpToImage(i))
            break;
        QSize size = reader.size();
        if (!size.isValid())
            size = iconFileEntrySize(reader.subType());
        if (isBetterRepresentation(size, bestSize, customIconEdge)) {
            best = i;
            bestSize = size;
        }
    }
    return best;
}

QImage decodeImage(QByteArray bytes)
{
    if (HeifImage::isHeif(bytes))
        return HeifImage::decode(bytes, customIconEdge, largestCustomIconSourcePixels);
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    int chosen = 0;
    if (auto survey = readerFor(buffer); survey->imageCount() > 1)
        chosen = closestImageNumber(*survey);
    // A fresh reader: some readers cannot go back once they have moved on.
    const auto reader = readerFor(buffer);
    if (chosen > 0 && !reader->jumpToImage(chosen))
        return {};
    if (const QSize declared = reader->size(); declared.isValid()) {
        if (qint64(declared.width()) * declared.height() > largestCustomIconSourcePixels)
            return {};
        // Readers that can decode at a smaller size (JPEG's scaled decoding) spare the memory of the full one.
        if (reader->supportsOption(QImageIOHandler::ScaledSize) &&
            (declared.width() > customIconEdge || declared.height() > customIconEdge))
            reader->setScaledSize(declared.boundedTo(QSize(customIconEdge, customIconEdge)));
    }
    return reader->read();
}

} // namespace

std::optional<QByteArray> importCustomIcon(const QString& path)
{
    SafeFileRead file = readFileSafely(path, SafeFile::imageFileLimit);
    if (!file.succeeded())
        return std::nullopt;
    return customIconPNG(decodeImage(std::move(file.bytes)));
}

QFuture<std::optional<QByteArray>> importCustomIconInBackground(const QString& path)
{
    // The bound is the readers' own, shared by every reader of the program; it is only ever lowered, and only
    // here on the main thread, before any import reads it.
    const int allocationLimit = QImageReader::allocationLimit();
    if (allocationLimit <= 0 || allocationLimit > customIconAllocationLimitMB)
        QImageReader::setAllocationLimit(customIconAllocationLimitMB);
    auto promise = std::make_shared<QPromise<std::optional<QByteArray>>>();
    QFuture<std::optional<QByteArray>> future = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([path, promise] {
        promise->addResult(importCustomIcon(path));
        promise->finish();
    });
    return future;
}

std::optional<QByteArray> customIconPNG(const QImage& image)
{
    if (image.isNull())
        return std::nullopt;
    QImage square(customIconEdge, customIconEdge, QImage::Format_ARGB32_Premultiplied);
    square.fill(Qt::transparent);
    {
        QPainter painter(&square);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        // The whole image into the whole square: the aspect ratio is not kept.
        painter.drawImage(QRectF(0, 0, customIconEdge, customIconEdge), image);
    }
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !square.save(&buffer, "PNG") || png.isEmpty())
        return std::nullopt;
    return png;
}
