#include "ui/appearance/CustomIconImport.h"

#include "ui/appearance/HeifImage.h"

#include <QBuffer>
#include <QFile>
#include <QImageReader>
#include <QPainter>

namespace {

QImage decodeImage(const QByteArray& bytes)
{
    if (HeifImage::isHeif(bytes))
        return HeifImage::decode(bytes);
    QBuffer buffer;
    buffer.setData(bytes);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The format comes from the contents, not from the name the file was given.
    reader.setDecideFormatFromContent(true);
    reader.setAutoTransform(true);
    // An icon file holds one image per size, smallest first as often as not: the largest makes the
    // sharpest square.
    QImage largest = reader.read();
    for (int i = 1; i < reader.imageCount() && reader.jumpToImage(i); ++i) {
        const QImage next = reader.read();
        if (qint64(next.width()) * next.height() > qint64(largest.width()) * largest.height())
            largest = next;
    }
    return largest;
}

} // namespace

std::optional<QByteArray> importCustomIcon(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return std::nullopt;
    return customIconPNG(decodeImage(bytes));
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
