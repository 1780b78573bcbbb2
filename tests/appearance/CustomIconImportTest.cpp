#include "ui/appearance/CustomIconImport.h"

#include "AppearanceFixtures.h"
#include "support/TempHome.h"

#include <QBuffer>
#include <QImage>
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

// A HEIC file made with the HEVC encoder of the same library the program decodes with.
bool writeHeic(const QImage& source, const QString& path)
{
    if (!heif_have_encoder_for_format(heif_compression_HEVC))
        return false;
    const QImage rgb = source.convertToFormat(QImage::Format_RGB888);
    heif_image* image = nullptr;
    if (heif_image_create(rgb.width(), rgb.height(), heif_colorspace_RGB, heif_chroma_interleaved_RGB, &image).code !=
        heif_error_Ok)
        return false;
    heif_image_add_plane(image, heif_channel_interleaved, rgb.width(), rgb.height(), 8);
    int stride = 0;
    uint8_t* plane = heif_image_get_plane(image, heif_channel_interleaved, &stride);
    for (int y = 0; y < rgb.height(); ++y)
        std::memcpy(plane + y * stride, rgb.constScanLine(y), size_t(rgb.width() * 3));
    heif_context* context = heif_context_alloc();
    heif_encoder* encoder = nullptr;
    bool ok = heif_context_get_encoder_for_format(context, heif_compression_HEVC, &encoder).code == heif_error_Ok;
    if (ok) {
        heif_encoder_set_lossy_quality(encoder, 90);
        ok = heif_context_encode_image(context, image, encoder, nullptr, nullptr).code == heif_error_Ok &&
             heif_context_write_to_file(context, path.toLocal8Bit().constData()).code == heif_error_Ok;
        heif_encoder_release(encoder);
    }
    heif_context_free(context);
    heif_image_release(image);
    return ok;
}

// An icon file the way applications carry them: several sizes, the smallest first.
QByteArray iconFileWithSizes(const QList<std::pair<QByteArray, QImage>>& entries)
{
    const auto bigEndian = [](quint32 value) {
        QByteArray bytes(4, '\0');
        qToBigEndian(value, bytes.data());
        return bytes;
    };
    QByteArray body;
    for (const auto& [type, image] : entries) {
        const QByteArray png = encoded(image, "PNG");
        body += type + bigEndian(quint32(8 + png.size())) + png;
    }
    return "icns" + bigEndian(quint32(8 + body.size())) + body;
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

TEST_F(CustomIconImportTest, IconFileGivesItsLargestImage)
{
    QImage tiny(16, 16, QImage::Format_RGB32);
    tiny.fill(Qt::green);
    const QString path = home.filePath(QStringLiteral("Sizes.icns"));
    ASSERT_TRUE(writeFile(path, iconFileWithSizes({{"icp4", tiny}, {"ic09", halves(512, 512)}})));
    expectStretchedHalves(importCustomIcon(path), 3);
}

TEST_F(CustomIconImportTest, ReadsHeic)
{
    const QString path = home.filePath(QStringLiteral("wide.heic"));
    ASSERT_TRUE(writeHeic(halves(1024, 512), path)) << "libheif lacks its HEVC encoder";
    expectStretchedHalves(importCustomIcon(path), 16);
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
