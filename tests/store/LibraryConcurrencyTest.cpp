// The library under two writers: the store's saves off its thread racing another program that rewrites
// the file, a process quit or killed while it saves, and files at the library's name that are not files.
#include "platform/FileStatus.h"
#include "StoreTesting.h"
#include "support/ExchangeInto.h"
#include "support/RenamesOnto.h"
#include "support/NonRegularFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRandomGenerator>
#include <QTest>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <functional>
#include <iostream>
#include <mutex>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

// What stat says of the name, or nothing for no file.
std::optional<FileStatus::Identity> identityAt(const QByteArray& path)
{
    struct stat status
    {};
    if (::lstat(path.constData(), &status) != 0)
        return std::nullopt;
    return FileStatus::identity(status);
}

// The host as a careful writer: it reads the file, adds its folder, and renames its new file into place
// only when the file is still the one it read. What remains is the moment between its last look and its
// rename, as for the store: it tells whether a write landed there, which it then overwrote. Runs on any
// thread.
bool hostAddFolder(const QString& path, const DockFolder& folder)
{
    const QByteArray encoded = QFile::encodeName(path);
    const QByteArray temporary = encoded + ".host";
    for (;;) {
        struct stat read
        {};
        const bool exists = ::lstat(encoded.constData(), &read) == 0;
        const std::optional<FileStatus::Identity> before = identityAt(encoded);
        QByteArray bytes;
        if (QFile file(path); file.open(QIODevice::ReadOnly))
            bytes = file.readAll();
        if (identityAt(encoded) != before)
            continue;
        DockFolderLibrary library = decodeLibrary(bytes).value_or(DockFolderLibrary{});
        library.folders.append(folder);
        library.selectedFolderID = library.folders.first().id;
        if (QFile file(QString::fromLocal8Bit(temporary));
            !file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(encodeLibrary(library)) < 0)
            continue;
        if (identityAt(encoded) != before)
            continue;
        // Exchanged rather than renamed, so that the file it replaced can be looked at afterwards.
        if (exchangeInto(temporary, encoded)) {
            // The rename changed the replaced file's change time, not its inode.
            struct stat replaced
            {};
            const bool overwroteAnother = exists && ::lstat(temporary.constData(), &replaced) == 0 &&
                                          (replaced.st_ino != read.st_ino || replaced.st_dev != read.st_dev);
            ::unlink(temporary.constData());
            return overwroteAnother;
        }
    }
}

// Adds a folder every few milliseconds on a thread of its own, until stopped.
class Host
{
public:
    explicit Host(QString path, std::chrono::milliseconds interval = std::chrono::milliseconds(3))
        : m_thread([this, path = std::move(path), interval] {
            for (int n = 0; !m_stop; ++n) {
                DockFolder folder = makeFolder(QStringLiteral("Host %1").arg(n));
                const bool overwrote = hostAddFolder(path, folder);
                {
                    const std::lock_guard lock(m_mutex);
                    m_written.append(folder.id);
                    m_overwrites += overwrote ? 1 : 0;
                }
                std::this_thread::sleep_for(interval);
            }
        })
    {}
    ~Host() { stop(); }
    void stop()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The folders whose write the host saw land.
    QList<QUuid> written()
    {
        const std::lock_guard lock(m_mutex);
        return m_written;
    }
    // The writes of others the host's renames replaced unseen.
    int overwrites()
    {
        const std::lock_guard lock(m_mutex);
        return m_overwrites;
    }

private:
    std::atomic<bool> m_stop{false};
    std::mutex m_mutex;
    QList<QUuid> m_written;
    int m_overwrites = 0;
    std::thread m_thread;
};

const DockFolder* folderWithID(const QList<DockFolder>& folders, const QUuid& id)
{
    const auto found = std::ranges::find(folders, id, &DockFolder::id);
    return found == folders.end() ? nullptr : &*found;
}

class LibraryConcurrencyTest : public StoreTest
{
protected:
    // Waits out the saves and the reload of what the host wrote after the last of them.
    void expectMemoryMatchesFile(CompanionStore& store)
    {
        store.waitForSaved();
        EXPECT_TRUE(waitUntil([&] {
            const auto onDisk = libraryOnDisk();
            return onDisk && onDisk->folders == store.folders();
        })) << "the folders in memory never became the file's";
    }
};

} // namespace

// The store renames and adds while the host adds a folder every few milliseconds. Each side loses only what
// the other overwrote in the moment between its last look and its rename: the store's changes a host rename
// landing there overwrote, the host's folders a store rename landing there overwrote. Both are counted; the
// window is microseconds wide against writes milliseconds apart.
TEST_F(LibraryConcurrencyTest, TwoWritersLoseOnlyWhatLandsInTheOthersLastMoment)
{
    seed({makeFolder(QStringLiteral("Start"))});
    auto store = makeStore();
    QHash<QUuid, QString> expected;
    Host host(libraryPath());

    QElapsedTimer clock;
    clock.start();
    for (int step = 0; clock.elapsed() < 2500; ++step) {
        // A folder the host's overwrite took from memory is no longer the store's to rename.
        QList<QUuid> present;
        for (const QUuid& id : expected.keys()) {
            if (folderWithID(store->folders(), id))
                present.append(id);
        }
        if (step % 3 == 0 || present.isEmpty()) {
            const DockFolder added = store->addFolder();
            ASSERT_TRUE(folderWithID(store->folders(), added.id)) << "the folder is shown at once";
            expected.insert(added.id, added.name);
        } else {
            const QUuid id = present[QRandomGenerator::global()->bounded(int(present.size()))];
            const QString name = QStringLiteral("Renamed %1").arg(step);
            store->renameFolder(id, name);
            const DockFolder* renamed = folderWithID(store->folders(), id);
            ASSERT_TRUE(renamed);
            ASSERT_EQ(renamed->name, name) << "the rename is shown at once";
            expected[id] = name;
        }
        QTest::qWait(2);
    }
    host.stop();
    expectMemoryMatchesFile(*store);

    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    const auto storeLost = std::ranges::count_if(expected.keys(), [&](const QUuid& id) {
        const DockFolder* folder = folderWithID(onDisk->folders, id);
        return !folder || folder->name != expected.value(id);
    });
    const QList<QUuid> hostFolders = host.written();
    const auto hostLost = std::ranges::count_if(
        hostFolders, [&](const QUuid& id) { return folderWithID(onDisk->folders, id) == nullptr; });
    std::cout << "host folders lost: " << hostLost << " of " << hostFolders.size()
              << "; store folders lost or renamed back: " << storeLost << " of " << expected.size()
              << "; store writes the host overwrote: " << host.overwrites() << std::endl;
    RecordProperty("hostFoldersLost", int(hostLost));
    RecordProperty("hostFoldersWritten", int(hostFolders.size()));
    RecordProperty("storeFoldersLost", int(storeLost));
    RecordProperty("storeFoldersWritten", int(expected.size()));
    RecordProperty("storeWritesOverwritten", host.overwrites());
    // The store's changes go only with a store write the host replaced unseen (one such write may hold a
    // few coalesced changes); the host's go only with a host write landing in the store's last moment.
    if (host.overwrites() == 0) {
        EXPECT_EQ(storeLost, 0);
    }
    EXPECT_LE(hostLost * 10, hostFolders.size());
    EXPECT_LE(storeLost * 10, expected.size());
}

namespace {

struct OutsideWriteCase
{
    const char* label;
    std::function<void(CompanionStore&, const DockFolder& alpha)> operation;
    // Whether the folders after the operation show it; Alpha by id, or nothing when it is gone.
    std::function<bool(const QList<DockFolder>&, const DockFolder* alpha)> done;
};

const QByteArray otherPng = QByteArray::fromHex("89504e470d0a1a0a0000000d4948445202");

const OutsideWriteCase outsideWriteCases[] = {
    {"AddFolder", [](CompanionStore& s, const DockFolder&) { s.addFolder(); },
     [](const QList<DockFolder>& folders, const DockFolder*) {
         return std::ranges::any_of(folders, [](const DockFolder& f) { return f.name.startsWith("Dock Folder"); });
     }},
    {"RemoveFolder", [](CompanionStore& s, const DockFolder& alpha) { s.deleteFolder(alpha); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha == nullptr; }},
    {"Rename", [](CompanionStore& s, const DockFolder& alpha) { s.renameFolder(alpha.id, QStringLiteral("Omega")); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->name == "Omega"; }},
    {"Colour",
     [](CompanionStore& s, const DockFolder& alpha) { s.setAccentColor(QStringLiteral("#112233"), alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->accentColorHex == "#112233"; }},
    {"Symbol", [](CompanionStore& s, const DockFolder& alpha) { s.setIconSymbol(QStringLiteral("star"), alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->iconSymbol == "star"; }},
    {"Image", [](CompanionStore& s, const DockFolder& alpha) { s.setCustomIcon(otherPng, alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->customIconData == otherPng; }},
    {"Columns", [](CompanionStore& s, const DockFolder& alpha) { s.setGridColumns(4, alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->gridColumns == 4; }},
    {"AddItems",
     [](CompanionStore& s, const DockFolder& alpha) { s.addItems({QUrl(QStringLiteral("file:///tmp/Z"))}, alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) {
         return alpha && alpha->items.size() == 4 && alpha->items.last().url == QUrl("file:///tmp/Z");
     }},
    {"RemoveItem", [](CompanionStore& s, const DockFolder& alpha) { s.removeItem(alpha.items[0].id, alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->items.size() == 2; }},
    {"MoveItem", [](CompanionStore& s, const DockFolder& alpha) { s.moveItem(alpha.items[0].id, 3, alpha.id); },
     [](const QList<DockFolder>&, const DockFolder* alpha) { return alpha && alpha->items[2].name == "A"; }},
    {"ReorderFolders",
     [](CompanionStore& s, const DockFolder& alpha) {
         QList<DockFolder> folders = s.folders();
         folders.move(folders.indexOf(*folderWithID(folders, alpha.id)), folders.size() - 1);
         s.setFolders(folders);
         s.saveLibrary();
     },
     [](const QList<DockFolder>& folders, const DockFolder* alpha) {
         // Alpha after Beta, in the places the two held.
         const auto beta = std::ranges::find_if(folders, [](const DockFolder& f) { return f.name.startsWith("Beta"); });
         return alpha && beta != folders.end() && folders.indexOf(*alpha) == folders.indexOf(*beta) + 1;
     }},
};

class OutsideWrite : public LibraryConcurrencyTest,
                     public ::testing::WithParamInterface<std::tuple<OutsideWriteCase, bool>>
{};

} // namespace

// Someone else writes the file right before an operation, with or without a save of the store under way
// at that moment: both that write and the operation end up in the file and on screen.
TEST_P(OutsideWrite, KeepsTheOutsideChangeAndTheOperation)
{
    const auto& [c, savePending] = GetParam();
    DockFolder alpha = makeFolder(QStringLiteral("Alpha"));
    for (const char* name : {"A", "B", "C"})
        alpha.items.append(makeItem(QString::fromLatin1(name), QStringLiteral("file:///tmp/%1").arg(name)));
    const DockFolder beta = makeFolder(QStringLiteral("Beta"));
    seed({alpha, beta});
    auto store = makeStore();

    if (savePending) {
        store->renameFolder(beta.id, QStringLiteral("Beta 2"));
        // The save starts on the next turn and runs on its own thread meanwhile.
        QCoreApplication::processEvents();
    }
    const DockFolder hostFolder = makeFolder(QStringLiteral("From the host"));
    hostAddFolder(libraryPath(), hostFolder);
    c.operation(*store, alpha);
    expectMemoryMatchesFile(*store);

    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_TRUE(folderWithID(onDisk->folders, hostFolder.id)) << "the host's folder is lost";
    EXPECT_TRUE(c.done(onDisk->folders, folderWithID(onDisk->folders, alpha.id))) << "the operation is lost";
    if (savePending) {
        const DockFolder* savedBeta = folderWithID(onDisk->folders, beta.id);
        ASSERT_TRUE(savedBeta);
        EXPECT_EQ(savedBeta->name, QStringLiteral("Beta 2"));
    }
    EXPECT_EQ(store->unsavedEditCount(), 0);
}

INSTANTIATE_TEST_SUITE_P(Library, OutsideWrite,
                         ::testing::Combine(::testing::ValuesIn(outsideWriteCases), ::testing::Bool()),
                         [](const auto& info) {
                             return std::string(std::get<0>(info.param).label) +
                                    (std::get<1>(info.param) ? "WhileSaving" : "");
                         });

// Edits in one burst are one write, holding them all; the window shows each edit before any write.
TEST_F(LibraryConcurrencyTest, BurstOfEditsIsOneWrite)
{
    const DockFolder alpha = makeFolder(QStringLiteral("Alpha"));
    seed({alpha});
    auto store = makeStore();
    RenamesOnto renames(libraryPath());

    QList<DockFolder> added;
    for (int i = 0; i < 10; ++i)
        added.append(store->addFolder());
    for (int i = 0; i < 10; ++i)
        store->renameFolder(added[i].id, QStringLiteral("Burst %1").arg(i));
    store->setAccentColor(QStringLiteral("#445566"), alpha.id);
    EXPECT_EQ(store->folders().size(), 11);
    EXPECT_EQ(store->unsavedEditCount(), 21);
    store->waitForSaved();

    EXPECT_EQ(renames.count(), 1);
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    EXPECT_EQ(onDisk->folders, store->folders());
    EXPECT_EQ(onDisk->folders.last().name, QStringLiteral("Burst 9"));
    EXPECT_EQ(onDisk->folders.first().accentColorHex, QStringLiteral("#445566"));
}

// A program that quits right after a burst of edits finishes their save before it ends.
TEST_F(LibraryConcurrencyTest, QuitDuringAPendingSaveLosesNothing)
{
    QProcess saver;
    saver.start(QStringLiteral(OVC_LIBRARY_SAVER), {QStringLiteral("quit"), QStringLiteral("200")});
    ASSERT_TRUE(saver.waitForFinished(60000));
    ASSERT_EQ(saver.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(saver.exitCode(), 0) << saver.readAllStandardError().constData();

    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    // The default folder and the 200 added, each under its new name.
    ASSERT_EQ(onDisk->folders.size(), 201);
    for (int i = 0; i < 200; ++i)
        EXPECT_EQ(onDisk->folders[i + 1].name, QStringLiteral("Saved %1").arg(i));
}

// kill -9 at any moment of the saves, while the host writes too, leaves a whole library and no temporary
// file: the old file or the new one.
TEST_F(LibraryConcurrencyTest, KillDuringSavesWhileTheHostWritesLeavesAWholeFile)
{
    seed({makeFolder(QStringLiteral("Start"))});
    Host host(libraryPath(), std::chrono::milliseconds(5));
    for (int round = 0; round < 30; ++round) {
        QProcess saver;
        saver.start(QStringLiteral(OVC_LIBRARY_SAVER), {QStringLiteral("forever")});
        ASSERT_TRUE(saver.waitForReadyRead(30000)) << saver.readAllStandardError().constData();
        QTest::qWait(20 + QRandomGenerator::global()->bounded(150));
        ::kill(pid_t(saver.processId()), SIGKILL);
        ASSERT_TRUE(saver.waitForFinished(10000));

        const QByteArray bytes = readFile(libraryPath());
        ASSERT_TRUE(decodeLibrary(bytes)) << "round " << round << ": not a library: " << bytes.left(200).constData();
    }
    host.stop();
    QStringList leftovers = QDir(libraryDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    leftovers.removeAll(QStringLiteral("Orvane.json"));
    EXPECT_TRUE(leftovers.isEmpty()) << qPrintable(leftovers.join(u' '));
}

namespace {

class SpecialLibraryFile : public LibraryConcurrencyTest, public ::testing::WithParamInterface<SpecialFile>
{};

} // namespace

// Whatever stands at the library's name instead of a file, the store starts at once with its default
// folder, as for an unreadable file, and the first edit keeps that entry aside before saving in its place.
TEST_P(SpecialLibraryFile, IsUnreadableAndNeverBlocks)
{
    ASSERT_TRUE(makeSpecialFile(GetParam(), libraryPath()));
    const HangGuard guard("the store read a special library file");
    auto store = makeStore();
    ASSERT_EQ(store->folders().size(), 1);
    EXPECT_EQ(store->folders().first().name, QStringLiteral("Dock Folder 1"));
    EXPECT_TRUE(store->errorMessage().isEmpty());

    store->renameFolder(store->folders().first().id, QStringLiteral("Mine"));
    store->waitForSaved();
    if (GetParam() == SpecialFile::Directory) {
        // A directory can be neither kept aside by a second name nor replaced: the change is not saved.
        EXPECT_FALSE(store->errorMessage().isEmpty());
        EXPECT_EQ(store->folders().first().name, QStringLiteral("Mine"));
        return;
    }
    const auto onDisk = libraryOnDisk();
    ASSERT_TRUE(onDisk);
    ASSERT_EQ(onDisk->folders.size(), 1);
    EXPECT_EQ(onDisk->folders.first().name, QStringLiteral("Mine"));
    EXPECT_EQ(QDir(libraryDirectory())
                  .entryList({QStringLiteral("Orvane.json.unreadable-*")}, QDir::AllEntries | QDir::System)
                  .size(),
              1);
    // A later load reads the kept entry for folder ids without blocking on it either.
    store->loadLibrary();
    EXPECT_EQ(store->folders().first().name, QStringLiteral("Mine"));
}

INSTANTIATE_TEST_SUITE_P(Library, SpecialLibraryFile, ::testing::ValuesIn(allSpecialFiles),
                         [](const auto& info) { return std::string(specialFileName(info.param)); });

// In an empty home the default folder is in memory only: showing it in the Dock writes it first, so the
// host finds the folder its Dock app opens.
TEST_F(LibraryConcurrencyTest, ShowInDockWritesTheDefaultFolderFirst)
{
    auto store = makeStore();
    const DockFolder folder = store->folders().first();
    ASSERT_FALSE(QFile::exists(libraryPath()));
    store->showInDock(folder);
    const auto onDisk = libraryOnDisk();
    EXPECT_TRUE(onDisk);
    if (onDisk) {
        EXPECT_EQ(onDisk->folders, (QList<DockFolder>{folder}));
    }
    // The install runs to its end (it fails here, with no host), so that nothing of it outlives the store.
    EXPECT_TRUE(waitUntil([&] { return !store->isDockAppBusy(folder.id); }));
}
