#pragma once

#include <optional>
#include <sys/types.h>

// Permission checks do not apply to root, so a test that needs a permission failure runs that step as an
// unprivileged user: as root, the effective user becomes "nobody" for the lifetime of the object (the
// saved user stays root, so it can be restored); as any other user, nothing changes.
class UnprivilegedStep
{
public:
    // The user the step will run as; nothing when the process is root and has no "nobody" to become.
    static std::optional<uid_t> stepUser();

    UnprivilegedStep();
    ~UnprivilegedStep();
    UnprivilegedStep(const UnprivilegedStep&) = delete;
    UnprivilegedStep& operator=(const UnprivilegedStep&) = delete;

private:
    bool m_dropped = false;
};
