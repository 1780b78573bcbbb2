/*
 * Exports folders as one encoded library document and reads such a document back through the
 * size-capped reader. Both directions turn a failure into text for the user, and neither changes
 * any state kept in memory.
 */
#include "store/FolderExchange.h"

#include "base/Localized.h"
#include "base/SafeFileRead.h"
#include "model/LibraryCodec.h"

#include <QSaveFile>
#include <QUuid>

namespace FolderExchange {

std::optional<QString> writeFolders(const QString& path, const QList<DockFolder>& folders)
{
    // first() needs a non-empty list, so an empty export gets a fresh id that matches no folder.
    DockFolderLibrary library{.folders = folders,
                              .selectedFolderID = folders.isEmpty() ? QUuid::createUuid() : folders.first().id};
    const QByteArray json = encodeLibrary(library);
    QSaveFile file(path);
    // The steps stop at the first failure, and a short write counts as one. Until commit()
    // succeeds, the file already at path stays as it was.
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        return Localized::tr("The folders could not be exported to “%1”. %2").arg(path, file.errorString());
    return std::nullopt;
}

ReadOutcome readFolders(const QString& path)
{
    const SafeFileRead file = readFileSafely(path, SafeFile::libraryFileLimit);
    if (!file.succeeded())
        return {.folders = {},
                .message = Localized::tr("“%1” could not be imported, so nothing was added. %2")
                               .arg(path, safeFileErrorText(*file.error))};
    std::optional<DockFolderLibrary> library = decodeLibrary(file.bytes);
    if (!library)
        return {.folders = {},
                .message = Localized::tr("“%1” could not be imported, so nothing was added. It is not a library "
                                         "of Dock folders.")
                               .arg(path)};
    // An empty library decodes well but still gets a message, so message is empty only when
    // folders has entries.
    if (library->folders.isEmpty())
        return {.folders = {}, .message = Localized::tr("“%1” holds no Dock folders to import.").arg(path)};
    return {.folders = std::move(library->folders), .message = {}};
}

} // namespace FolderExchange
