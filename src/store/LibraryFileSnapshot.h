#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QHashFunctions>

#include <algorithm>
#include <cstddef>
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

// A file's contents told apart without keeping them: its size and a 64-bit hash, chained over blocks of
// blockSize bytes. Whoever changes the file is another writer, not an adversary, so a hash that is not
// cryptographic does; a file of 90 MB is hashed in about 20 ms.
struct ContentDigest
{
    static constexpr qsizetype blockSize = 1 << 20;

    std::int64_t size = 0;
    std::size_t hash = 0;

    static ContentDigest of(QByteArrayView bytes)
    {
        ContentDigest digest;
        for (qsizetype offset = 0; offset < bytes.size(); offset += blockSize) {
            const QByteArrayView block = bytes.sliced(offset, std::min(blockSize, bytes.size() - offset));
            digest.hash = qHash(block, digest.hash ^ std::size_t(digest.size));
            digest.size += block.size();
        }
        return digest;
    }

    bool operator==(const ContentDigest&) const = default;
};

// What the library file held when the store last read or wrote it, to tell whether someone else has
// written it since. A readable file is compared by its content's digest; one that cannot be read by what lstat
// says. The bytes stay only until they are decoded: the snapshot the library file keeps has none.
struct LibraryFileSnapshot
{
    enum class Status { Missing, Unreadable, Read };
    Status status = Status::Missing;
    QByteArray bytes;
    ContentDigest digest;
    int error = 0;
    // For an unreadable file what lstat says; for a read one, the file the bytes were read from when it
    // stayed the same while they were read (then an equal identity spares reading the file again).
    FileIdentity identity;
    bool identityKnown = false;

    // The same file contents: the digest of a read file, the identity of one that cannot be read.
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
            return digest == other.digest;
        }
        return false;
    }
};
