#pragma once

#include <QByteArray>
#include <QImage>

// HEIC and other HEIF images, which Qt's image plugins do not read here.
namespace HeifImage {

// Whether the bytes start like a HEIF file that the decoder supports.
bool isHeif(const QByteArray& bytes);

// The primary image with its rotation and mirroring applied; a null image when the bytes do not decode.
QImage decode(const QByteArray& bytes);

} // namespace HeifImage
