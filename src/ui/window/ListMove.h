#pragma once

#include <QList>

#include <algorithm>

// The list after moving the elements at the source offsets before the element that was at the destination
// offset (a destination equal to the length appends them). The moved elements keep their relative order;
// offsets outside the list are ignored.
template <typename T>
QList<T> movedElements(const QList<T>& list, QList<qsizetype> sources, qsizetype destination)
{
    std::ranges::sort(sources);
    const auto [first, last] = std::ranges::unique(sources);
    sources.erase(first, last);
    sources.removeIf([&](qsizetype offset) { return offset < 0 || offset >= list.size(); });
    destination = std::clamp<qsizetype>(destination, 0, list.size());

    QList<T> moved;
    QList<T> kept;
    qsizetype insertAt = 0;
    for (qsizetype i = 0; i < list.size(); ++i) {
        if (std::ranges::binary_search(sources, i)) {
            moved.append(list[i]);
        } else {
            if (i < destination)
                ++insertAt;
            kept.append(list[i]);
        }
    }
    QList<T> result;
    result.reserve(list.size());
    result.append(kept.mid(0, insertAt));
    result.append(moved);
    result.append(kept.mid(insertAt));
    return result;
}
