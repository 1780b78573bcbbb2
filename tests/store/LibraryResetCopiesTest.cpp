// The dated copy of the library that a reset keeps first, and the pruning of older copies.
#include "store/LibraryResetCopies.h"

#include "StoreTesting.h"
#include "support/NonRegularFiles.h"
#include "support/Unprivileged.h"

#include <QDir>
#include <QFileInfo>

#include <sys/stat.h>

namespace {

QDateTime at(int day, int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 12, day), QTime(hour, minute, second), Qt::UTC);
}

class LibraryResetCopiesTest : public StoreTest
{
protected:
    // The copy's name tells the local time of the reset.
    QString copyPath(const QDateTime& when, const QString& number = {}) const
    {
        const QString suffix = number.isEmpty() ? QString() : u' ' + number;
        return libraryDirectory() + QStringLiteral("/Orvane (before reset ") +
               when.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH-mm-ss")) + suffix + QStringLiteral(").json");
    }
};

} // namespace

TEST_F(LibraryResetCopiesTest, ResetKeepsTheLibraryAsItWasBesideItFirst)
{
    const QList<DockFolder> folders{makeFolder(QStringLiteral("Work")), makeFolder(QStringLiteral("Play"))};
    seed(folders);
    auto store = makeStore();
    ASSERT_TRUE(store->resetCompanion());
    EXPECT_FALSE(store->hasError());
    EXPECT_FALSE(QFileInfo::exists(libraryPath()));
    // store->environment().now is 2026-12-18 10:15:00 UTC.
    const QString copy = copyPath(at(18, 10, 15));
    EXPECT_EQ(LibraryResetCopies::copies(libraryPath()), QStringList{copy});
    EXPECT_EQ(readFile(copy), seededBytes);
    // The copy is a library of its own: importing it brings the folders back.
    EXPECT_EQ(store->importFolders(copy), 2);
    EXPECT_EQ(store->folders().mid(1), folders);
}

TEST_F(LibraryResetCopiesTest, ResetWithoutALibraryFileKeepsNothingAndGoesAhead)
{
    auto store = makeStore();
    ASSERT_TRUE(store->resetCompanion());
    EXPECT_TRUE(LibraryResetCopies::copies(libraryPath()).isEmpty());
    EXPECT_EQ(store->folders().size(), 1);
}

TEST_F(LibraryResetCopiesTest, ALibraryThatCannotBeCopiedStopsTheResetAndSaysWhy)
{
    const auto expectRefused = [&](CompanionStore& store, const char* reason) {
        const QList<DockFolder> before = store.folders();
        EXPECT_FALSE(store.resetCompanion());
        EXPECT_EQ(store.errorMessage(), QStringLiteral("The library file “") + libraryPath() +
                                            QStringLiteral("” could not be copied, so nothing was reset. ") +
                                            QString::fromUtf8(reason));
        EXPECT_EQ(store.folders(), before);
        EXPECT_TRUE(QFileInfo::exists(libraryPath()));
        EXPECT_TRUE(LibraryResetCopies::copies(libraryPath()).isEmpty());
    };

    // Not a file to copy.
    ASSERT_TRUE(makeSpecialFile(SpecialFile::Directory, libraryPath()));
    {
        auto store = makeStore();
        expectRefused(*store, "Not a regular file");
    }
    ASSERT_TRUE(QDir(libraryPath()).removeRecursively());

    // A readable library in a folder where no copy can be written.
    if (!UnprivilegedStep::stepUser())
        GTEST_SKIP() << "no unprivileged user to run the step as";
    seed({makeFolder(QStringLiteral("Work"))});
    auto store = makeStore();
    const QByteArray directory = QFile::encodeName(libraryDirectory());
    ASSERT_EQ(::chmod(directory.constData(), 0555), 0);
    {
        UnprivilegedStep step;
        expectRefused(*store, "Permission denied");
    }
    ASSERT_EQ(::chmod(directory.constData(), 0755), 0);
    EXPECT_EQ(readFile(libraryPath()), seededBytes);
}

TEST_F(LibraryResetCopiesTest, OnlyTheNewestCopiesStayAndNothingElseIsTouched)
{
    ASSERT_TRUE(writeFile(libraryPath(), "{}"));
    // Files that only look alike, and a directory under a copy's name, are never deleted.
    const QStringList bystanders{libraryDirectory() + "/Orvane (before reset someday).json",
                                 libraryDirectory() + "/Orvane (before reset 2026-12-01 00-00-00).json.txt",
                                 libraryDirectory() + "/Orvane.json.unreadable-20261201T000000Z",
                                 libraryDirectory() + "/notes.txt"};
    for (const QString& path : bystanders)
        ASSERT_TRUE(writeFile(path, "keep"));
    const QString directoryCopy = copyPath(at(1, 0, 0));
    ASSERT_TRUE(QDir().mkpath(directoryCopy));

    QStringList made;
    for (const QDateTime& when :
         {at(10, 9, 0), at(10, 9, 0), at(10, 9, 0), at(11, 8, 0), at(12, 7, 0), at(13, 6, 0), at(14, 5, 0)}) {
        const LibraryResetCopies::Outcome outcome = LibraryResetCopies::keepCopy(libraryPath(), when);
        ASSERT_FALSE(outcome.failure) << qPrintable(*outcome.failure);
        made.append(outcome.copyPath);
    }
    // Copies within one second are numbered, and count as later.
    EXPECT_EQ(made.mid(0, 3),
              (QStringList{copyPath(at(10, 9, 0)), copyPath(at(10, 9, 0), "2"), copyPath(at(10, 9, 0), "3")}));
    EXPECT_EQ(LibraryResetCopies::copies(libraryPath()), (QStringList{made[6], made[5], made[4], made[3], made[2]}));

    // A clock set back: the copy just made stays all the same, and the oldest other goes.
    const QString early = LibraryResetCopies::keepCopy(libraryPath(), at(2, 0, 0)).copyPath;
    EXPECT_EQ(LibraryResetCopies::copies(libraryPath()), (QStringList{made[6], made[5], made[4], made[3], early}));

    for (const QString& path : bystanders)
        EXPECT_EQ(readFile(path), "keep") << qPrintable(path);
    EXPECT_TRUE(QFileInfo(directoryCopy).isDir());
    EXPECT_EQ(readFile(libraryPath()), "{}");
}
