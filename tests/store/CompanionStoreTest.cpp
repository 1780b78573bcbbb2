#include "StoreTesting.h"
#include "support/RenamesOnto.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QSignalSpy>
#include <QTest>

#include <functional>
#include <ostream>

TEST_F(StoreTest, AFreshStartShowsOneFolderAndNoError)
{
    auto store = makeStore();
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_EQ(store->firstFolderID(), store->folders().first().id);
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_FALSE(store->hasError());
    EXPECT_TRUE(store->lockedFolderIDs().isEmpty());
    EXPECT_FALSE(store->availableUpdate());
    EXPECT_FALSE(store->isReloading());
    EXPECT_EQ(store->orvaneBundleIdentifier(), QStringLiteral("qv.Orvane"));

    store->setFolders({});
    EXPECT_FALSE(store->firstFolderID());
}

TEST_F(StoreTest, HasErrorCanOnlyBeClearedThroughItsSetter)
{
    auto store = makeStore();
    store->setErrorMessage(QStringLiteral("Disk full"));
    EXPECT_TRUE(store->hasError());

    store->setHasError(true);
    EXPECT_EQ(store->errorMessage(), QStringLiteral("Disk full"));

    store->setHasError(false);
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_FALSE(store->hasError());
}

// Views compare the old state with the new one, so the announcement must come while the old one stands.
TEST_F(StoreTest, ObserversHearOfAChangeBeforeItAndItsFieldSignalAfter)
{
    auto store = makeStore();
    store->setErrorMessage(QStringLiteral("Old"));

    QStringList heard;
    QObject::connect(store.get(), &CompanionStore::objectWillChange, store.get(), [&] {
        heard << QStringLiteral("will: %1 folders, '%2'").arg(store->folders().size()).arg(store->errorMessage());
    });
    QObject::connect(store.get(), &CompanionStore::foldersChanged, store.get(),
                     [&] { heard << QStringLiteral("folders: %1").arg(store->folders().size()); });
    QObject::connect(store.get(), &CompanionStore::errorMessageChanged, store.get(),
                     [&] { heard << QStringLiteral("error: '%1'").arg(store->errorMessage()); });

    store->addFolder();
    store->setHasError(false);
    EXPECT_EQ(heard, (QStringList{"will: 1 folders, 'Old'", "folders: 2", "will: 2 folders, 'Old'", "error: ''"}));
}

TEST_F(StoreTest, EveryLoadEmptiesTheLockedSet)
{
    auto store = makeStore();
    auto loads = countLoads(*store);
    QSignalSpy lockedChanged(store.get(), &CompanionStore::lockedFolderIDsChanged);
    store->setLockedFolderIDs({QUuid::createUuid()});
    EXPECT_TRUE(store->isLocked(*store->lockedFolderIDs().begin()));

    store->loadLibrary();
    EXPECT_TRUE(store->lockedFolderIDs().isEmpty());
    EXPECT_EQ(lockedChanged.size(), 2);
    EXPECT_EQ(*loads, 1);
}

namespace {

struct AnnouncementCase
{
    const char* label;
    // Makes one change to folder A; returns how often it wrote the file itself, from outside the store.
    std::function<int(StoreTest&, CompanionStore&, const DockFolder& a)> change;
    int willChange;
    int foldersChanged;
    int saves;
    int loads;
};

void PrintTo(const AnnouncementCase& c, std::ostream* os)
{
    *os << c.label;
}

const AnnouncementCase announcementCases[] = {
    // Regression: every save was read back 0.18 s later, which announced every folder again.
    {"RenameThroughTheStore",
     [](StoreTest&, CompanionStore& store, const DockFolder& a) {
         store.renameFolder(a.id, QStringLiteral("Renamed"));
         return 0;
     },
     1, 1, 1, 0},
    // Two fields change, each announced; one save.
    {"SymbolThroughTheStore",
     [](StoreTest&, CompanionStore& store, const DockFolder& a) {
         store.setIconSymbol(QStringLiteral("star"), a.id);
         return 0;
     },
     2, 2, 1, 0},
    {"SidebarMove",
     [](StoreTest&, CompanionStore& store, const DockFolder&) {
         store.setFolders({store.folders()[1], store.folders()[0]});
         store.saveLibrary();
         return 0;
     },
     1, 1, 1, 0},
    // The load announces the emptied locks and the folders.
    {"OutsideWrite",
     [](StoreTest& test, CompanionStore& store, const DockFolder& a) {
         DockFolder renamed = a;
         renamed.name = QStringLiteral("Renamed by the host");
         QSaveFile host(test.libraryPath());
         EXPECT_TRUE(host.open(QIODevice::WriteOnly));
         host.write(foreignLibraryJson({renamed, store.folders()[1]}, a.id));
         EXPECT_TRUE(host.commit());
         return 1;
     },
     2, 1, 0, 1},
};

class StoreAnnouncements : public StoreTest, public ::testing::WithParamInterface<AnnouncementCase>
{};

TEST_P(StoreAnnouncements, OneChangeIsAnnouncedSavedAndLoadedOnlyAsOftenAsItHappened)
{
    const DockFolder a = makeFolder(QStringLiteral("A"));
    seed({a, makeFolder(QStringLiteral("B"))});
    auto store = makeStore();
    auto loads = countLoads(*store);
    RenamesOnto replacements(libraryPath());
    QSignalSpy willChange(store.get(), &CompanionStore::objectWillChange);
    QSignalSpy foldersChanged(store.get(), &CompanionStore::foldersChanged);

    const int outsideWrites = GetParam().change(*this, *store, a);
    // Past the reload delay, with room for the directory's events.
    QTest::qWait(600);
    EXPECT_EQ(willChange.size(), GetParam().willChange);
    EXPECT_EQ(foldersChanged.size(), GetParam().foldersChanged);
    EXPECT_EQ(replacements.count() - outsideWrites, GetParam().saves);
    EXPECT_EQ(*loads, GetParam().loads);
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, store->folders());
}

INSTANTIATE_TEST_SUITE_P(Changes, StoreAnnouncements, ::testing::ValuesIn(announcementCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
