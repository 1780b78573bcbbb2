#include "ui/appearance/IcnsEntries.h"

#include <QtEndian>

#include <algorithm>
#include <array>
#include <utility>

namespace {

constexpr std::array<std::pair<std::string_view, int>, 30> entryEdges{{
    {"icp4", 16},   {"icp5", 32}, {"icp6", 64}, {"ic07", 128}, {"ic08", 256}, {"ic09", 512},
    {"ic10", 1024}, {"ic11", 32}, {"ic12", 64}, {"ic13", 256}, {"ic14", 512}, {"ic04", 16},
    {"ic05", 32},   {"is32", 16}, {"il32", 32}, {"ih32", 48},  {"it32", 128}, {"ICON", 32},
    {"ICN#", 32},   {"icm#", 16}, {"ics#", 16}, {"ich#", 48},  {"icm4", 16},  {"icm8", 16},
    {"ics4", 16},   {"ics8", 16}, {"icl4", 32}, {"icl8", 32},  {"ich4", 48},  {"ich8", 48},
}};

constexpr qsizetype headerSize = 8;
constexpr std::string_view pngSignature("\x89PNG\r\n\x1a\n", 8);

quint32 bigEndianAt(const QByteArray& bytes, qsizetype at)
{
    return qFromBigEndian<quint32>(bytes.constData() + at);
}

} // namespace

namespace IcnsEntries {

int edgeOfType(std::string_view type)
{
    const auto it = std::ranges::find_if(entryEdges, [&](const auto& entry) { return entry.first == type; });
    return it != entryEdges.end() ? it->second : 0;
}

std::optional<QByteArray> nearestPng(const QByteArray& icns, int pixels)
{
    if (icns.size() < headerSize || !icns.startsWith("icns"))
        return std::nullopt;
    // The length the header gives, as far as the bytes reach.
    const qsizetype end = std::min<qsizetype>(icns.size(), bigEndianAt(icns, 4));
    qsizetype bestAt = -1;
    qsizetype bestLength = 0;
    int bestEdge = 0;
    for (qsizetype at = headerSize; at + headerSize <= end;) {
        const qsizetype length = bigEndianAt(icns, at + 4);
        if (length < headerSize || length > end - at)
            break;
        const int edge = edgeOfType(std::string_view(icns.constData() + at, 4));
        // The smallest at least as big as needed, else the biggest; the first listed of equal ones.
        const bool fitsBetter = bestAt < 0 || (edge >= pixels ? bestEdge < pixels || edge < bestEdge
                                                              : bestEdge < pixels && edge > bestEdge);
        if (edge > 0 && fitsBetter) {
            bestAt = at + headerSize;
            bestLength = length - headerSize;
            bestEdge = edge;
        }
        at += length;
    }
    if (bestAt < 0)
        return std::nullopt;
    const QByteArray entry = QByteArray::fromRawData(icns.constData() + bestAt, bestLength);
    if (!entry.startsWith(QByteArrayView(pngSignature.data(), qsizetype(pngSignature.size()))))
        return std::nullopt;
    return entry;
}

} // namespace IcnsEntries
