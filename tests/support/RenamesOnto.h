#pragma once

#include <QString>

#include <memory>

// Counts the files renamed onto one name in its directory from now on, as every atomic save does, whoever
// saves: the kernel's own account, which no coalescing of change signals blurs. The implementation is the
// system's (tests/platform/RenamesOnto.cpp: inotify here; kqueue or FSEvents on macOS).
class RenamesOnto
{
public:
    explicit RenamesOnto(const QString& path);
    ~RenamesOnto();
    RenamesOnto(const RenamesOnto&) = delete;
    RenamesOnto& operator=(const RenamesOnto&) = delete;

    // The renames seen so far.
    int count();

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};
