#pragma once

#include <QString>

// A running application, found by its bundle identifier.
class RunningApplication
{
public:
    virtual ~RunningApplication() = default;
    virtual qint64 processIdentifier() const = 0;
    virtual QString bundleIdentifier() const = 0;
    // Ask it to come to the front (SIGURG on Linux, which a process that does not listen ignores).
    virtual void activate() = 0;
    // Ask politely (SIGTERM on Linux).
    virtual void terminate() = 0;
    // No way out (SIGKILL on Linux).
    virtual void forceTerminate() = 0;
    virtual bool isTerminated() const = 0;
};
