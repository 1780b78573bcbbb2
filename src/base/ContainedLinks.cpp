/*
 * Follows symbolic links by hand, component by component, to tell whether they lead out of a root
 * directory. firstEscapingLink() walks the tree and gives the links it meets to resolve(), which
 * keeps two lists: the position reached below the root and the components still pending. A link
 * met on the way puts its target in front of the pending ones, and a ".." at an empty position
 * means the path has left the root.
 */
#include "base/ContainedLinks.h"

#include <deque>
#include <vector>

namespace ContainedLinks {

namespace {

namespace fs = std::filesystem;

using Components = std::vector<std::string>;

void prepend(std::deque<std::string>& pending, const fs::path& target)
{
    std::deque<std::string> parts;
    for (const fs::path& part : target)
        parts.push_back(part.native());
    pending.insert(pending.begin(), parts.begin(), parts.end());
}

fs::path under(const fs::path& root, const Components& position)
{
    fs::path path = root;
    for (const std::string& name : position)
        path /= name;
    return path;
}

// Applies one component; false when ".." would climb above the root.
bool step(Components& position, const std::string& name)
{
    if (name.empty() || name == ".")
        return true;
    if (name == "..") {
        if (position.empty())
            return false;
        position.pop_back();
        return true;
    }
    position.push_back(name);
    return true;
}

} // namespace

Verdict resolve(const fs::path& root, const fs::path& link)
{
    Components position;
    for (const fs::path& part : link.parent_path())
        position.push_back(part.native());
    std::error_code error;
    const fs::path first = fs::read_symlink(under(root, position) / link.filename(), error);
    if (error || first.is_absolute())
        return Verdict::Outside;
    std::deque<std::string> pending;
    prepend(pending, first);
    int followed = 1;
    bool physical = true;
    while (!pending.empty()) {
        const std::string name = std::move(pending.front());
        pending.pop_front();
        const bool isName = !name.empty() && name != "." && name != "..";
        if (!step(position, name))
            return Verdict::Outside;
        // Only a name can be a link. Once physical is false the disk is no longer asked, yet a
        // missing "gone/../.." at the root still ends Outside.
        if (!physical || !isName)
            continue;
        const fs::path here = under(root, position);
        const fs::file_status status = fs::symlink_status(here, error);
        if (error || status.type() == fs::file_type::not_found) {
            // Nothing there for the system to follow; the rest is judged by its text.
            physical = false;
            continue;
        }
        if (status.type() == fs::file_type::symlink) {
            // The first link already counts as 1, so 32 are followed and the 33rd gives Loop.
            if (++followed > maximumLinksFollowed)
                return Verdict::Loop;
            const fs::path target = fs::read_symlink(here, error);
            if (error || target.is_absolute())
                return Verdict::Outside;
            // A target is relative to the link's folder, so the link's own name comes off first:
            // at a/l, with l -> ../b and c pending, the position becomes a and pending "..", b, c,
            // which ends at b/c.
            position.pop_back();
            prepend(pending, target);
        } else if (status.type() != fs::file_type::directory) {
            physical = false;
        }
    }
    return Verdict::Inside;
}

std::optional<Escape> firstEscapingLink(const fs::path& root, std::error_code& error)
{
    error.clear();
    fs::recursive_directory_iterator it(root, fs::directory_options::none, error);
    for (const fs::recursive_directory_iterator end; !error && it != end; it.increment(error)) {
        const fs::file_status status = it->symlink_status(error);
        if (error)
            return std::nullopt;
        if (status.type() != fs::file_type::symlink)
            continue;
        const fs::path relative = it->path().lexically_relative(root);
        const Verdict verdict = resolve(root, relative);
        if (verdict != Verdict::Inside)
            return Escape{relative.native(), verdict};
    }
    // Reached after a failed walk too, so nothing found means all inside only while error is
    // clear.
    return std::nullopt;
}

} // namespace ContainedLinks
