#pragma once

#include <QByteArray>
#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

// The edge of a stored custom icon; every chosen image is brought to this size, which bounds what the
// library file holds whatever the size of the file.
inline constexpr int customIconEdge = 256;

// An image declaring more pixels than this (16384 × 8192) is refused before anything is decoded.
inline constexpr qint64 largestCustomIconSourcePixels = qint64(1) << 27;
// What an image reader may allocate for one decoded image, in megabytes: 64 million pixels of 32 bits.
inline constexpr int customIconAllocationLimitMB = 256;

// The image file at the path (PNG, JPEG, TIFF, BMP, ICNS or HEIC) stretched into a 256 × 256 square and
// encoded as PNG. Of a file holding several images (an icon file's sizes, a HEIC's thumbnails) only the
// one closest to 256 × 256 is decoded. Nothing when the file cannot be read, is no image, is larger than
// SafeFile::imageFileLimit or declares an absurd pixel size; the caller shows no message then. Runs on
// any thread.
std::optional<QByteArray> importCustomIcon(const QString& path);

// The same on the thread pool, so that a large file never stalls the window. Called on the main thread,
// which also bounds what every image reader of the program may allocate.
QFuture<std::optional<QByteArray>> importCustomIconInBackground(const QString& path);

// The same for an image already decoded.
std::optional<QByteArray> customIconPNG(const QImage& image);
