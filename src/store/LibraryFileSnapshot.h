#pragma once

#include <QByteArray>

#include <cstdint>

// What the library file held when the store last read or wrote it, to tell whether someone else has
// written it since. A readable file is compared by content; one that cannot be read by what lstat says.
struct LibraryFileSnapshot
{
    enum class Status { Missing, Unreadable, Read };
    Status status = Status::Missing;
    QByteArray bytes;
    int error = 0;
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const LibraryFileSnapshot&) const = default;
};
