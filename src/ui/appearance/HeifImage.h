#pragma once

#include <QByteArray>
#include <QImage>

// HEIC and other HEIF images, which Qt's image plugins do not read here.
namespace HeifImage {

// Whether the bytes start like a HEIF file that the decoder supports.
bool isHeif(const QByteArray& bytes);

// The primary image, or the thumbnail stored with it that is closest to a square of edge pixels
// (isBetterRepresentation), with its rotation and mirroring applied. A null image when the bytes do not
// decode or the chosen image declares more than maximumPixels pixels.
QImage decode(const QByteArray& bytes, int edge, qint64 maximumPixels);

} // namespace HeifImage
