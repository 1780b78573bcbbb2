#pragma once

#include "model/DockFolder.h"
#include "model/LibraryCodec.h"
#include "model/Uuid.h"
#include "platform/CompanionEnvironment.h"
#include "store/CompanionStore.h"
#include "support/RecordingSystemLog.h"
#include "support/TempHome.h"
#include "support/TestEnvironment.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

#include <gtest/gtest.h>
#include <memory>
#include <ostream>

inline void PrintTo(const DockFolder& folder, std::ostream* os)
{
    *os << "DockFolder(" << qPrintable(uuidText(folder.id)) << ", \"" << qPrintable(folder.name) << "\", "
        << folder.items.size() << " items)";
}

// The library file in the layout of another writer (indented, slashes unescaped), so that any save
// by the store shows up as a change of the bytes.
inline QByteArray foreignLibraryJson(const QList<DockFolder>& folders, const QUuid& selectedFolderID)
{
    QJsonArray folderArray;
    for (const DockFolder& folder : folders) {
        QJsonArray items;
        for (const DockFolderItem& item : folder.items) {
            items.append(QJsonObject{{"id", uuidText(item.id)},
                                     {"name", item.name},
                                     {"url", item.url.toString(QUrl::FullyEncoded)},
                                     {"kind", kindText(item.kind)}});
        }
        QJsonObject object{{"id", uuidText(folder.id)}, {"name", folder.name}, {"items", items}};
        if (folder.accentColorHex)
            object["accentColorHex"] = *folder.accentColorHex;
        if (folder.iconSymbol)
            object["iconSymbol"] = *folder.iconSymbol;
        if (folder.customIconData)
            object["customIconData"] = QString::fromLatin1(folder.customIconData->toBase64());
        if (folder.gridColumns)
            object["gridColumns"] = static_cast<qint64>(*folder.gridColumns);
        folderArray.append(object);
    }
    const QJsonObject library{{"folders", folderArray}, {"selectedFolderID", uuidText(selectedFolderID)}};
    return QJsonDocument(library).toJson(QJsonDocument::Indented);
}

inline DockFolderItem makeItem(const QString& name, const QString& url,
                               DockFolderItem::Kind kind = DockFolderItem::Kind::File)
{
    DockFolderItem item;
    item.id = QUuid::createUuid();
    item.name = name;
    item.url = QUrl(url);
    item.kind = kind;
    return item;
}

inline DockFolder makeFolder(const QString& name, QList<DockFolderItem> items = {})
{
    DockFolder folder;
    folder.id = QUuid::createUuid();
    folder.name = name;
    folder.items = std::move(items);
    return folder;
}

// A temporary home with the store's library in it. Public, for the tables of cases that act on it.
class StoreTest : public ::testing::Test
{
public:
    QString libraryPath() const { return home.filePath(QStringLiteral(".local/share/Orvane/Orvane.json")); }
    QString libraryDirectory() const { return home.filePath(QStringLiteral(".local/share/Orvane")); }

    // Writes the folders in another writer's layout and remembers the bytes.
    void seed(const QList<DockFolder>& folders)
    {
        seededBytes = foreignLibraryJson(folders, folders.isEmpty() ? QUuid::createUuid() : folders.first().id);
        ASSERT_TRUE(writeFile(libraryPath(), seededBytes));
    }
    // Both look at the file once the stores made here have written what they were asked to.
    bool librarySaved() const
    {
        waitForSaves();
        return readFile(libraryPath()) != seededBytes;
    }
    std::optional<DockFolderLibrary> libraryOnDisk() const
    {
        waitForSaves();
        return decodeLibrary(readFile(libraryPath()));
    }
    void waitForSaves() const
    {
        for (const QPointer<CompanionStore>& store : stores) {
            if (store)
                store->waitForSaved();
        }
    }

    CompanionEnvironment environment() const
    {
        CompanionEnvironment environment = testEnvironment();
        environment.systemLog = systemLog;
        environment.now = [] { return QDateTime(QDate(2026, 12, 18), QTime(10, 15, 0), Qt::UTC); };
        return environment;
    }
    std::unique_ptr<CompanionStore> makeStore() const
    {
        auto store = std::make_unique<CompanionStore>(environment());
        stores.append(store.get());
        return store;
    }

    TempHome home;
    std::shared_ptr<RecordingSystemLog> systemLog = std::make_shared<RecordingSystemLog>();
    QByteArray seededBytes;
    mutable QList<QPointer<CompanionStore>> stores;
};

// Counts the store's loads of the library: each load assigns folders while isReloading is set.
inline std::shared_ptr<int> countLoads(CompanionStore& store)
{
    auto loads = std::make_shared<int>(0);
    QObject::connect(&store, &CompanionStore::foldersChanged, &store, [&store, loads] {
        if (store.isReloading())
            ++*loads;
    });
    return loads;
}

// Lets the tasks that store operations started run their first steps: each task begins on a later turn of
// the event loop (a zero timer, and zero timers fire in the order they were started), and one that fails for
// want of a host application ends within that turn.
inline void runStartedTasks()
{
    for (int turn = 0; turn < 3; ++turn) {
        QTimer timer;
        timer.setSingleShot(true);
        bool fired = false;
        QObject::connect(&timer, &QTimer::timeout, &timer, [&fired] { fired = true; });
        timer.start(0);
        ASSERT_TRUE(waitUntil([&fired] { return fired; }));
    }
}
