#include "model/AppStoreFolder.h"
#include "platform/FileStatus.h"
#include "StoreTesting.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QSaveFile>
#include <QTest>
#include <QTimer>

#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <sys/stat.h>
#include <tuple>
#include <utility>

namespace {

struct UnusableLibraryCase
{
    const char* label;
    std::optional<QByteArray> bytes; // nothing: no file at all
    bool unreadable;
};

class UnusableLibrary : public StoreTest, public ::testing::WithParamInterface<UnusableLibraryCase>
{};

const QByteArray validItem = R"({"id":"0D4C2F0E-7A43-4E8B-9C3F-1B2A3C4D5E6F","name":"Notes",)"
                             R"("url":"file:\/\/\/tmp\/Notes","kind":"file"})";

const UnusableLibraryCase unusableLibraries[] = {
    {"Missing", std::nullopt, false},
    {"NoFolders", R"({"folders":[],"selectedFolderID":"C5000000-C5C5-C5C5-C5C5-C5C5C5C5C5C5"})", false},
    {"ItemKindCapitalised",
     R"({"folders":[{"id":"8F0C6B1E-2D3A-4B5C-8D9E-0F1A2B3C4D5E","name":"Tools","items":[)" + validItem +
         R"(,{"id":"1D4C2F0E-7A43-4E8B-9C3F-1B2A3C4D5E6F","name":"Safari",)"
         R"("url":"file:\/\/\/Applications\/Safari.app\/","kind":"Application"}]}],)"
         R"("selectedFolderID":"8F0C6B1E-2D3A-4B5C-8D9E-0F1A2B3C4D5E"})",
     true},
    {"NotJson", "{\"folders\": [", true},
    {"TopLevelArray", "[]", true},
};

} // namespace

// The store stands in one default folder and leaves the file exactly as it found it; the first change
// writes the file, keeping an unreadable one's bytes beside it first.
TEST_P(UnusableLibrary, ShowsOneDefaultFolderAndLeavesTheFileAlone)
{
    const UnusableLibraryCase& c = GetParam();
    if (c.bytes) {
        ASSERT_TRUE(writeFile(libraryPath(), *c.bytes));
    }

    auto store = makeStore();
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_EQ(store->folders().first().name, QStringLiteral("Dock Folder 1"));
    EXPECT_TRUE(store->folders().first().items.isEmpty());
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_TRUE(store->lockedFolderIDs().isEmpty());
    EXPECT_EQ(QFileInfo::exists(libraryPath()), c.bytes.has_value());
    if (c.bytes) {
        EXPECT_EQ(readFile(libraryPath()), *c.bytes);
    }
    EXPECT_EQ(QDir(libraryDirectory()).entryList(QDir::Files).size(), c.bytes ? 1 : 0);

    const DockFolder added = store->addFolder();
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, store->folders());
    EXPECT_EQ(onDisk->folders.last(), added);

    const QStringList copies = QDir(libraryDirectory()).entryList({QStringLiteral("Orvane.json.unreadable-*")});
    if (c.unreadable) {
        ASSERT_EQ(copies.size(), 1);
        const QString copy = QDir(libraryDirectory()).filePath(copies.first());
        EXPECT_EQ(readFile(copy), *c.bytes);
        EXPECT_EQ(systemLog->lines.size(), 1);
        EXPECT_TRUE(store->errorMessage().contains(copy)) << qPrintable(store->errorMessage());
    } else {
        EXPECT_TRUE(copies.isEmpty());
        EXPECT_TRUE(systemLog->lines.isEmpty());
        EXPECT_TRUE(store->errorMessage().isEmpty());
    }
}

INSTANTIATE_TEST_SUITE_P(Library, UnusableLibrary, ::testing::ValuesIn(unusableLibraries),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(StoreTest, LoadsTheFoldersInFileOrderAndIgnoresTheStoredSelection)
{
    DockFolder first = makeFolder(QStringLiteral("Work"), {makeItem(QStringLiteral("Notes"), "file:///tmp/Notes")});
    first.gridColumns = 4;
    first.accentColorHex = QStringLiteral("#FF8800");
    const DockFolder second = makeFolder(QStringLiteral("Games"));
    seededBytes = foreignLibraryJson({first, second}, second.id);
    ASSERT_TRUE(writeFile(libraryPath(), seededBytes));

    auto store = makeStore();
    EXPECT_EQ(store->folders(), (QList<DockFolder>{first, second}));
    EXPECT_EQ(store->firstFolderID(), first.id);
    EXPECT_FALSE(librarySaved());
}

TEST_F(StoreTest, WritesTheFirstFolderAsSelectedAndLeavesLockedFoldersOut)
{
    const DockFolder a = makeFolder(QStringLiteral("A"));
    const DockFolder b = makeFolder(QStringLiteral("B"));
    seed({a, b});
    auto store = makeStore();

    store->setFolders({b, a});
    store->saveLibrary();
    auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, (QList<DockFolder>{b, a}));
    EXPECT_EQ(onDisk->selectedFolderID, b.id);

    // The selection is taken before locked folders are left out.
    store->setLockedFolderIDs({b.id});
    store->saveLibrary();
    onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, QList<DockFolder>{a});
    EXPECT_EQ(onDisk->selectedFolderID, b.id);
    EXPECT_EQ(store->folders(), (QList<DockFolder>{b, a}));
}

TEST_F(StoreTest, AnEmptyListIsWrittenWithOneSelectionIdPerStore)
{
    auto store = makeStore();
    store->setFolders({});
    store->saveLibrary();
    const auto first = libraryOnDisk();
    store->saveLibrary();
    const auto second = libraryOnDisk();
    ASSERT_TRUE(first && second);
    EXPECT_TRUE(first->folders.isEmpty());
    EXPECT_FALSE(first->selectedFolderID.isNull());
    EXPECT_EQ(first->selectedFolderID, second->selectedFolderID);

    store.reset();
    auto other = makeStore();
    other->setFolders({});
    other->saveLibrary();
    const auto third = libraryOnDisk();
    ASSERT_TRUE(third);
    EXPECT_NE(third->selectedFolderID, first->selectedFolderID);
}

// The burst lasts longer than the delay, so a delay that is not restarted by each event loads twice.
TEST_F(StoreTest, ABurstOfDirectoryEventsLoadsOnce)
{
    seed({makeFolder(QStringLiteral("Before"))});
    auto store = makeStore();
    auto loads = countLoads(*store);

    const DockFolder after = makeFolder(QStringLiteral("After"));
    QElapsedTimer clock;
    clock.start();
    qint64 longestGap = 0;
    qint64 last = 0;
    for (int i = 0; i < 9; ++i) {
        ASSERT_TRUE(writeFile(QDir(libraryDirectory()).filePath(QStringLiteral("note-%1").arg(i)), "x"));
        QTest::qWait(25);
        longestGap = std::max(longestGap, clock.elapsed() - last);
        last = clock.elapsed();
    }
    QSaveFile replacement(libraryPath());
    ASSERT_TRUE(replacement.open(QIODevice::WriteOnly));
    replacement.write(foreignLibraryJson({after}, after.id));
    ASSERT_TRUE(replacement.commit());
    longestGap = std::max(longestGap, clock.elapsed() - last);

    ASSERT_TRUE(waitUntil([&] { return store->folders() == QList<DockFolder>{after}; }));
    QTest::qWait(500);
    if (longestGap >= 150)
        GTEST_SKIP() << "the machine was too slow to make a burst (gap of " << longestGap << " ms)";
    EXPECT_EQ(*loads, 1);
}

TEST_F(StoreTest, ASaveDuringALoadWritesNothing)
{
    auto store = makeStore();
    auto loads = countLoads(*store);
    int attempts = 0;
    QObject::connect(store.get(), &CompanionStore::foldersChanged, store.get(), [&] {
        if (store->isReloading()) {
            ++attempts;
            store->saveLibrary();
        }
    });

    const DockFolder outside = makeFolder(QStringLiteral("Outside"));
    const QByteArray written = foreignLibraryJson({outside}, outside.id);
    ASSERT_TRUE(writeFile(libraryPath(), written));
    ASSERT_TRUE(waitUntil([&] { return *loads == 1; }));
    EXPECT_EQ(attempts, 1);
    EXPECT_EQ(store->folders(), QList<DockFolder>{outside});
    EXPECT_EQ(readFile(libraryPath()), written);
    EXPECT_TRUE(store->errorMessage().isEmpty());
}

TEST_F(StoreTest, AWriteFailureSaysTheChangeIsNotSavedAndKeepsIt)
{
    // Root can write anywhere, so a regular file stands where the library directory belongs.
    ASSERT_TRUE(writeFile(libraryDirectory(), "not a directory"));
    auto store = makeStore();
    EXPECT_TRUE(store->errorMessage().isEmpty());

    const DockFolder added = store->addFolder();
    waitForSaves();
    EXPECT_EQ(store->errorMessage(),
              QStringLiteral("The library folder “%1” could not be created, so your change is not saved. %2")
                  .arg(libraryDirectory(), QString::fromLocal8Bit(std::strerror(ENOTDIR))));
    EXPECT_TRUE(store->hasError());
    ASSERT_EQ(store->folders().size(), 2);
    EXPECT_EQ(store->folders().last(), added);
    EXPECT_EQ(readFile(libraryDirectory()), QByteArray("not a directory"));
}

// Guards against a save discarding folders of a file this program could not read.
TEST_F(StoreTest, AnUnreadableFileIsKeptBesideItUntilALoadSucceeds)
{
    const QByteArray unreadable = R"({"folders":[{"id":"not-a-uuid"}],"selectedFolderID":"x","future":1})";
    ASSERT_TRUE(writeFile(libraryPath(), unreadable));
    const QString copyName = libraryPath() + QStringLiteral(".unreadable-20261218T101500Z");
    ASSERT_TRUE(writeFile(copyName, "an earlier copy"));
    auto store = makeStore();
    auto loads = countLoads(*store);

    // A second failed load keeps the protection.
    store->loadLibrary();
    EXPECT_EQ(*loads, 1);
    EXPECT_EQ(readFile(libraryPath()), unreadable);
    EXPECT_TRUE(systemLog->lines.isEmpty());

    store->renameFolder(store->folders().first().id, QStringLiteral("Mine"));
    waitForSaves();
    // The user hears once where the file went.
    EXPECT_TRUE(store->errorMessage().contains(copyName + QStringLiteral("-2"))) << qPrintable(store->errorMessage());
    store->setHasError(false);
    EXPECT_EQ(readFile(copyName), QByteArray("an earlier copy"));
    EXPECT_EQ(readFile(copyName + QStringLiteral("-2")), unreadable);
    ASSERT_EQ(systemLog->lines.size(), 1);
    EXPECT_TRUE(systemLog->lines.first().contains(copyName + QStringLiteral("-2")));
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, store->folders());

    // The file is the store's own now; from then on saves make no copies.
    store->addFolder();
    EXPECT_EQ(QDir(libraryDirectory()).entryList({QStringLiteral("Orvane.json.unreadable-*")}).size(), 2);
    EXPECT_EQ(systemLog->lines.size(), 1);
    EXPECT_TRUE(store->errorMessage().isEmpty());
}

// Regression: a folder under the App Store id in the file was shown as one of ours, could be edited and
// built as a Dock app, and a save dropped it from the host's file.
TEST_F(StoreTest, TheAppStoreFolderInTheFileStaysTheHostsAndIsWrittenBackUnchanged)
{
    DockFolder reserved =
        makeFolder(QStringLiteral("Orvane"), {makeItem(QStringLiteral("Notes"), "file:///tmp/Notes")});
    reserved.id = appStoreFolderID();
    const DockFolder mine = makeFolder(QStringLiteral("Mine"));
    const DockFolder other = makeFolder(QStringLiteral("Other"));
    seed({mine, reserved, other});
    // A Dock app under that id, made elsewhere, is neither reported as ours nor cleaned up as an orphan.
    const QString bundle = home.filePath(QStringLiteral("Applications/Orvane/Orvane Folder.app"));
    ASSERT_TRUE(writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                          R"(<?xml version="1.0" encoding="UTF-8"?><plist version="1.0"><dict>)"
                          R"(<key>DockFolderID</key><string>C5000000-C5C5-C5C5-C5C5-C5C5C5C5C5C5</string>)"
                          R"(</dict></plist>)"));
    auto store = makeStore();
    EXPECT_EQ(store->folders(), (QList<DockFolder>{mine, other}));
    EXPECT_EQ(store->dockAppURLs(reserved.id), QStringList{bundle});

    store->renameFolder(reserved.id, QStringLiteral("Renamed"));
    store->addItems({QUrl(QStringLiteral("file:///tmp/new"))}, reserved.id);
    store->deleteFolder(reserved);
    store->showInDock(reserved);
    runStartedTasks();
    EXPECT_FALSE(librarySaved());
    // An install would have failed for want of a host application.
    EXPECT_TRUE(store->errorMessage().isEmpty());
    EXPECT_FALSE(store->isDockAppInstalled(reserved));

    store->renameFolder(other.id, QStringLiteral("Other renamed"));
    DockFolder renamed = other;
    renamed.name = QStringLiteral("Other renamed");
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, (QList<DockFolder>{mine, reserved, renamed}));
    store->loadLibrary();
    EXPECT_EQ(store->folders(), (QList<DockFolder>{mine, renamed}));
    EXPECT_TRUE(QFileInfo::exists(bundle));
}

struct EditAfterHostWriteCase
{
    const char* label;
    // Makes the user's change to folders A and B (as the file held them before the host wrote).
    std::function<void(CompanionStore&, const DockFolder& a, const DockFolder& b)> edit;
    // Folders A, B as the host left them and the host's new folder, as they must end up.
    std::function<QList<DockFolder>(DockFolder a, DockFolder b, const DockFolder& added)> expected;
};

const EditAfterHostWriteCase editsAfterHostWrite[] = {
    {"Rename", [](CompanionStore& s, const DockFolder&, const DockFolder& b) { s.renameFolder(b.id, "B renamed"); },
     [](DockFolder a, DockFolder b, const DockFolder& added) {
         b.name = QStringLiteral("B renamed");
         return QList<DockFolder>{a, b, added};
     }},
    // The sidebar moves folders itself and then saves.
    {"SidebarMove",
     [](CompanionStore& s, const DockFolder& a, const DockFolder& b) {
         s.setFolders({b, a});
         s.saveLibrary();
     },
     [](DockFolder a, DockFolder b, const DockFolder& added) {
         return QList<DockFolder>{b, a, added};
     }},
};

void PrintTo(const EditAfterHostWriteCase& c, std::ostream* os)
{
    *os << c.label;
}

class EditAfterHostWrite : public StoreTest, public ::testing::WithParamInterface<EditAfterHostWriteCase>
{};

// Regression: an edit within the reload delay after the host's write saved the store's stale folders over it.
TEST_P(EditAfterHostWrite, KeepsTheHostsChangeAndTheUsers)
{
    const DockFolder a = makeFolder(QStringLiteral("A"));
    const DockFolder b = makeFolder(QStringLiteral("B"));
    seed({a, b});
    auto store = makeStore();

    DockFolder hostsA = a;
    hostsA.items.append(makeItem(QStringLiteral("From the host"), "file:///tmp/host"));
    const DockFolder added = makeFolder(QStringLiteral("Added by the host"));
    QSaveFile hostWrite(libraryPath());
    ASSERT_TRUE(hostWrite.open(QIODevice::WriteOnly));
    hostWrite.write(foreignLibraryJson({hostsA, b, added}, a.id));
    ASSERT_TRUE(hostWrite.commit());
    QTest::qWait(50);

    GetParam().edit(*store, a, b);
    waitForSaves();
    const QList<DockFolder> expected = GetParam().expected(hostsA, b, added);
    EXPECT_EQ(store->folders(), expected);
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, expected);
    EXPECT_TRUE(store->errorMessage().isEmpty());
}

INSTANTIATE_TEST_SUITE_P(Edits, EditAfterHostWrite, ::testing::ValuesIn(editsAfterHostWrite),
                         [](const auto& info) { return std::string(info.param.label); });

std::int64_t changeTimeOf(const QString& path)
{
    const auto status = FileStatus::ofPath(path);
    return status ? FileStatus::nanoseconds(FileStatus::changeTime(*status)) : -1;
}

class InPlaceRewrite : public StoreTest, public ::testing::WithParamInterface<bool>
{};

// Guards the shortcut of telling the file by its identity: a host rewrite in place that keeps the inode,
// the size and the modification time (directly or through a link) must still be noticed before an edit.
TEST_P(InPlaceRewrite, IsNoticedBeforeTheNextEdit)
{
    const bool throughLink = GetParam();
    DockFolder a = makeFolder(QStringLiteral("A"));
    DockFolder b = makeFolder(QStringLiteral("B"));
    const QByteArray bytes = foreignLibraryJson({a, b}, a.id);
    const QString file = throughLink ? home.filePath(QStringLiteral("elsewhere/Orvane.json")) : libraryPath();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(file).absolutePath()) && QDir().mkpath(libraryDirectory()));
    ASSERT_TRUE(writeFile(file, bytes));
    if (throughLink) {
        ASSERT_TRUE(QFile::link(file, libraryPath()));
    }
    auto store = makeStore();
    ASSERT_EQ(store->folders(), (QList<DockFolder>{a, b}));

    // Where the kernel keeps coarse times, the rewrite must fall after the clock has moved on.
    const QString probe = home.filePath(QStringLiteral("probe"));
    ASSERT_TRUE(waitUntil([&] { return writeFile(probe, "x") && changeTimeOf(probe) > changeTimeOf(file); }));
    struct stat before
    {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &before), 0);
    a.name = QStringLiteral("Z");
    const QByteArray rewritten = foreignLibraryJson({a, b}, a.id);
    ASSERT_EQ(rewritten.size(), bytes.size());
    {
        QFile inPlace(file);
        ASSERT_TRUE(inPlace.open(QIODevice::WriteOnly | QIODevice::ExistingOnly));
        ASSERT_EQ(inPlace.write(rewritten), rewritten.size());
    }
    const timespec times[2] = {FileStatus::accessTime(before), FileStatus::modificationTime(before)};
    ASSERT_EQ(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
    struct stat after
    {};
    ASSERT_EQ(::stat(QFile::encodeName(file).constData(), &after), 0);
    ASSERT_EQ(after.st_ino, before.st_ino);
    ASSERT_EQ(FileStatus::modificationTime(after).tv_nsec, FileStatus::modificationTime(before).tv_nsec);

    store->renameFolder(b.id, QStringLiteral("B renamed"));
    waitForSaves();
    b.name = QStringLiteral("B renamed");
    EXPECT_EQ(store->folders(), (QList<DockFolder>{a, b}));
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, (QList<DockFolder>{a, b}));
}

INSTANTIATE_TEST_SUITE_P(Files, InPlaceRewrite, ::testing::Bool(),
                         [](const auto& info) { return info.param ? "ThroughALink" : "PlainFile"; });

// Pins the reload delay between 150 and 300 ms. The 150 ms timer starts before the directory event can
// arrive, the 300 ms one when it arrives; timers fire in the order of their deadlines, so a slow machine
// shifts all three together and only a change of the delay changes the order.
TEST_F(StoreTest, TheReloadComesAbout180MillisecondsAfterTheLastEvent)
{
    auto store = makeStore();
    QFileSystemWatcher watcher({libraryDirectory()});
    QStringList order;
    QTimer earliest;
    QTimer latest;
    for (auto [timer, interval, label] : {std::tuple(&earliest, 150, "150 ms"), std::tuple(&latest, 300, "300 ms")}) {
        timer->setSingleShot(true);
        timer->setTimerType(Qt::PreciseTimer);
        timer->setInterval(interval);
        QObject::connect(timer, &QTimer::timeout, timer, [&order, label] { order << QString::fromLatin1(label); });
    }
    bool eventArrived = false;
    QObject::connect(&watcher, &QFileSystemWatcher::directoryChanged, &latest, [&] {
        if (!std::exchange(eventArrived, true))
            latest.start();
    });
    QObject::connect(store.get(), &CompanionStore::foldersChanged, store.get(), [&] {
        if (store->isReloading())
            order << QStringLiteral("load");
    });

    const DockFolder outside = makeFolder(QStringLiteral("Outside"));
    ASSERT_TRUE(writeFile(libraryPath(), foreignLibraryJson({outside}, outside.id)));
    earliest.start();
    ASSERT_TRUE(waitUntil([&] { return order.size() >= 3; }));
    EXPECT_EQ(order, (QStringList{"150 ms", "load", "300 ms"}));
}

// Regression: a link that leads nowhere counted as no library, so the first save went ahead as if the
// host had never written one. The save writes through the link (as to any linked library), which fails
// while the link's directory is gone, and works once it is back.
TEST_F(StoreTest, ALinkToNothingIsNotAMissingLibrary)
{
    const QString target = home.filePath(QStringLiteral("unmounted/Orvane.json"));
    QDir().mkpath(libraryDirectory());
    ASSERT_TRUE(QFile::link(target, libraryPath()));
    auto store = makeStore();
    ASSERT_EQ(store->folders().size(), 1);

    store->addFolder();
    waitForSaves();
    const QStringList copies =
        QDir(libraryDirectory()).entryList({QStringLiteral("Orvane.json.unreadable-*")}, QDir::Files | QDir::System);
    ASSERT_EQ(copies.size(), 1);
    const QString copy = QDir(libraryDirectory()).filePath(copies.first());
    EXPECT_EQ(QFileInfo(copy).symLinkTarget(), target);
    EXPECT_TRUE(store->errorMessage().contains(QStringLiteral("could not be written, so your change is not saved")))
        << qPrintable(store->errorMessage());
    EXPECT_TRUE(store->errorMessage().contains(copy)) << qPrintable(store->errorMessage());
    EXPECT_FALSE(QFileInfo::exists(target));

    store->setHasError(false);
    QDir().mkpath(QFileInfo(target).absolutePath());
    store->addFolder();
    waitForSaves();
    EXPECT_TRUE(store->errorMessage().isEmpty()) << qPrintable(store->errorMessage());
    EXPECT_EQ(QFileInfo(libraryPath()).symLinkTarget(), target);
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, store->folders());
}
