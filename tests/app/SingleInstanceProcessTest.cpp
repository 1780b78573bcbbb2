// One running program per user and library, with the real executable on the offscreen platform.
#include "ProgramProcess.h"

#include <QFile>

#include <gtest/gtest.h>
#include <signal.h>

namespace {

class SingleInstanceProcessTest : public ::testing::Test
{
protected:
    SingleInstanceProcessTest()
        : program(home)
    {
        program.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    }

    ~SingleInstanceProcessTest() override
    {
        for (const auto& process : running)
            stop(*process);
    }

    QProcess* startProgram(const ProgramProcess& from)
    {
        running.push_back(from.start());
        return running.back().get();
    }

    // Started, and answering later starts.
    QProcess* startListening(const ProgramProcess& from)
    {
        const qsizetype before = from.sockets().size();
        QProcess* process = startProgram(from);
        EXPECT_TRUE(waitUntil([&] { return from.sockets().size() > before; }, 60000))
            << "no instance listened; its errors:\n"
            << process->readAllStandardError().constData();
        return process;
    }

    TempHome home;
    ProgramProcess program;
    std::vector<std::unique_ptr<QProcess>> running;
};

TEST_F(SingleInstanceProcessTest, SecondStartHandsOverAndEndsWithSuccess)
{
    QProcess* first = startListening(program);
    const auto second = program.start();
    ASSERT_TRUE(second->waitForFinished(30000)) << "the second start kept running";
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0) << second->readAllStandardError().constData();
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(program.sockets().size(), 1);
}

TEST_F(SingleInstanceProcessTest, AnotherLibraryHasAnInstanceOfItsOwn)
{
    QProcess* first = startListening(program);
    ProgramProcess otherLibrary(home);
    otherLibrary.environment().insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    otherLibrary.environment().insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("other-data")));
    QProcess* second = startListening(otherLibrary);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(second->state(), QProcess::Running);
    EXPECT_EQ(program.sockets().size(), 2);
}

// Guards against a crashed instance's lock file or socket file keeping every later start from running.
TEST_F(SingleInstanceProcessTest, CrashedInstanceIsReplacedByTheNextStart)
{
    QProcess* crashed = startListening(program);
    const QStringList leftBehind = program.sockets();
    ::kill(pid_t(crashed->processId()), SIGKILL);
    ASSERT_TRUE(crashed->waitForFinished(10000));
    ASSERT_EQ(program.sockets(), leftBehind);
    ASSERT_TRUE(QFile::exists(leftBehind.constFirst() + QStringLiteral(".lock")));

    QProcess* next = startProgram(program);
    // It takes the lock over: the lock file names it once it runs.
    const QByteArray pid = QByteArray::number(next->processId());
    EXPECT_TRUE(waitUntil(
        [&] {
            QFile lock(leftBehind.constFirst() + QStringLiteral(".lock"));
            return lock.open(QIODevice::ReadOnly) && lock.readLine().trimmed() == pid;
        },
        60000));
    // And it answers on the socket the crashed one left: a later start hands over to it.
    const auto later = program.start();
    ASSERT_TRUE(later->waitForFinished(30000));
    EXPECT_EQ(later->exitCode(), 0) << later->readAllStandardError().constData();
    EXPECT_EQ(next->state(), QProcess::Running) << next->readAllStandardError().constData();
}

} // namespace
