#pragma once

#include <QSize>

#include <algorithm>

// Of the sizes one image file offers (an icon file's entries, a photo and its thumbnails), the one to decode
// for a square of edge pixels: the smallest that covers the square, since scaling down keeps the detail
// and scaling up invents it; without one, the largest.
inline bool isBetterRepresentation(const QSize& candidate, const QSize& best, int edge)
{
    if (!candidate.isValid() || candidate.isEmpty())
        return false;
    if (!best.isValid() || best.isEmpty())
        return true;
    const int candidateEdge = std::max(candidate.width(), candidate.height());
    const int bestEdge = std::max(best.width(), best.height());
    const bool candidateCovers = candidateEdge >= edge;
    const bool bestCovers = bestEdge >= edge;
    if (candidateCovers != bestCovers)
        return candidateCovers;
    return candidateCovers ? candidateEdge < bestEdge : candidateEdge > bestEdge;
}
