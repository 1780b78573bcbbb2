#pragma once

#include "platform/RunningApplication.h"

// A process found in /proc. It is remembered by id and start time, so that a new process that later
// gets the same id is never signalled and never taken for this one.
class LinuxRunningApplication : public RunningApplication
{
public:
    LinuxRunningApplication(qint64 pid, quint64 startTime, QString bundleIdentifier);

    qint64 processIdentifier() const override { return m_pid; }
    QString bundleIdentifier() const override { return m_bundleIdentifier; }
    void activate() override;
    void terminate() override;
    void forceTerminate() override;
    // Gone, a zombie, or its id now belongs to another process.
    bool isTerminated() const override;

private:
    void signal(int number) const;

    qint64 m_pid;
    quint64 m_startTime;
    QString m_bundleIdentifier;
};
