#pragma once

#include <QString>

#include <chrono>
#include <cstdint>
#include <ostream>

// What a hostile environment puts where the program expects a small regular file.
enum class SpecialFile {
    LinkToDevZero, // endless bytes
    Fifo,          // a blocking open that never returns
    Directory,
    Socket,         // open(2) fails with its own error
    HugeSparseFile, // 4 GiB that take no disk space
    DanglingLink,
};

inline constexpr SpecialFile allSpecialFiles[] = {SpecialFile::LinkToDevZero,  SpecialFile::Fifo,
                                                  SpecialFile::Directory,      SpecialFile::Socket,
                                                  SpecialFile::HugeSparseFile, SpecialFile::DanglingLink};

// Larger than every cap of the program's readers.
inline constexpr std::int64_t hugeSparseFileSize = std::int64_t(4) << 30;

const char* specialFileName(SpecialFile kind);
inline void PrintTo(SpecialFile kind, std::ostream* out)
{
    *out << specialFileName(kind);
}

// Puts a special file of that kind at path, creating its parent directories; true when it is there.
bool makeSpecialFile(SpecialFile kind, const QString& path);

// Ends the test program with a message when the scope is not left within the time: a reader that blocks
// on a FIFO would otherwise hang the run until the test driver gives up.
class HangGuard
{
public:
    explicit HangGuard(const char* what, std::chrono::seconds limit = std::chrono::seconds(20));
    ~HangGuard();
    HangGuard(const HangGuard&) = delete;
    HangGuard& operator=(const HangGuard&) = delete;
};
