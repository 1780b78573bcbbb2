#pragma once

#include "model/DockFolder.h"

#include <QList>
#include <QString>

#include <optional>

// Folders carried to and from a file of the user's choosing, in the library file's own format, so that an
// exported file can also stand in as a library.
namespace FolderExchange {

// Writes the folders as a whole library, atomically, the first of them selected. Nothing on success, else
// why the file was not written, for the user.
[[nodiscard]] std::optional<QString> writeFolders(const QString& path, const QList<DockFolder>& folders);

struct ReadOutcome
{
    QList<DockFolder> folders;
    // Why the file gives no folders, for the user; empty when folders hold its folders.
    QString message;
};
// Reads a library file that others may have put in place (through the safe reader, with the library's
// cap). A file that cannot be read, is not a library or holds no folders gives none, with the reason.
[[nodiscard]] ReadOutcome readFolders(const QString& path);

} // namespace FolderExchange
