/*
 * Opens a path for reading only when it leads to a regular file within a size limit, and reads it
 * in chunks under the same limit. open() returns an object in either case: with the descriptor, or
 * with the error that readChunks() later hands back. Type and size are taken from the open
 * descriptor, not the path, so a file swapped under the name between check and read makes no
 * difference. The object owns the descriptor, and a move passes it on.
 */
#include "base/SafeFile.h"

#include <array>
#include <fcntl.h>

namespace {

SafeFile::Error openError(const char* path, int error, SafeFile::Links links)
{
    switch (error) {
    case ENOENT: {
        // A dangling link is something under the name; only an empty name is missing.
        struct stat status
        {};
        if (::lstat(path, &status) == 0)
            return {SafeFile::Failure::IoError, ENOENT};
        // errno is now lstat's: a name that could not be looked up for another reason does not
        // count as missing.
        return {errno == ENOENT ? SafeFile::Failure::NotFound : SafeFile::Failure::IoError, ENOENT};
    }
    // What a socket, or a device without its driver, gives to open(2).
    case ENXIO:
    case EOPNOTSUPP:
        return {SafeFile::Failure::NotRegularFile, error};
    // O_NOFOLLOW on a link (macOS reports some of these as EMLINK).
    case ELOOP:
    case EMLINK:
        if (links == SafeFile::Links::Refuse)
            return {SafeFile::Failure::NotRegularFile, error};
        break;
    default:
        break;
    }
    return {SafeFile::Failure::IoError, error};
}

} // namespace

SafeFile SafeFile::open(const char* path, std::size_t limit, Links links)
{
    SafeFile file;
    file.m_limit = limit;
    // O_NONBLOCK keeps a FIFO without a writer from holding up the open before its type can be
    // checked.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY;
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    int descriptor = -1;
    do {
        descriptor = ::open(path, flags);
    } while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0) {
        file.m_error = openError(path, errno, links);
        return file;
    }
    if (::fstat(descriptor, &file.m_status) != 0) {
        file.m_error = Error{Failure::IoError, errno};
        ::close(descriptor);
        return file;
    }
    if (!S_ISREG(file.m_status.st_mode)) {
        file.m_error = Error{Failure::NotRegularFile, 0};
        ::close(descriptor);
        return file;
    }
    if (file.m_status.st_size < 0 || std::size_t(file.m_status.st_size) > limit) {
        file.m_error = Error{Failure::TooLarge, 0};
        ::close(descriptor);
        return file;
    }
    // Regular files do not block; reads go back to the ordinary mode for file systems that would honour it.
    const int status = ::fcntl(descriptor, F_GETFL);
    if (status != -1)
        (void)::fcntl(descriptor, F_SETFL, status & ~O_NONBLOCK);
    // Set only once all checks have passed; the early returns close the descriptor themselves.
    file.m_descriptor = descriptor;
    return file;
}

SafeFile::SafeFile(SafeFile&& other) noexcept
    : m_descriptor(other.m_descriptor)
    , m_limit(other.m_limit)
    , m_status(other.m_status)
    , m_error(other.m_error)
{
    // Otherwise both destructors would close the same number, which may by then belong to another
    // file.
    other.m_descriptor = -1;
}

SafeFile& SafeFile::operator=(SafeFile&& other) noexcept
{
    if (this != &other) {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
        m_descriptor = other.m_descriptor;
        m_limit = other.m_limit;
        m_status = other.m_status;
        m_error = other.m_error;
        other.m_descriptor = -1;
    }
    return *this;
}

SafeFile::~SafeFile()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
}

// Asks the descriptor afresh, while m_status keeps what open() saw.
std::optional<struct stat> SafeFile::statusNow() const
{
    struct stat status
    {};
    if (!isOpen() || ::fstat(m_descriptor, &status) != 0)
        return std::nullopt;
    return status;
}

std::optional<std::size_t> SafeFile::readSome(char* into, std::size_t size)
{
    for (;;) {
        const ssize_t count = ::read(m_descriptor, into, size);
        if (count >= 0)
            return std::size_t(count);
        if (errno != EINTR)
            return std::nullopt;
    }
}

std::optional<SafeFile::Error> SafeFile::readChunks(const std::function<void(std::string_view)>& consume)
{
    if (!isOpen())
        return m_error.value_or(Error{});
    std::array<char, std::size_t{1} << 16> chunk;
    std::size_t total = 0;
    for (;;) {
        const std::optional<std::size_t> count = readSome(chunk.data(), chunk.size());
        if (!count)
            return Error{Failure::IoError, errno};
        if (*count == 0)
            return std::nullopt;
        total += *count;
        // The file may have grown since open(). Checked before consume: with a limit of 100000, a
        // first chunk of 65536 bytes goes through and a second full one fails, so on an error the
        // consumer may hold part of the file.
        if (total > m_limit)
            return Error{Failure::TooLarge, 0};
        consume(std::string_view(chunk.data(), *count));
    }
}
