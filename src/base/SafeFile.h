#pragma once

#include <cerrno>
#include <cstddef>
#include <functional>
#include <optional>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>

// Reading a file that other users or programs can put in place: a link to a device, a FIFO, a socket or
// a sparse file of any size must neither hang nor exhaust the program. The file is opened without
// blocking and without becoming a controlling terminal, checked to be a regular file after opening
// (fstat, so the check is about the file that was opened, not the name), and read up to a cap that
// fits its kind. Plain C++ and POSIX, without Qt, so that the signing tool reads the same way.
class SafeFile
{
public:
    // Why a file was refused.
    enum class Failure {
        // Nothing stands under the name (a link that leads nowhere is something: it is unreadable).
        NotFound,
        // A directory, FIFO, socket, device, or a link where links are refused.
        NotRegularFile,
        // Larger than the cap, by its size or by what reading it gave.
        TooLarge,
        // Anything else the system refused: permissions, a failed read, a path through a plain file.
        IoError,
    };
    struct Error
    {
        Failure failure = Failure::IoError;
        // errno where the system gave one, else 0.
        int systemError = 0;

        bool operator==(const Error&) const = default;
    };
    enum class Links { Follow, Refuse };

    // Caps by kind. Property lists (Info.plist, the Dock's preferences, entitlements) are kilobytes and
    // rarely past one megabyte. The library holds 10,000 folders with their icons well within its cap.
    // An image to import is a photograph or an icon file at most.
    static constexpr std::size_t propertyListLimit = std::size_t{8} << 20;
    static constexpr std::size_t libraryFileLimit = std::size_t{512} << 20;
    static constexpr std::size_t imageFileLimit = std::size_t{64} << 20;
    static constexpr std::size_t noLimit = static_cast<std::size_t>(-1);

    // Opens path for reading (O_NONBLOCK | O_CLOEXEC | O_NOCTTY, and O_NOFOLLOW when links are refused)
    // and checks what was opened. A file larger than limit by its size is refused here already.
    static SafeFile open(const char* path, std::size_t limit, Links links = Links::Follow);

    SafeFile(SafeFile&& other) noexcept;
    SafeFile& operator=(SafeFile&& other) noexcept;
    SafeFile(const SafeFile&) = delete;
    SafeFile& operator=(const SafeFile&) = delete;
    ~SafeFile();

    bool isOpen() const { return m_descriptor >= 0; }
    // Why the file was refused; nothing while it is open.
    const std::optional<Error>& error() const { return m_error; }
    int descriptor() const { return m_descriptor; }
    // What fstat said right after opening.
    const struct stat& status() const { return m_status; }
    // fstat now, to tell whether the file changed while it was read; nothing when it fails.
    std::optional<struct stat> statusNow() const;

    // Hands the rest of the content to consume in chunks; TooLarge once more than the limit was read.
    std::optional<Error> readChunks(const std::function<void(std::string_view)>& consume);

    // The whole content into buffer (std::string, QByteArray, ...), reusing the memory it has.
    template <class Buffer>
    std::optional<Error> readAll(Buffer& buffer);

private:
    SafeFile() = default;
    // One read(2) that survives signals; the count, or nothing with errno set.
    std::optional<std::size_t> readSome(char* into, std::size_t size);

    int m_descriptor = -1;
    std::size_t m_limit = 0;
    struct stat m_status
    {};
    std::optional<Error> m_error;
};

template <class Buffer>
std::optional<SafeFile::Error> SafeFile::readAll(Buffer& buffer)
{
    using Size = decltype(buffer.size());
    if (!isOpen())
        return m_error.value_or(Error{});
    // Room for one byte past the cap, to see a file that grew past it.
    const std::size_t ceiling = m_limit == noLimit ? noLimit : m_limit + 1;
    // One byte past the size fstat gave, to see the end in the same pass.
    std::size_t capacity = m_status.st_size > 0 ? std::size_t(m_status.st_size) + 1 : std::size_t{4096};
    capacity = capacity < ceiling ? capacity : ceiling;
    std::size_t length = 0;
    buffer.resize(Size(capacity));
    for (;;) {
        if (length == capacity) {
            if (length > m_limit) {
                buffer.resize(0);
                return Error{Failure::TooLarge, 0};
            }
            capacity = length < ceiling / 2 ? length * 2 : ceiling;
            buffer.resize(Size(capacity));
        }
        const std::optional<std::size_t> count = readSome(buffer.data() + length, capacity - length);
        if (!count) {
            const int error = errno;
            buffer.resize(0);
            return Error{Failure::IoError, error};
        }
        if (*count == 0)
            break;
        length += *count;
    }
    if (length > m_limit) {
        buffer.resize(0);
        return Error{Failure::TooLarge, 0};
    }
    buffer.resize(Size(length));
    return std::nullopt;
}
