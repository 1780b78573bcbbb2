#pragma once

#include "support/BuildPaths.h"
#include "support/TempHome.h"

#include <QDir>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStringList>

#include <memory>
#include <sys/stat.h>

// The real program started from the build's bundle in a temporary home, with a runtime directory of its own.
class ProgramProcess
{
public:
    static QString program()
    {
        return BuildPaths::companionBundle() + QStringLiteral("/Contents/MacOS/orvane-companion");
    }

    explicit ProgramProcess(const TempHome& home)
        : m_runtimeDirectory(home.filePath(QStringLiteral("runtime")))
    {
        QDir().mkpath(m_runtimeDirectory);
        QFile::setPermissions(m_runtimeDirectory, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_environment = QProcessEnvironment::systemEnvironment();
        // The program speaks English, the language of its texts, whatever the language of whoever runs the tests.
        for (const char* variable : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"})
            m_environment.remove(QString::fromLatin1(variable));
        m_environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtimeDirectory);
        m_environment.insert(QStringLiteral("OVC_UPDATE_FEED_URL"),
                             QStringLiteral("http://127.0.0.1:9/orvane-companion-appcast.json"));
    }

    QProcessEnvironment& environment() { return m_environment; }
    QString runtimeDirectory() const { return m_runtimeDirectory; }

    std::unique_ptr<QProcess> start(const QStringList& arguments = {}) const
    {
        auto process = std::make_unique<QProcess>();
        process->setProcessEnvironment(m_environment);
        process->start(program(), arguments);
        process->waitForStarted();
        return process;
    }

    // The sockets that running instances listen on.
    QStringList sockets() const
    {
        QStringList found;
        for (const QFileInfo& entry : QDir(m_runtimeDirectory).entryInfoList(QDir::System | QDir::Files)) {
            struct stat status
            {};
            if (::lstat(QFile::encodeName(entry.absoluteFilePath()).constData(), &status) == 0 &&
                S_ISSOCK(status.st_mode))
                found.append(entry.absoluteFilePath());
        }
        return found;
    }

private:
    QString m_runtimeDirectory;
    QProcessEnvironment m_environment;
};

// Ends a process that is still running when the test ends.
inline void stop(QProcess& process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(10000)) {
        process.kill();
        process.waitForFinished();
    }
}
