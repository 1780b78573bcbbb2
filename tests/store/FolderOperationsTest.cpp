/*
 * Drives a real store through its operations on folders and items, and checks both what the store
 * then shows and what the library file holds. The fixture seeds two folders, loads them into a
 * store and keeps its own copies as the originals. librarySaved separates operations that write
 * from those that do not, expectSavedAsShown compares the file with memory, and signal spies count
 * announcements. The last table aims the operations at a locked and at an unknown folder, where
 * nothing may happen.
 */
#include "StoreTesting.h"

#include <QSignalSpy>

#include <functional>

namespace {

const QByteArray pngBytes = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");

// Two folders on disk: Alpha with items A B C D, Beta with three grid columns and a custom image.
class OperationsTest : public StoreTest
{
protected:
    // The library is written before the store is made, so that the store loads it. Only Beta is
    // given a column count and an image, which lets tests start with or without them.
    void SetUp() override
    {
        alpha = makeFolder(QStringLiteral("Alpha"));
        for (const char* name : {"A", "B", "C", "D"})
            alpha.items.append(makeItem(QString::fromLatin1(name), QStringLiteral("file:///tmp/%1").arg(name)));
        beta = makeFolder(QStringLiteral("Beta"));
        beta.gridColumns = 3;
        beta.customIconData = pngBytes;
        seed({alpha, beta});
        store = makeStore();
        ASSERT_EQ(store->folders(), (QList<DockFolder>{alpha, beta}));
    }

    // Reads the store anew on each call. Call it again after an operation instead of keeping the
    // reference, which points into the store's list.
    const DockFolder& current(qsizetype index) const { return store->folders().at(index); }
    QStringList itemNames(qsizetype index) const
    {
        QStringList names;
        for (const DockFolderItem& item : current(index).items)
            names << item.name;
        return names;
    }
    // What is on disk equals what is in memory.
    void expectSavedAsShown() const
    {
        const auto onDisk = libraryOnDisk();
        // Guards the dereference below, but a failure leaves only this helper and the test goes
        // on. The comparison does not hold with locked folders, which the store shows and the file
        // leaves out.
        ASSERT_TRUE(onDisk);
        EXPECT_EQ(onDisk->folders, store->folders());
    }

    // Copies from before any operation. They do not follow the store, so they serve as the
    // original state.
    DockFolder alpha;
    DockFolder beta;
    std::unique_ptr<CompanionStore> store;
};

} // namespace

// Deleting Alpha leaves two of the three folders, so the next one is number 3 again, beside the
// first of that name. setFolders({}) really empties the store, whereas deleting the last folder
// adds a default one.
TEST_F(OperationsTest, AddFolderNumbersByTheCountOfFolders)
{
    const DockFolder third = store->addFolder();
    EXPECT_EQ(third.name, QStringLiteral("Dock Folder 3"));
    EXPECT_EQ(store->folders().last(), third);
    EXPECT_TRUE(third.items.isEmpty());
    expectSavedAsShown();

    // Names can repeat: the number depends only on the count.
    store->deleteFolder(alpha);
    EXPECT_EQ(store->addFolder().name, QStringLiteral("Dock Folder 3"));

    store->setFolders({});
    EXPECT_EQ(store->addFolder().name, QStringLiteral("Dock Folder 1"));
    expectSavedAsShown();
}

struct RenameCase
{
    const char* given;
    const char* stored;
    bool saves;
};

class RenameTest : public OperationsTest, public ::testing::WithParamInterface<RenameCase>
{};

TEST_P(RenameTest, TrimsAndSkipsBlankNames)
{
    store->renameFolder(alpha.id, QString::fromUtf8(GetParam().given));
    EXPECT_EQ(current(0).name, QString::fromUtf8(GetParam().stored));
    EXPECT_EQ(librarySaved(), GetParam().saves);
    if (GetParam().saves)
        expectSavedAsShown();
}

// Blank names keep the old name and save nothing, while renaming Alpha to Alpha still saves. The
// no-break space and the em space are trimmed like ASCII blanks, and the blank inside "Two words"
// stays.
INSTANTIATE_TEST_SUITE_P(Names, RenameTest,
                         ::testing::Values(RenameCase{"  Word  ", "Word", true},
                                           RenameCase{"\n\tTwo words\r\n", "Two words", true},
                                           RenameCase{"\u00a0Ünïcode\u2003", "Ünïcode", true},
                                           RenameCase{"Alpha", "Alpha", true}, RenameCase{"   ", "Alpha", false},
                                           RenameCase{"\n\t", "Alpha", false}, RenameCase{"", "Alpha", false}));

struct GridCase
{
    std::optional<std::int64_t> given;
    std::optional<std::int64_t> stored;
    bool saves;
};

class GridColumnsTest : public OperationsTest, public ::testing::WithParamInterface<GridCase>
{};

// Beta starts with three columns.
TEST_P(GridColumnsTest, KeepsOnlyTwoThreeOrFour)
{
    store->setGridColumns(GetParam().given, beta.id);
    EXPECT_EQ(current(1).gridColumns, GetParam().stored);
    EXPECT_EQ(librarySaved(), GetParam().saves);
}

// A count outside 2 to 4 is not clamped but becomes no count: 5 gives none, not 4. The file is
// saved when the result differs from Beta's 3, so 3 saves nothing and 0 does.
INSTANTIATE_TEST_SUITE_P(Columns, GridColumnsTest,
                         ::testing::Values(GridCase{3, 3, false}, GridCase{2, 2, true}, GridCase{4, 4, true},
                                           GridCase{5, std::nullopt, true}, GridCase{0, std::nullopt, true},
                                           GridCase{-1, std::nullopt, true},
                                           GridCase{std::nullopt, std::nullopt, true}));

// 7 turns into no count, which is what Alpha has already, so there is no change to save.
TEST_F(OperationsTest, InvalidColumnsOnAnAutomaticFolderChangeNothing)
{
    store->setGridColumns(7, alpha.id);
    EXPECT_FALSE(current(0).gridColumns);
    EXPECT_FALSE(librarySaved());
}

struct AppearanceCase
{
    const char* label;
    std::function<void(CompanionStore&, const QUuid&)> apply;
    std::optional<QString> symbol;
    std::optional<QByteArray> image;
    // Expected objectWillChange signals: setIconSymbol and setCustomIcon send two per call and
    // setAccentColor one, so the two calls of ImageReplacesSymbol make 2 + 2 = 4.
    int announcements;
};

class AppearanceTest : public OperationsTest, public ::testing::WithParamInterface<AppearanceCase>
{};

// Beta starts with a custom image and no symbol.
TEST_P(AppearanceTest, SymbolAndImageExcludeEachOther)
{
    QSignalSpy announced(store.get(), &CompanionStore::objectWillChange);
    GetParam().apply(*store, beta.id);
    EXPECT_EQ(current(1).iconSymbol, GetParam().symbol);
    EXPECT_EQ(current(1).customIconData, GetParam().image);
    EXPECT_EQ(announced.size(), GetParam().announcements);
    EXPECT_TRUE(librarySaved());
    expectSavedAsShown();
}

// Differs from Beta's seeded image, so a newly stored image cannot be mistaken for the old one.
const QByteArray otherPng = QByteArray::fromHex("89504e470d0a1a0aff");

INSTANTIATE_TEST_SUITE_P(
    Icons, AppearanceTest,
    ::testing::Values(
        AppearanceCase{"SymbolReplacesImage",
                       [](CompanionStore& s, const QUuid& id) { s.setIconSymbol(QStringLiteral("star.fill"), id); },
                       QStringLiteral("star.fill"), std::nullopt, 2},
        AppearanceCase{"NoSymbolClearsBoth",
                       [](CompanionStore& s, const QUuid& id) { s.setIconSymbol(std::nullopt, id); }, std::nullopt,
                       std::nullopt, 2},
        AppearanceCase{"NoImageClearsBoth",
                       [](CompanionStore& s, const QUuid& id) { s.setCustomIcon(std::nullopt, id); }, std::nullopt,
                       std::nullopt, 2},
        AppearanceCase{"ImageReplacesSymbol",
                       [](CompanionStore& s, const QUuid& id) {
                           // Beta starts without a symbol, so one is set first for the image to
                           // replace.
                           s.setIconSymbol(QStringLiteral("folder"), id);
                           s.setCustomIcon(otherPng, id);
                       },
                       std::nullopt, otherPng, 4},
        AppearanceCase{"AccentLeavesTheIconAlone",
                       [](CompanionStore& s, const QUuid& id) { s.setAccentColor(QStringLiteral("#12ab9F"), id); },
                       std::nullopt, pngBytes, 1}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(OperationsTest, AccentColourIsStoredAsGivenAndCleared)
{
    // The mixed case has to survive, as the store does not bring colours into one notation.
    store->setAccentColor(QStringLiteral("#12ab9F"), alpha.id);
    EXPECT_EQ(current(0).accentColorHex, QStringLiteral("#12ab9F"));
    store->setAccentColor(std::nullopt, alpha.id);
    EXPECT_FALSE(current(0).accentColorHex);
    expectSavedAsShown();
}

TEST_F(OperationsTest, AddItemsSkipsOnlyURLsTheFolderHolds)
{
    // Whole-URL equality: the same path with a trailing slash is another entry.
    store->addItems({QUrl("file:///tmp/A"), QUrl("file:///Applications/Safari.app/"), QUrl("file:///tmp/A/"),
                     QUrl("file:///Applications/Safari.app/")},
                    alpha.id);
    EXPECT_EQ(itemNames(0), (QStringList{"A", "B", "C", "D", "Safari", "A", "Safari"}));
    const DockFolderItem& safari = current(0).items.at(4);
    EXPECT_EQ(safari.kind, DockFolderItem::Kind::Application);
    EXPECT_EQ(safari.url, QUrl("file:///Applications/Safari.app/"));
    EXPECT_FALSE(safari.bookmarkData);
    EXPECT_NE(safari.id, current(0).items.at(6).id);
    expectSavedAsShown();
}

// Guards against writing a library the next load cannot read, which would replace every folder.
TEST_F(OperationsTest, AddItemsSkipsURLsThatCannotBeWritten)
{
    // The empty URL and the one with an unclosed IPv6 bracket are dropped individually; the valid
    // one after them still goes in.
    store->addItems({QUrl(), QUrl(QStringLiteral("http://[::1")), QUrl(QStringLiteral("file:///tmp/E"))}, alpha.id);
    EXPECT_EQ(itemNames(0), (QStringList{"A", "B", "C", "D", "E"}));
    ASSERT_TRUE(libraryOnDisk());
    expectSavedAsShown();
}

// A call that adds nothing still writes the file, unlike moveItem with an id the folder lacks.
TEST_F(OperationsTest, AddItemsSavesAlsoWhenNothingIsNew)
{
    store->addItems({QUrl("file:///tmp/B")}, alpha.id);
    EXPECT_EQ(current(0), alpha);
    EXPECT_TRUE(librarySaved());
}

TEST_F(OperationsTest, RemoveItemRemovesEveryItemWithTheIdAndSavesAlways)
{
    store->removeItem(QUuid::createUuid(), alpha.id);
    EXPECT_EQ(current(0), alpha);
    EXPECT_TRUE(librarySaved());

    QList<DockFolderItem> items = alpha.items;
    // D gets B's id, so removing that id takes out positions 1 and 3 and leaves A and C.
    items[3].id = items[1].id;
    DockFolder twin = alpha;
    twin.items = items;
    store->setFolders({twin, beta});
    store->removeItem(items[1].id, alpha.id);
    EXPECT_EQ(itemNames(0), (QStringList{"A", "C"}));
    expectSavedAsShown();
}

struct MoveCase
{
    const char* item;
    std::int64_t destination;
    const char* order;
};

class MoveItemTest : public OperationsTest, public ::testing::WithParamInterface<MoveCase>
{};

TEST_P(MoveItemTest, PlacesTheItemBeforeTheOneAtTheDestination)
{
    const MoveCase& c = GetParam();
    // The result is not compared with end(), so each case must name one of the items made in
    // SetUp.
    const auto item = std::ranges::find(alpha.items, QString::fromLatin1(c.item), &DockFolderItem::name);
    store->moveItem(item->id, c.destination, alpha.id);
    EXPECT_EQ(itemNames(0).join(QString()), QString::fromLatin1(c.order));
    EXPECT_TRUE(librarySaved());
    expectSavedAsShown();
}

// A destination counts positions before the item is taken out, and values outside the list act as
// its start or end. A to 2 goes before C, giving BACD, and C to -5 goes to the front. B to 1 and B
// to 2 both leave the order alone, yet the file is saved.
INSTANTIATE_TEST_SUITE_P(Offsets, MoveItemTest,
                         ::testing::Values(MoveCase{"A", 2, "BACD"}, MoveCase{"A", 4, "BCDA"}, MoveCase{"D", 0, "DABC"},
                                           MoveCase{"C", -5, "CABD"}, MoveCase{"B", 99, "ACDB"},
                                           MoveCase{"B", 1, "ABCD"}, MoveCase{"B", 2, "ABCD"},
                                           MoveCase{"C", 1, "ACBD"}));

TEST_F(OperationsTest, MovingAnItemTheFolderDoesNotHoldSavesNothing)
{
    store->moveItem(beta.id, 0, alpha.id);
    EXPECT_EQ(current(0), alpha);
    EXPECT_FALSE(librarySaved());
}

// The store does not stay empty: once the last folder goes, it adds a default one with a new id
// and saves that too.
TEST_F(OperationsTest, DeletingTheLastFolderLeavesANewFirstFolder)
{
    store->deleteFolder(beta);
    EXPECT_EQ(store->folders(), QList<DockFolder>{alpha});
    expectSavedAsShown();

    store->deleteFolder(alpha);
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_EQ(current(0).name, QStringLiteral("Dock Folder 1"));
    EXPECT_NE(current(0).id, alpha.id);
    expectSavedAsShown();
}

// Locked Beta still counts as a folder, so no default is added, but it is not written, and the
// file ends up with an empty list.
TEST_F(OperationsTest, DeletingBesideLockedFoldersAddsNoDefaultFolder)
{
    store->setLockedFolderIDs({beta.id});
    bool fileWrittenWhenAnnounced = false;
    // Each announcement overwrites the flag, so it ends with the state of the file at the last
    // one.
    QObject::connect(store.get(), &CompanionStore::objectWillChange, store.get(),
                     [&] { fileWrittenWhenAnnounced = librarySaved(); });

    store->deleteFolder(alpha);
    EXPECT_EQ(store->folders(), QList<DockFolder>{beta});
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(onDisk->folders.isEmpty());
    // The last announcement comes after the save, for views that re-read Dock-app state.
    EXPECT_TRUE(fileWrittenWhenAnnounced);
}

TEST_F(OperationsTest, BindingReadsAndWritesThroughTheStore)
{
    EXPECT_FALSE(store->folderBinding(std::nullopt));
    EXPECT_FALSE(store->folderBinding(QUuid::createUuid()));

    // This one binding is used to the end of the test, also after its folder is deleted, so it
    // must look the folder up on each call.
    const std::optional<FolderBinding> binding = store->folderBinding(alpha.id);
    ASSERT_TRUE(binding);
    EXPECT_EQ(binding->get(), alpha);

    DockFolder edited = binding->get();
    edited.name = QStringLiteral("Edited");
    edited.items.removeFirst();
    binding->set(edited);
    EXPECT_EQ(current(0), edited);
    expectSavedAsShown();

    store->deleteFolder(edited);
    // Reading a deleted folder through the binding gives a default folder that carries only the
    // old id.
    DockFolder blank;
    blank.id = alpha.id;
    EXPECT_EQ(binding->get(), blank);
    // Earlier steps have already saved, so the bytes from just before the write are what can show
    // that it was ignored.
    const QByteArray before = readFile(libraryPath());
    binding->set(edited);
    EXPECT_EQ(store->folders(), QList<DockFolder>{beta});
    EXPECT_EQ(readFile(libraryPath()), before);
}

struct IgnoredCase
{
    const char* label;
    std::function<void(CompanionStore&, const DockFolder&)> apply;
};

const IgnoredCase ignoredOperations[] = {
    {"Rename", [](CompanionStore& s, const DockFolder& f) { s.renameFolder(f.id, QStringLiteral("New")); }},
    {"Delete", [](CompanionStore& s, const DockFolder& f) { s.deleteFolder(f); }},
    {"Accent", [](CompanionStore& s, const DockFolder& f) { s.setAccentColor(QStringLiteral("#000000"), f.id); }},
    {"Symbol", [](CompanionStore& s, const DockFolder& f) { s.setIconSymbol(QStringLiteral("star"), f.id); }},
    {"Image", [](CompanionStore& s, const DockFolder& f) { s.setCustomIcon(std::nullopt, f.id); }},
    {"Columns", [](CompanionStore& s, const DockFolder& f) { s.setGridColumns(2, f.id); }},
    {"AddItems", [](CompanionStore& s, const DockFolder& f) { s.addItems({QUrl("file:///tmp/new")}, f.id); }},
    {"RemoveItem", [](CompanionStore& s, const DockFolder& f) { s.removeItem(f.items.first().id, f.id); }},
    {"MoveItem", [](CompanionStore& s, const DockFolder& f) { s.moveItem(f.items.first().id, 3, f.id); }},
    {"BindingWrite",
     [](CompanionStore& s, const DockFolder& f) {
         // An unknown id yields no binding, so there is nothing to write to. For a locked folder
         // the test accepts either no binding or a write without effect.
         if (auto binding = s.folderBinding(f.id))
             binding->set(DockFolder::makeFolder(9));
     }},
    {"ShowInDock", [](CompanionStore& s, const DockFolder& f) { s.showInDock(f); }},
};

class IgnoredOperationTest : public OperationsTest, public ::testing::WithParamInterface<std::tuple<IgnoredCase, bool>>
{};

// Locked folders and ids no folder has: no change, no save, no message, nothing announced, also once the
// tasks an operation might start have run (without a host application an install would report one).
TEST_P(IgnoredOperationTest, LeavesFoldersAndFileUnchanged)
{
    const auto& [operation, locked] = GetParam();
    // The unknown run changes only the id. The items stay, because some operations read the first
    // one.
    DockFolder target = alpha;
    if (locked)
        store->setLockedFolderIDs({alpha.id});
    else
        target.id = QUuid::createUuid();
    // The snapshot and the spy come after the locking, so that only the operation itself is
    // measured.
    const QList<DockFolder> before = store->folders();
    QSignalSpy announced(store.get(), &CompanionStore::objectWillChange);

    operation.apply(*store, target);
    runStartedTasks();
    EXPECT_EQ(store->folders(), before);
    EXPECT_FALSE(librarySaved());
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_EQ(announced.size(), 0);
}

// Each of the 11 operations runs once locked and once unknown, which makes 22 tests with names
// such as RenameLocked.
INSTANTIATE_TEST_SUITE_P(Operations, IgnoredOperationTest,
                         ::testing::Combine(::testing::ValuesIn(ignoredOperations), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) ? "Locked" : "Unknown");
                         });
