#pragma once

#include <QByteArray>

#include <optional>
#include <string_view>

// The entries of an ICNS file as its container lists them: a four-letter type and the entry's bytes.
namespace IcnsEntries {

// The edge in pixels of an entry of this type; 0 for a type that is no picture or not known.
int edgeOfType(std::string_view type);

// Of the entries with a known edge, the one nearest to `pixels` (the smallest at least that big, or else the
// biggest), when that entry is a PNG image: its bytes, pointing into `icns`, which must outlive them.
// Nothing when the bytes are no ICNS file, list no picture, or the nearest entry is stored another way
// (JPEG 2000, packed pixels); Qt's ICNS plugin decodes those.
std::optional<QByteArray> nearestPng(const QByteArray& icns, int pixels);

// The same entry read from an open file of `size` bytes: only the entries' headers and that entry are read,
// so a file with every size from 16 to 1024 pixels costs a few kilobytes to read rather than all of it.
std::optional<QByteArray> readNearestPng(int descriptor, qint64 size, int pixels);

} // namespace IcnsEntries
