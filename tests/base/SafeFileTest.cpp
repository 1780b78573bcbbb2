#include "base/SafeFile.h"

#include "base/SafeFileRead.h"
#include "support/NonRegularFiles.h"
#include "support/TempHome.h"

#include <QFile>

#include <gtest/gtest.h>
#include <string>

namespace {

using Failure = SafeFile::Failure;

struct SpecialCase
{
    SpecialFile kind;
    SafeFile::Error followed; // links followed
    SafeFile::Error refused;  // links refused
};

class SafeFileSpecialTest : public ::testing::TestWithParam<SpecialCase>
{
protected:
    TempHome home;
};

// Regression: a plain open and read to the end blocked for ever on a FIFO and never ended on /dev/zero.
TEST_P(SafeFileSpecialTest, RefusesWithoutBlockingAndSaysWhy)
{
    const QString path = home.filePath(QStringLiteral("placed/file"));
    ASSERT_TRUE(makeSpecialFile(GetParam().kind, path));
    const HangGuard guard(specialFileName(GetParam().kind));
    for (const auto& [links, expected] : {std::pair(SafeFile::Links::Follow, GetParam().followed),
                                          std::pair(SafeFile::Links::Refuse, GetParam().refused)}) {
        SCOPED_TRACE(links == SafeFile::Links::Follow ? "following links" : "refusing links");
        const SafeFileRead read = readFileSafely(path, SafeFile::libraryFileLimit, links);
        ASSERT_TRUE(read.error.has_value());
        EXPECT_EQ(read.error->failure, expected.failure);
        EXPECT_EQ(read.error->systemError, expected.systemError);
        EXPECT_TRUE(read.bytes.isEmpty());
        EXPECT_FALSE(read.isMissing());
        EXPECT_FALSE(safeFileErrorText(*read.error).isEmpty());
    }
}

const SafeFile::Error notRegular{Failure::NotRegularFile, 0};
// O_NOFOLLOW's error for a link; ENXIO or EOPNOTSUPP is what opening a socket gives.
const SafeFile::Error link{Failure::NotRegularFile, ELOOP};
#ifdef __APPLE__
const SafeFile::Error socketError{Failure::NotRegularFile, EOPNOTSUPP};
#else
const SafeFile::Error socketError{Failure::NotRegularFile, ENXIO};
#endif

INSTANTIATE_TEST_SUITE_P(
    Placed, SafeFileSpecialTest,
    ::testing::Values(SpecialCase{SpecialFile::LinkToDevZero, notRegular, link},
                      SpecialCase{SpecialFile::Fifo, notRegular, notRegular},
                      SpecialCase{SpecialFile::Directory, notRegular, notRegular},
                      SpecialCase{SpecialFile::Socket, socketError, socketError},
                      SpecialCase{SpecialFile::HugeSparseFile, {Failure::TooLarge, 0}, {Failure::TooLarge, 0}},
                      // A link that leads nowhere is there, unreadable: not the same as nothing at all.
                      SpecialCase{SpecialFile::DanglingLink, {Failure::IoError, ENOENT}, link}),
    [](const auto& info) { return std::string(specialFileName(info.param.kind)); });

class SafeFileTest : public ::testing::Test
{
protected:
    TempHome home;
};

TEST_F(SafeFileTest, MissingIsNotUnreadable)
{
    const SafeFileRead missing = readFileSafely(home.filePath(QStringLiteral("nothing")), 16);
    ASSERT_TRUE(missing.error.has_value());
    EXPECT_EQ(*missing.error, (SafeFile::Error{Failure::NotFound, ENOENT}));
    EXPECT_TRUE(missing.isMissing());

    // A plain file where a folder should be is something in the way, not a missing file.
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("plain")), "x"));
    const SafeFileRead through = readFileSafely(home.filePath(QStringLiteral("plain/inside")), 16);
    ASSERT_TRUE(through.error.has_value());
    EXPECT_EQ(*through.error, (SafeFile::Error{Failure::IoError, ENOTDIR}));
}

TEST_F(SafeFileTest, ReadsUpToTheCapExactly)
{
    const QString path = home.filePath(QStringLiteral("sixteen"));
    ASSERT_TRUE(writeFile(path, QByteArray(16, 'a')));
    const SafeFileRead fits = readFileSafely(path, 16);
    EXPECT_TRUE(fits.succeeded());
    EXPECT_EQ(fits.bytes, QByteArray(16, 'a'));
    const SafeFileRead over = readFileSafely(path, 15);
    ASSERT_TRUE(over.error.has_value());
    EXPECT_EQ(over.error->failure, Failure::TooLarge);

    ASSERT_TRUE(writeFile(path, QByteArray()));
    const SafeFileRead empty = readFileSafely(path, 0);
    EXPECT_TRUE(empty.succeeded());
    EXPECT_TRUE(empty.bytes.isEmpty());

    // A link to a regular file is read through, unless links are refused.
    ASSERT_TRUE(writeFile(path, "linked"));
    ASSERT_TRUE(QFile::link(path, home.filePath(QStringLiteral("link"))));
    EXPECT_EQ(readFileSafely(home.filePath(QStringLiteral("link")), 16).bytes, "linked");
    EXPECT_EQ(readFileSafely(home.filePath(QStringLiteral("link")), 16, SafeFile::Links::Refuse).error->failure,
              Failure::NotRegularFile);
}

// A file that grows after it was opened is read to its end, but never past the cap.
TEST_F(SafeFileTest, GrowthWhileReadingIsBoundedByTheCap)
{
    struct Case
    {
        qsizetype appended;
        std::optional<Failure> failure;
    };
    for (const Case& c : {Case{6, std::nullopt}, Case{7, Failure::TooLarge}, Case{100000, Failure::TooLarge}}) {
        SCOPED_TRACE(c.appended);
        const QString path = home.filePath(QStringLiteral("growing"));
        ASSERT_TRUE(writeFile(path, QByteArray(10, 'a')));
        SafeFile file = SafeFile::open(QFile::encodeName(path).constData(), 16);
        ASSERT_TRUE(file.isOpen());
        QFile writer(path);
        ASSERT_TRUE(writer.open(QIODevice::Append));
        ASSERT_EQ(writer.write(QByteArray(c.appended, 'b')), c.appended);
        writer.close();

        std::string content;
        const std::optional<SafeFile::Error> error = file.readAll(content);
        EXPECT_EQ(error ? std::optional(error->failure) : std::nullopt, c.failure);
        EXPECT_EQ(content,
                  c.failure ? std::string() : std::string(10, 'a') + std::string(std::size_t(c.appended), 'b'));
    }
}

TEST_F(SafeFileTest, ChunksStopAtTheCap)
{
    const QString path = home.filePath(QStringLiteral("large"));
    ASSERT_TRUE(writeFile(path, QByteArray(200000, 'c')));
    SafeFile whole = SafeFile::open(QFile::encodeName(path).constData(), SafeFile::noLimit);
    std::size_t total = 0;
    EXPECT_EQ(whole.readChunks([&](std::string_view chunk) { total += chunk.size(); }), std::nullopt);
    EXPECT_EQ(total, 200000U);

    // The cap is checked against what reading gave too, not only against the size at opening.
    SafeFile capped = SafeFile::open(QFile::encodeName(path).constData(), 200000);
    ASSERT_TRUE(writeFile(path, QByteArray(300000, 'c')));
    const std::optional<SafeFile::Error> error = capped.readChunks([](std::string_view) {});
    ASSERT_TRUE(error.has_value());
    EXPECT_EQ(error->failure, Failure::TooLarge);
}

// The library is read again after every save: its reader lends the memory of the last read.
TEST_F(SafeFileTest, ReadsIntoTheMemoryItIsLent)
{
    const QString path = home.filePath(QStringLiteral("library"));
    ASSERT_TRUE(writeFile(path, QByteArray(5000, 'l')));
    QByteArray buffer;
    buffer.reserve(1 << 20);
    const char* memory = buffer.constData();
    const SafeFileRead read =
        readFileSafely(path, SafeFile::libraryFileLimit, SafeFile::Links::Follow, std::move(buffer));
    ASSERT_TRUE(read.succeeded());
    EXPECT_EQ(read.bytes, QByteArray(5000, 'l'));
    EXPECT_EQ(read.bytes.constData(), memory);
}

} // namespace
