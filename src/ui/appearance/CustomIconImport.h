#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

#include <optional>

// The edge of a stored custom icon; every chosen image is brought to this size, which bounds what the
// library file holds whatever the size of the file.
inline constexpr int customIconEdge = 256;

// The image file at the path (PNG, JPEG, TIFF, BMP, ICNS or HEIC) stretched into a 256 × 256 square and
// encoded as PNG. Nothing when the file cannot be read or is no image; the caller shows no message then.
std::optional<QByteArray> importCustomIcon(const QString& path);

// The same for an image already decoded.
std::optional<QByteArray> customIconPNG(const QImage& image);
