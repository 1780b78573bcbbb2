#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <system_error>

// Whether the symbolic links inside a directory tree, an application bundle, stay inside it. A link is
// judged by where the system would take it: every link met on the way is read where it lies and
// followed in turn, so a chain of links that each look harmless ("up" -> "..") cannot lead out of the
// tree. Plain C++, without Qt, so that the signing tool judges links the same way.
namespace ContainedLinks {

enum class Verdict { Inside, Outside, Loop };

// More links in one chain than the system follows (32 on macOS) counts as a loop.
inline constexpr int maximumLinksFollowed = 32;

// Follows the link at root / link, a path relative to root whose folders are real directories, and
// tells whether it stays within root. An absolute target always lies outside, since the tree may be
// copied anywhere. Where the chain reaches something missing or a plain file, what is left of the path
// must still not climb out of root, in case a directory is made there later.
Verdict resolve(const std::filesystem::path& root, const std::filesystem::path& link);

struct Escape
{
    std::string path; // relative to the root
    Verdict verdict = Verdict::Outside;
};

// The first link in the tree, walked without following links, that leads out of it or loops; nothing
// when every link stays inside. A failure to walk the tree sets error.
std::optional<Escape> firstEscapingLink(const std::filesystem::path& root, std::error_code& error);

} // namespace ContainedLinks
