#include "platform/DirectoryWatcher.h"

#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

namespace {

// The system's watcher behind its interface: what the library and the Dock apps folder rely on.
class DirectoryWatcherTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(writeFile(directory + "/Orvane.json", "{}"));
        ASSERT_TRUE(QDir().mkpath(directory + "/Old.app"));
        watch = watcher->watch(directory, &owner);
        ASSERT_NE(watch, nullptr);
        spy = std::make_unique<QSignalSpy>(watch, &DirectoryWatch::changed);
    }

    TempHome home;
    const QString directory = home.filePath("Library/Orvane");
    std::shared_ptr<DirectoryWatcher> watcher = testEnvironment().directoryWatcher;
    QObject owner;
    DirectoryWatch* watch = nullptr;
    std::unique_ptr<QSignalSpy> spy;
};

struct Change
{
    const char* label;
    std::function<bool(const QString& directory)> make;
};

class EntryChange : public DirectoryWatcherTest, public ::testing::WithParamInterface<Change>
{};

TEST_P(EntryChange, IsReported)
{
    ASSERT_TRUE(GetParam().make(directory));
    EXPECT_TRUE(waitUntil([&] { return !spy->isEmpty(); }, 5000));
}

const Change entryChanges[] = {
    {"FileCreated", [](const QString& d) { return writeFile(d + "/New.json", "{}"); }},
    {"FolderCreated", [](const QString& d) { return QDir().mkdir(d + "/New.app"); }},
    {"FileRenamed", [](const QString& d) { return QFile::rename(d + "/Orvane.json", d + "/Orvane.json.old"); }},
    {"FolderRenamed", [](const QString& d) { return QDir().rename(d + "/Old.app", d + "/Renamed.app"); }},
    {"FileRemoved", [](const QString& d) { return QFile::remove(d + "/Orvane.json"); }},
    {"FolderRemoved", [](const QString& d) { return QDir(d + "/Old.app").removeRecursively(); }},
    // What an atomic save does: a new file renamed over the old one.
    {"FileReplaced",
     [](const QString& d) {
         return writeFile(d + "/.Orvane.json.tmp", "[]") &&
                ::rename(QFile::encodeName(d + "/.Orvane.json.tmp").constData(),
                         QFile::encodeName(d + "/Orvane.json").constData()) == 0;
     }},
};

INSTANTIATE_TEST_SUITE_P(Entries, EntryChange, ::testing::ValuesIn(entryChanges),
                         [](const auto& info) { return std::string(info.param.label); });

// Rewriting an existing file in place replaces no entry: the host's own writes of that kind go unnoticed,
// as on macOS, where the directory's events are only those of its entries.
TEST_F(DirectoryWatcherTest, InPlaceWriteIsNotReported)
{
    {
        QFile file(directory + "/Orvane.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::ExistingOnly));
        ASSERT_EQ(file.write("\n\n"), 2);
    }
    // Time for an event to arrive, if the write made one; then a change that does, to see that it is alone.
    QTest::qWait(300);
    ASSERT_TRUE(writeFile(directory + "/After.json", "{}"));
    ASSERT_TRUE(waitUntil([&] { return !spy->isEmpty(); }, 5000));
    QTest::qWait(100);
    EXPECT_EQ(spy->count(), 1);
}

TEST_F(DirectoryWatcherTest, WatchBelongsToItsOwnerAndNeedsADirectory)
{
    EXPECT_EQ(watch->parent(), &owner);
    EXPECT_EQ(watcher->watch(home.filePath("Missing"), &owner), nullptr);
    EXPECT_EQ(watcher->watch(directory + "/Orvane.json", &owner), nullptr);
}

} // namespace
