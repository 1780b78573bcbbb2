#pragma once

#include <QString>

#include <cstdint>
#include <ctime>
#include <optional>
#include <sys/stat.h>

// What stat(2) says about a file, read the same way on every system. `struct stat` is POSIX, but where it
// keeps the nanoseconds of its times is not (st_mtim here, st_mtimespec on macOS): only this file's
// implementation knows.
namespace FileStatus {

timespec accessTime(const struct stat& status);
timespec modificationTime(const struct stat& status);
timespec changeTime(const struct stat& status);
// Nanoseconds since 1970.
std::int64_t nanoseconds(const timespec& time);

// Which file stands under a name and in what state. Any write changes the change time, which no writer
// can set, so an equal identity means an unchanged file.
struct Identity
{
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    std::int64_t size = 0;
    std::int64_t modified = 0; // nanoseconds since 1970
    std::int64_t changed = 0;  // nanoseconds since 1970

    bool operator==(const Identity&) const = default;
};
Identity identity(const struct stat& status);

// stat(2) of the path, following links; nothing when it fails (errno tells why).
std::optional<struct stat> ofPath(const QString& path);
// lstat(2): a link is described itself.
std::optional<struct stat> ofLink(const QString& path);

} // namespace FileStatus
