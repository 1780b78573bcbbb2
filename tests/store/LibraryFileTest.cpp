#include "store/LibraryFile.h"

#include "model/AppStoreFolder.h"
#include "StoreTesting.h"

#include <QDir>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <memory>

namespace {

void replaceFromOutside(const QString& path, const QByteArray& bytes)
{
    QSaveFile replacement(path);
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write(bytes);
    ASSERT_TRUE(replacement.commit());
}

// A library file in a temporary home, watched, with its outside changes counted.
class LibraryFileTest : public StoreTest
{
public:
    void SetUp() override
    {
        file = std::make_unique<LibraryFile>(LibraryFile::Options{.path = libraryPath(),
                                                                  .systemLog = systemLog,
                                                                  .now = environment().now,
                                                                  .directoryWatcher = environment().directoryWatcher});
        file->watch();
        reported = std::make_unique<QSignalSpy>(file.get(), &LibraryFile::changedOutside);
    }

    // Long enough for the directory's events and the check after them.
    static void waitOutTheCheck() { QTest::qWait(int(3 * LibraryFile::checkDelay.count())); }

    std::unique_ptr<LibraryFile> file;
    std::unique_ptr<QSignalSpy> reported;
};

struct ChangeCase
{
    const char* label;
    // Something done to the file once the library file has written `folders`.
    std::function<void(LibraryFileTest&, LibraryFile&, const QList<DockFolder>& folders)> change;
    bool reportedOutside;
};

void PrintTo(const ChangeCase& c, std::ostream* os)
{
    *os << c.label;
}

class LibraryFileChange : public LibraryFileTest, public ::testing::WithParamInterface<ChangeCase>
{};

const ChangeCase changeCases[] = {
    // Regression: every save came back 0.18 s later as a reload of the file just written.
    {"ItsOwnWrite",
     [](LibraryFileTest&, LibraryFile& file, const QList<DockFolder>& folders) {
         QList<DockFolder> more = folders;
         more.append(makeFolder(QStringLiteral("More")));
         EXPECT_TRUE(file.write(more, more.first().id).written);
     },
     false},
    {"AnotherEntryOfTheDirectory",
     [](LibraryFileTest& test, LibraryFile&, const QList<DockFolder>&) {
         ASSERT_TRUE(writeFile(QDir(test.libraryDirectory()).filePath(QStringLiteral("unrelated")), "x"));
     },
     false},
    {"AnOutsideWriteOfTheSameBytes",
     [](LibraryFileTest& test, LibraryFile&, const QList<DockFolder>&) {
         replaceFromOutside(test.libraryPath(), readFile(test.libraryPath()));
     },
     false},
    {"AnOutsideWriteOfOtherFolders",
     [](LibraryFileTest& test, LibraryFile&, const QList<DockFolder>&) {
         const DockFolder other = makeFolder(QStringLiteral("Other"));
         replaceFromOutside(test.libraryPath(), foreignLibraryJson({other}, other.id));
     },
     true},
    {"AnOutsideDeletion",
     [](LibraryFileTest& test, LibraryFile&, const QList<DockFolder>&) {
         ASSERT_TRUE(QFile::remove(test.libraryPath()));
     },
     true},
    // The reset deletes the file and starts again from what is on disk after the delay.
    {"ItsOwnDeletion", [](LibraryFileTest&, LibraryFile& file, const QList<DockFolder>&) { file.remove(); }, true},
    {"ItsOwnDeletionThenAWrite",
     [](LibraryFileTest&, LibraryFile& file, const QList<DockFolder>& folders) {
         file.remove();
         EXPECT_TRUE(file.write(folders, std::nullopt).written);
     },
     false},
};

TEST_P(LibraryFileChange, IsReportedOnlyWhenSomeoneElseChangedTheFile)
{
    const QList<DockFolder> folders{makeFolder(QStringLiteral("A")), makeFolder(QStringLiteral("B"))};
    ASSERT_TRUE(file->write(folders, folders.first().id).written);
    waitOutTheCheck();
    ASSERT_EQ(reported->size(), 0);

    GetParam().change(*this, *file, folders);
    waitOutTheCheck();
    EXPECT_EQ(reported->size(), GetParam().reportedOutside ? 1 : 0);
    file->read();
    EXPECT_FALSE(file->changedOnDisk());
}

INSTANTIATE_TEST_SUITE_P(Changes, LibraryFileChange, ::testing::ValuesIn(changeCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Telling the file by its identity is only a shortcut: a new identity is a change only when the bytes differ.
TEST_F(LibraryFileTest, ANewIdentityCountsAsAChangeOnlyWithOtherBytes)
{
    const QList<DockFolder> folders{makeFolder(QStringLiteral("A"))};
    ASSERT_TRUE(file->write(folders, std::nullopt).written);
    EXPECT_FALSE(file->changedOnDisk());
    EXPECT_FALSE(file->changedOnDisk());

    // The same bytes under the same name, written in place: only the identity changed.
    const QByteArray bytes = readFile(libraryPath());
    ASSERT_TRUE(writeFile(libraryPath(), bytes));
    EXPECT_FALSE(file->changedOnDisk());
    ASSERT_TRUE(writeFile(libraryPath(), bytes + ' '));
    EXPECT_TRUE(file->changedOnDisk());
}

// The file is remembered by a digest over blocks, not by its bytes: a change of one byte, the size kept,
// counts wherever it falls, and so does the same block at another place.
TEST_F(LibraryFileTest, OneByteChangedAnywhereInALargeFileCountsAsAChange)
{
    DockFolder folder = makeFolder(QStringLiteral("A"));
    QByteArray image(3 * 1024 * 1024 / 2, Qt::Uninitialized);
    for (qsizetype i = 0; i < image.size(); ++i)
        image[i] = char(i * 7919 % 251);
    folder.customIconData = image;
    ASSERT_TRUE(file->write({folder}, std::nullopt).written);
    const QByteArray written = readFile(libraryPath());
    ASSERT_GT(written.size(), 2 * 1024 * 1024);
    EXPECT_FALSE(file->changedOnDisk());

    for (const qsizetype position : {qsizetype(100), qsizetype(1024 * 1024 + 17), written.size() - 200}) {
        QByteArray changed = written;
        const qsizetype at = changed.indexOf('A', position);
        ASSERT_GE(at, 0);
        changed[at] = 'B';
        ASSERT_TRUE(writeFile(libraryPath(), changed));
        EXPECT_TRUE(file->changedOnDisk()) << "at " << at;
    }
    // Two blocks alike: swapped, the size is the same and so is every block, only not in its place.
    QByteArray swapped = written;
    const qsizetype block = 1024 * 1024;
    swapped.replace(0, block, written.mid(block, block)).replace(block, block, written.first(block));
    ASSERT_TRUE(writeFile(libraryPath(), swapped));
    EXPECT_TRUE(file->changedOnDisk());

    ASSERT_TRUE(writeFile(libraryPath(), written));
    EXPECT_FALSE(file->changedOnDisk());
}

TEST_F(LibraryFileTest, TheAppStoreFoldersStayInTheFileAndOutOfTheLibrary)
{
    DockFolder reserved = makeFolder(QStringLiteral("Orvane"));
    reserved.id = appStoreFolderID();
    const DockFolder a = makeFolder(QStringLiteral("A"));
    const DockFolder b = makeFolder(QStringLiteral("B"));
    seed({a, reserved, b});

    const LibraryFile::Contents contents = file->read();
    ASSERT_TRUE(contents.library);
    EXPECT_FALSE(contents.failed);
    EXPECT_EQ(contents.library->folders, (QList<DockFolder>{a, b}));
    EXPECT_EQ(file->folderIDsBesideTheLibrary(), QSet<QUuid>{appStoreFolderID()});

    // A folder under the reserved id among those written is not the host's and is left out.
    DockFolder impostor = makeFolder(QStringLiteral("Impostor"));
    impostor.id = appStoreFolderID();
    const DockFolder c = makeFolder(QStringLiteral("C"));
    ASSERT_TRUE(file->write({impostor, c}, c.id).written);
    auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, (QList<DockFolder>{c, reserved}));
    EXPECT_EQ(onDisk->selectedFolderID, c.id);

    // Without a selected id, one id made for the file stands in, the same at every write.
    ASSERT_TRUE(file->write({}, std::nullopt).written);
    const QUuid emptySelection = libraryOnDisk().value().selectedFolderID;
    ASSERT_TRUE(file->write({}, std::nullopt).written);
    onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, QList<DockFolder>{reserved});
    EXPECT_EQ(onDisk->selectedFolderID, emptySelection);

    file->remove();
    EXPECT_EQ(file->folderIDsBesideTheLibrary(), QSet<QUuid>());
}

// Guards against a write replacing folders that this program could not read, and against the orphan
// clean-up deleting their Dock apps.
TEST_F(LibraryFileTest, AnUnreadableFileIsKeptAsideBeforeTheFirstWrite)
{
    const QUuid theirs = QUuid::fromString(QStringLiteral("8F0C6B1E-2D3A-4B5C-8D9E-0F1A2B3C4D5E"));
    const QByteArray unreadable =
        R"({"folders":[{"id":"8F0C6B1E-2D3A-4B5C-8D9E-0F1A2B3C4D5E","name":"Theirs","items":[],"shape":{}}],)"
        R"("selectedFolderID":7})";
    ASSERT_TRUE(writeFile(libraryPath(), unreadable));

    const LibraryFile::Contents contents = file->read();
    EXPECT_TRUE(contents.failed);
    EXPECT_FALSE(contents.library);
    EXPECT_TRUE(file->isUnreadable());

    const DockFolder mine = makeFolder(QStringLiteral("Mine"));
    const LibraryFile::WriteOutcome outcome = file->write({mine}, mine.id);
    EXPECT_TRUE(outcome.written);
    const QString copy = libraryPath() + QStringLiteral(".unreadable-20261218T101500Z");
    EXPECT_EQ(readFile(copy), unreadable);
    EXPECT_EQ(outcome.message, QStringLiteral("Orvane Companion could not read the library file, so it kept the file "
                                              "as “%1” before saving your folders in its place.")
                                   .arg(copy));
    EXPECT_EQ(systemLog->lines, QStringList{QStringLiteral("Orvane Companion: the library file could not be read; "
                                                           "its contents were kept as '%1' before it was replaced")
                                                .arg(copy)});
    EXPECT_FALSE(file->isUnreadable());
    EXPECT_EQ(file->folderIDsBesideTheLibrary(), QSet<QUuid>{theirs});

    // The next write is an ordinary one.
    const LibraryFile::WriteOutcome next = file->write({mine}, mine.id);
    EXPECT_TRUE(next.written);
    EXPECT_TRUE(next.message.isEmpty());
    EXPECT_EQ(QDir(libraryDirectory()).entryList({QStringLiteral("Orvane.json.unreadable-*")}).size(), 1);
}

} // namespace
