// Export and import of folders through files of the user's choosing, with a real store in a temporary home.
#include "model/AppStoreFolder.h"
#include "StoreTesting.h"
#include "support/NonRegularFiles.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

namespace {

const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

// Every field the library format has, set.
QList<DockFolder> richFolders()
{
    DockFolder work = makeFolder(
        QStringLiteral("Work"),
        {makeItem(QStringLiteral("Editor"), QStringLiteral("file:///opt/Editor.app"),
                  DockFolderItem::Kind::Application),
         makeItem(QStringLiteral("Projects"), QStringLiteral("file:///home/u/Projects/"), DockFolderItem::Kind::Folder),
         makeItem(QStringLiteral("Plan 100%"), QStringLiteral("file:///home/u/Plan%20100%25.txt"))});
    work.items[1].bookmarkData = QByteArray("bookmark\0bytes", 14);
    work.accentColorHex = QStringLiteral("#FF9500");
    work.iconSymbol = QStringLiteral("hammer");
    work.gridColumns = 4;
    DockFolder play = makeFolder(QStringLiteral("Play “Zeit”"));
    play.customIconData = pngBytes;
    play.gridColumns = 2;
    return {work, play, makeFolder(QStringLiteral("Empty"))};
}

class FolderExchangeTest : public StoreTest
{
protected:
    void SetUp() override { ASSERT_TRUE(QDir().mkpath(QFileInfo(exportPath()).path())); }
    void seedExactly(const QList<DockFolder>& folders)
    {
        seededBytes = encodeLibrary({.folders = folders, .selectedFolderID = folders.first().id});
        ASSERT_TRUE(writeFile(libraryPath(), seededBytes));
    }
    QString exportPath() const { return home.filePath(QStringLiteral("Documents/Dock Folders.json")); }
    void expectSavedAsShown(const CompanionStore& store) const
    {
        const auto onDisk = libraryOnDisk();
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->folders, store.folders());
    }
};

} // namespace

TEST_F(FolderExchangeTest, ExportThenImportElsewhereKeepsIdsOrderAndEveryField)
{
    const QList<DockFolder> exported = richFolders();
    seedExactly(exported);
    {
        auto store = makeStore();
        ASSERT_EQ(store->folders(), exported);
        ASSERT_TRUE(store->exportFolders(exportPath()));
        EXPECT_FALSE(store->hasError());
    }
    // The library file's own format: the file could stand in as a library.
    const auto file = decodeLibrary(readFile(exportPath()));
    ASSERT_TRUE(file);
    EXPECT_EQ(file->folders, exported);
    EXPECT_EQ(file->selectedFolderID, exported.first().id);
    // Written whole, through a temporary file that is gone again.
    EXPECT_EQ(QDir(QFileInfo(exportPath()).path()).entryList(QDir::Files), QStringList{"Dock Folders.json"});

    // Another library, on another machine: the folders come after its own, exactly as they were.
    const QList<DockFolder> existing{makeFolder(QStringLiteral("Mine"))};
    seedExactly(existing);
    auto store = makeStore();
    EXPECT_EQ(store->importFolders(exportPath()), exported.size());
    EXPECT_FALSE(store->hasError());
    EXPECT_EQ(store->folders(), existing + exported);
    expectSavedAsShown(*store);
}

TEST_F(FolderExchangeTest, ClashingIdsAreRenewedAndNothingElseChanges)
{
    const QList<DockFolder> existing = richFolders();
    seedExactly(existing);
    auto store = makeStore();
    ASSERT_TRUE(store->exportFolders(exportPath()));

    // Imported twice: the second time the ids clash with the first import too. A file may also use the App
    // Store folder's reserved id, and name one folder twice.
    DockFolder reserved = makeFolder(QStringLiteral("Reserved"));
    reserved.id = appStoreFolderID();
    const QString odd = home.filePath(QStringLiteral("odd.json"));
    ASSERT_TRUE(writeFile(
        odd, encodeLibrary({.folders = {reserved, existing[0], existing[0]}, .selectedFolderID = reserved.id})));
    ASSERT_EQ(store->importFolders(exportPath()), 3);
    ASSERT_EQ(store->importFolders(exportPath()), 3);
    ASSERT_EQ(store->importFolders(odd), 3);

    const QList<DockFolder>& folders = store->folders();
    ASSERT_EQ(folders.size(), 12);
    EXPECT_EQ(folders.mid(0, 3), existing);
    const QList<DockFolder> expected =
        existing + existing + existing + QList<DockFolder>{reserved, existing[0], existing[0]};
    QSet<QUuid> folderIDs;
    QSet<QUuid> itemIDs;
    for (qsizetype f = 0; f < folders.size(); ++f) {
        folderIDs.insert(folders[f].id);
        DockFolder renewed = folders[f];
        renewed.id = expected[f].id;
        ASSERT_EQ(renewed.items.size(), expected[f].items.size());
        for (qsizetype i = 0; i < renewed.items.size(); ++i) {
            itemIDs.insert(renewed.items[i].id);
            renewed.items[i].id = expected[f].items[i].id;
        }
        // Apart from its ids, each folder is the one in the file.
        EXPECT_EQ(renewed, expected[f]) << f;
    }
    EXPECT_EQ(folderIDs.size(), folders.size());
    EXPECT_FALSE(folderIDs.contains(appStoreFolderID()));
    // Three items in each of the five copies of the first folder.
    EXPECT_EQ(itemIDs.size(), 5 * 3);
    // The file holds every one of them; none was left out for its id.
    expectSavedAsShown(*store);
}

TEST_F(FolderExchangeTest, ImportedFoldersMergeWithWhatTheHostWroteMeanwhile)
{
    const QList<DockFolder> existing{makeFolder(QStringLiteral("Mine"))};
    seedExactly(existing);
    auto store = makeStore();
    const QList<DockFolder> imported{makeFolder(QStringLiteral("Imported"))};
    ASSERT_TRUE(writeFile(exportPath(), encodeLibrary({.folders = imported, .selectedFolderID = imported[0].id})));

    // The host adds a folder; the store has not reloaded yet.
    const DockFolder hosts = makeFolder(QStringLiteral("Host's"));
    seedExactly(existing + QList<DockFolder>{hosts});
    ASSERT_EQ(store->importFolders(exportPath()), 1);
    // The save applies the import to the file as the host left it.
    store->waitForSaved();
    EXPECT_EQ(store->folders(), existing + QList<DockFolder>{hosts} + imported);
    expectSavedAsShown(*store);
}

namespace {

struct UnreadableCase
{
    const char* name;
    std::function<bool(const QString& path)> place;
    // What the message says besides the file's path.
    const char* reason;
};

const UnreadableCase unreadableCases[] = {
    {"Missing", [](const QString&) { return true; }, "No such file or directory"},
    {"NotJson", [](const QString& path) { return writeFile(path, "folders: none"); }, "not a library"},
    {"JsonButNoLibrary", [](const QString& path) { return writeFile(path, R"({"folders": [{"id": "nonsense"}]})"); },
     "not a library"},
    {"NoFolders",
     [](const QString& path) {
         return writeFile(path, R"({"folders": [], "selectedFolderID": "C5000000-C5C5-C5C5-C5C5-C5C5C5C5C5C5"})");
     },
     "holds no Dock folders"},
    {"Directory", [](const QString& path) { return makeSpecialFile(SpecialFile::Directory, path); },
     "Not a regular file"},
    {"Fifo", [](const QString& path) { return makeSpecialFile(SpecialFile::Fifo, path); }, "Not a regular file"},
    {"Huge", [](const QString& path) { return makeSpecialFile(SpecialFile::HugeSparseFile, path); }, "File too large"},
};

class UnreadableImportTest : public FolderExchangeTest, public ::testing::WithParamInterface<UnreadableCase>
{};

} // namespace

TEST_P(UnreadableImportTest, IsRefusedWithAClearMessageAndNothingChanged)
{
    const QList<DockFolder> existing = richFolders();
    seedExactly(existing);
    auto store = makeStore();
    const QString path = home.filePath(QStringLiteral("chosen.json"));
    ASSERT_TRUE(GetParam().place(path));

    const HangGuard guard("importing a special file");
    EXPECT_EQ(store->importFolders(path), 0);
    EXPECT_TRUE(store->errorMessage().contains(path)) << qPrintable(store->errorMessage());
    EXPECT_TRUE(store->errorMessage().contains(QString::fromUtf8(GetParam().reason)))
        << qPrintable(store->errorMessage());
    EXPECT_EQ(store->folders(), existing);
    EXPECT_FALSE(librarySaved());
}

INSTANTIATE_TEST_SUITE_P(Files, UnreadableImportTest, ::testing::ValuesIn(unreadableCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(FolderExchangeTest, ExportLeavesLockedFoldersOutAndRefusesTheLibraryFileAndUnwritablePlaces)
{
    const QList<DockFolder> existing = richFolders();
    seedExactly(existing);
    auto store = makeStore();
    store->setLockedFolderIDs({existing[1].id});
    ASSERT_TRUE(store->exportFolders(exportPath()));
    EXPECT_EQ(decodeLibrary(readFile(exportPath()))->folders, (QList<DockFolder>{existing[0], existing[2]}));

    // An export over the library itself would drop what the host keeps in it.
    EXPECT_FALSE(store->exportFolders(libraryPath()));
    EXPECT_TRUE(store->errorMessage().contains(QStringLiteral("is the library file itself")));
    EXPECT_EQ(readFile(libraryPath()), seededBytes);
    store->setErrorMessage({});

    const QString nowhere = home.filePath(QStringLiteral("report.pdf/folders.json"));
    ASSERT_TRUE(writeFile(home.filePath(QStringLiteral("report.pdf")), "%PDF"));
    EXPECT_FALSE(store->exportFolders(nowhere));
    EXPECT_TRUE(store->errorMessage().startsWith(QStringLiteral("The folders could not be exported to “") + nowhere))
        << qPrintable(store->errorMessage());
    EXPECT_FALSE(QFileInfo::exists(nowhere));
}
