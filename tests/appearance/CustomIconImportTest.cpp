#include "ui/appearance/CustomIconImport.h"

#include "AppearanceFixtures.h"
#include "support/NonRegularFiles.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <QtEndian>

#include <cstring>
#include <gtest/gtest.h>
#include <libheif/heif.h>

using namespace AppearanceFixtures;

namespace {

// Left half red, right half blue: stretching keeps both halves, cropping or fitting would not.
QImage halves(int width, int height)
{
    QImage image(width, height, QImage::Format_RGB32);
    QPainter painter(&image);
    painter.fillRect(0, 0, width / 2, height, QColor(220, 30, 30));
    painter.fillRect(width / 2, 0, width - width / 2, height, QColor(30, 30, 220));
    return image;
}

QByteArray encoded(const QImage& image, const char* format)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, format);
    return bytes;
}

heif_image* heifImageOf(const QImage& source)
{
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code !=
        heif_error_Ok)
        return nullptr;
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width() * 3));
    return image;
}

// A HEIC file made with the HEVC encoder of the same library the program decodes with; the thumbnail, when
// given, is that image brought within a square of thumbnailEdge.
bool writeHeic(const QImage& source, const QString& path, const QImage& thumbnail = {}, int thumbnailEdge = 0)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return false;
    heif_image* image = heifImageOf(source);
    heif_image* small = thumbnail.isNull() ? nullptr : heifImageOf(thumbnail);
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    bool ok =
        image && heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        heif_image_handle* primary = nullptr;
        ok = heif_context_encode_image(context, image, encoder, nullptr, &primary).code == heif_error_Ok;
        if (ok && small) {
            heif_image_handle* thumbnailHandle = nullptr;
            ok = heif_context_encode_thumbnail(context, small, primary, encoder, nullptr, thumbnailEdge,
                                               &thumbnailHandle)
                         .code == heif_error_Ok &&
                 thumbnailHandle;
            heif_image_handle_release(thumbnailHandle);
        }
        heif_image_handle_release(primary);
        ok = ok && heif_context_write_to_file(context, path.toLocal8Bit().constData()).code == heif_error_Ok;
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    heif_image_release(image);
    if (small)
        heif_image_release(small);
    return ok;
}

// An icon file the way applications carry them: one entry per size, each named by its type.
QByteArray iconFileWithEntries(const QList<std::pair<QByteArray, QByteArray>>& entries)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    QByteArray body;
    for (const auto& [type, data] : entries)
        body += type + bigEndian(quint32(8 + data.size())) + data;
    return "icns" + bigEndian(quint32(8 + body.size())) + body;
}

QByteArray iconFileWithSizes(const QList<std::pair<QByteArray, QImage>>& entries)
{
    QList<std::pair<QByteArray, QByteArray>> encodedEntries;
    for (const auto& [type, image] : entries)
        encodedEntries.append({type, encoded(image, "PNG")});
    return iconFileWithEntries(encodedEntries);
}

QImage solid(const QColor& color, int edge)
{
    QImage image(edge, edge, QImage::Format_RGB32);
    image.fill(color);
    return image;
}

// The checksum PNG chunks carry (CRC-32 of ISO 3309).
quint32 pngChecksum(const QByteArray& bytes)
{
    quint32 crc = 0xffffffffU;
    for (const char byte : bytes) {
        crc ^= quint8(byte);
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xedb88320U & (0U - (crc & 1U)));
    }
    return crc ^ 0xffffffffU;
}

// A PNG of a few bytes whose header declares the given size.
QByteArray pngDeclaring(quint32 width, quint32 height)
{
    const auto chunk = [](const QByteArray& type, const QByteArray& data) {
        QByteArray length(4, '\0');
        qToBigEndian(quint32(data.size()), length.data());
        QByteArray crc(4, '\0');
        qToBigEndian(pngChecksum(type + data), crc.data());
        return length + type + data + crc;
    };
    QByteArray header(13, '\0');
    qToBigEndian(width, header.data());
    qToBigEndian(height, header.data() + 4);
    header[8] = 8; // bits per channel
    header[9] = 6; // RGBA
    const QByteArray rows(64, '\0');
    // qCompress puts the length in front of the zlib stream.
    return "\x89PNG\r\n\x1a\n" + chunk("IHDR", header) + chunk("IDAT", qCompress(rows, 9).mid(4)) + chunk("IEND", {});
}

void expectStretchedHalves(const std::optional<QByteArray>& png, int tolerance)
{
    ASSERT_TRUE(png.has_value());
    ASSERT_TRUE(png->startsWith("\x89PNG"));
    const QImage stored = QImage::fromData(*png, "PNG");
    ASSERT_EQ(stored.size(), QSize(256, 256));
    // Both halves fill the full height: the aspect ratio was not kept.
    for (const int y : {2, 128, 253}) {
        EXPECT_TRUE(near(stored.pixelColor(40, y), QColor(220, 30, 30), tolerance)) << y;
        EXPECT_TRUE(near(stored.pixelColor(216, y), QColor(30, 30, 220), tolerance)) << y;
    }
}

class CustomIconImportTest : public ::testing::Test
{
protected:
    TempHome home;
};

} // namespace

TEST_F(CustomIconImportTest, EveryFormatBecomesA256PointPNGStretchedToTheSquare)
{
    struct Case
    {
        const char* format;
        const char* fileName;
        int tolerance;
    };
    const QImage source = halves(1024, 512);
    for (const Case& c : {Case{"PNG", "wide.png", 3}, Case{"JPEG", "wide.jpg", 12}, Case{"TIFF", "wide.tiff", 3},
                          Case{"BMP", "wide.bmp", 3}, Case{"ICNS", "wide.icns", 3}}) {
        SCOPED_TRACE(c.format);
        // ICNS holds square images only.
        const QImage image = QByteArray(c.format) == "ICNS" ? source.scaled(512, 512) : source;
        const QString path = home.filePath(QString::fromLatin1(c.fileName));
        ASSERT_TRUE(writeFile(path, encoded(image, c.format)));
        expectStretchedHalves(importCustomIcon(path), c.tolerance);
    }
}

struct RepresentationCase
{
    const char* label;
    // Entries of the icon file; the one that should be taken holds the red and blue halves, the others green.
    QList<std::pair<QByteArray, int>> entries;
    QByteArray taken;
};

// Of an icon file's sizes only the one closest to the stored square is decoded: the smallest that covers
// it, else the largest.
TEST_F(CustomIconImportTest, IconFileGivesTheSizeClosestToTheSquare)
{
    const RepresentationCase cases[] = {
        {"the smallest covering it", {{"icp4", 16}, {"ic07", 128}, {"ic09", 512}, {"ic10", 1024}}, "ic09"},
        {"exactly its size", {{"ic10", 1024}, {"ic08", 256}, {"ic09", 512}}, "ic08"},
        {"the largest when none covers it", {{"icp4", 16}, {"ic07", 128}, {"icp5", 32}}, "ic07"},
    };
    for (const RepresentationCase& c : cases) {
        SCOPED_TRACE(c.label);
        QList<std::pair<QByteArray, QImage>> entries;
        for (const auto& [type, edge] : c.entries)
            entries.append({type, type == c.taken ? halves(edge, edge) : solid(Qt::green, edge)});
        const QString path = home.filePath(QStringLiteral("Sizes.icns"));
        ASSERT_TRUE(writeFile(path, iconFileWithSizes(entries)));
        expectStretchedHalves(importCustomIcon(path), 3);
    }
}

// Regression: every image of an icon file was decoded to find the largest, so one of 200 large images
// kept the window frozen for 45 s.
TEST_F(CustomIconImportTest, IconFileOfManyLargeImagesDecodesOne)
{
    const QByteArray large = encoded(solid(Qt::green, 1024), "PNG");
    QList<std::pair<QByteArray, QByteArray>> entries;
    for (int i = 0; i < 200; ++i)
        entries.append(
            {i == 137 ? QByteArray("ic08") : QByteArray("ic10"), i == 137 ? encoded(halves(256, 256), "PNG") : large});
    const QString path = home.filePath(QStringLiteral("Many.icns"));
    ASSERT_TRUE(writeFile(path, iconFileWithEntries(entries)));
    expectStretchedHalves(importCustomIcon(path), 3);
}

// An image declaring an absurd size imports nothing, whichever reader it goes through.
TEST_F(CustomIconImportTest, AbsurdImagesAreRefusedBeforeDecoding)
{
    struct Case
    {
        const char* fileName;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"header.png", pngDeclaring(100000, 100000)},
        // An icon file tells no size before decoding; the readers' allocation bound holds there.
        {"entry.icns", iconFileWithEntries({{"ic08", pngDeclaring(60000, 60000)}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fileName);
        const QString path = home.filePath(QString::fromLatin1(c.fileName));
        ASSERT_TRUE(writeFile(path, c.bytes));
        EXPECT_EQ(importCustomIcon(path), std::nullopt);
    }
}

TEST_F(CustomIconImportTest, ReadsHeic)
{
    const QString path = home.filePath(QStringLiteral("wide.heic"));
    ASSERT_TRUE(writeHeic(halves(1024, 512), path)) << "libheif lacks its HEVC encoder";
    expectStretchedHalves(importCustomIcon(path), 16);
}

// A photo's thumbnail is taken instead of the photo when it covers the square; a smaller one is not.
TEST_F(CustomIconImportTest, HeicGivesTheThumbnailWhenItCoversTheSquare)
{
    const QImage green(1024, 512, QImage::Format_RGB32);
    QImage thumbnailSource = green;
    thumbnailSource.fill(Qt::green);
    const QString covering = home.filePath(QStringLiteral("covering.heic"));
    ASSERT_TRUE(writeHeic(halves(1024, 512), covering, thumbnailSource, 320)) << "libheif lacks its HEVC encoder";
    const std::optional<QByteArray> fromThumbnail = importCustomIcon(covering);
    ASSERT_TRUE(fromThumbnail.has_value());
    EXPECT_TRUE(near(QImage::fromData(*fromThumbnail, "PNG").pixelColor(128, 128), Qt::green, 16));

    const QString small = home.filePath(QStringLiteral("small.heic"));
    ASSERT_TRUE(writeHeic(halves(1024, 512), small, thumbnailSource, 128));
    expectStretchedHalves(importCustomIcon(small), 16);
}

TEST_F(CustomIconImportTest, TheFormatComesFromTheContents)
{
    const QString path = home.filePath(QStringLiteral("really-a-png.jpg"));
    ASSERT_TRUE(writeFile(path, encoded(halves(64, 32), "PNG")));
    expectStretchedHalves(importCustomIcon(path), 3);
}

TEST_F(CustomIconImportTest, WhatIsNoReadableImageGivesNothing)
{
    const QString text = home.filePath(QStringLiteral("notes.png"));
    ASSERT_TRUE(writeFile(text, "these bytes are no image"));
    const QString empty = home.filePath(QStringLiteral("empty.heic"));
    ASSERT_TRUE(writeFile(empty, QByteArray()));
    const QString truncated = home.filePath(QStringLiteral("cut.png"));
    ASSERT_TRUE(writeFile(truncated, encoded(halves(64, 32), "PNG").left(20)));
    for (const QString& path : {text, empty, truncated, home.filePath(QStringLiteral("missing.png")), home.path()})
        EXPECT_FALSE(importCustomIcon(path).has_value()) << path.toStdString();
}

class CustomIconImportSpecialFileTest : public CustomIconImportTest, public ::testing::WithParamInterface<SpecialFile>
{};

// Regression: the chosen file was opened and read to its end, so a FIFO froze the window, a link to
// /dev/zero ate the memory and a huge file was held whole.
TEST_P(CustomIconImportSpecialFileTest, ChoosingWhatIsNoRegularFileImportsNothing)
{
    const QString path = home.filePath(QStringLiteral("Chosen.png"));
    ASSERT_TRUE(makeSpecialFile(GetParam(), path));
    const HangGuard guard(specialFileName(GetParam()));
    EXPECT_EQ(importCustomIcon(path), std::nullopt);
    QFuture<std::optional<QByteArray>> background = importCustomIconInBackground(path);
    EXPECT_TRUE(waitUntil([&] { return background.isFinished(); }));
    EXPECT_EQ(background.result(), std::nullopt);
}

INSTANTIATE_TEST_SUITE_P(Placed, CustomIconImportSpecialFileTest, ::testing::ValuesIn(allSpecialFiles),
                         [](const auto& info) { return std::string(specialFileName(info.param)); });

// The import runs on the thread pool and hands back the same PNG; it bounds what image readers allocate.
TEST_F(CustomIconImportTest, BackgroundImportGivesTheSamePNG)
{
    const QString path = home.filePath(QStringLiteral("wide.png"));
    ASSERT_TRUE(writeFile(path, encoded(halves(1024, 512), "PNG")));
    QFutureWatcher<std::optional<QByteArray>> watcher;
    watcher.setFuture(importCustomIconInBackground(path));
    ASSERT_TRUE(waitUntil([&] { return watcher.isFinished(); }));
    EXPECT_EQ(watcher.result(), importCustomIcon(path));
    expectStretchedHalves(watcher.result(), 3);
    EXPECT_GT(QImageReader::allocationLimit(), 0);
    EXPECT_LE(QImageReader::allocationLimit(), customIconAllocationLimitMB);
}
