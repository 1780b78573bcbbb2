#include "support/Unprivileged.h"

#include <cstdlib>
#include <pwd.h>
#include <unistd.h>

std::optional<uid_t> UnprivilegedStep::stepUser()
{
    if (::geteuid() != 0)
        return ::geteuid();
    if (const passwd* nobody = ::getpwnam("nobody"))
        return nobody->pw_uid;
    return std::nullopt;
}

UnprivilegedStep::UnprivilegedStep()
{
    if (::geteuid() != 0)
        return;
    const passwd* nobody = ::getpwnam("nobody");
    if (!nobody)
        return;
    // The group first: once the user is no longer root it may not change groups.
    if (::setegid(nobody->pw_gid) != 0 || ::seteuid(nobody->pw_uid) != 0)
        std::abort();
    m_dropped = true;
}

UnprivilegedStep::~UnprivilegedStep()
{
    if (m_dropped && (::seteuid(0) != 0 || ::setegid(0) != 0))
        std::abort();
}
