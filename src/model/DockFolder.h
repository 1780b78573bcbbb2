#pragma once

#include "model/ItemURL.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <cstdint>
#include <optional>
#include <string_view>

struct DockFolderItem
{
    enum class Kind { Application, Folder, File };

    QUuid id{};
    QString name{};
    ItemURL url{};
    std::optional<QByteArray> bookmarkData{};
    Kind kind = Kind::File;

    bool operator==(const DockFolderItem&) const = default;

    // A new item for a dropped or picked location: name from the last path component without its
    // extension, kind from the extension and the file system, and the security-scoped bookmark the
    // platform granted for it, if any. A desktop entry (".desktop") is an application, like a bundle.
    static DockFolderItem fromURL(const QUrl& url, std::optional<QByteArray> bookmarkData = std::nullopt);
    // The same with the name the application gives itself (a desktop entry's Name), which its file name
    // need not tell.
    static DockFolderItem fromURL(const QUrl& url, const QString& name,
                                  std::optional<QByteArray> bookmarkData = std::nullopt);
};

struct DockFolder
{
    QUuid id{};
    QString name{};
    QList<DockFolderItem> items{};
    std::optional<QString> accentColorHex{};
    std::optional<QString> iconSymbol{};
    std::optional<QByteArray> customIconData{};
    std::optional<std::int64_t> gridColumns{};

    bool operator==(const DockFolder&) const = default;

    // A new empty folder named from "Dock Folder %1" with the given number.
    static DockFolder makeFolder(std::int64_t number);
};

struct DockFolderLibrary
{
    QList<DockFolder> folders{};
    QUuid selectedFolderID{};

    bool operator==(const DockFolderLibrary&) const = default;
};

// The item kinds' names in the library file ("application", "folder", "file").
std::string_view kindName(DockFolderItem::Kind kind);
std::optional<DockFolderItem::Kind> kindFromName(std::string_view name);
QString kindText(DockFolderItem::Kind kind);
std::optional<DockFolderItem::Kind> kindFromText(QStringView text);
