#pragma once

#include <QByteArray>

#include <cstdint>

// Which file stands under a name and in what state, as stat tells: any write changes the change time.
struct FileIdentity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0;
    std::int64_t changed = 0;

    bool operator==(const FileIdentity&) const = default;
};

// What the library file held when the store last read or wrote it, to tell whether someone else has
// written it since. A readable file is compared by content; one that cannot be read by what lstat says.
struct LibraryFileSnapshot
{
    enum class Status { Missing, Unreadable, Read };
    Status status = Status::Missing;
    QByteArray bytes;
    int error = 0;
    // For an unreadable file what lstat says; for a read one, the file the bytes were read from when it
    // stayed the same while they were read (then an equal identity spares reading the file again).
    FileIdentity identity;
    bool identityKnown = false;

    // The same file contents: the bytes of a read file, the identity of one that cannot be read.
    bool sameContent(const LibraryFileSnapshot& other) const
    {
        if (status != other.status)
            return false;
        switch (status) {
        case Status::Missing:
            return true;
        case Status::Unreadable:
            return error == other.error && identity == other.identity;
        case Status::Read:
            return bytes == other.bytes;
        }
        return false;
    }
};
