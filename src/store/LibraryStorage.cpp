#include "model/LibraryCodec.h"
#include "platform/FilePaths.h"
#include "store/CompanionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSaveFile>

#include <algorithm>
#include <iterator>

namespace {

struct LibraryRead
{
    std::optional<DockFolderLibrary> library;
    // The file is there but could not be read or decoded.
    bool failed = false;
};

LibraryRead readLibraryFile(const QString& path)
{
    QFile file(path);
    if (!file.exists())
        return {};
    if (!file.open(QIODevice::ReadOnly))
        return {.library = std::nullopt, .failed = true};
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError)
        return {.library = std::nullopt, .failed = true};
    std::optional<DockFolderLibrary> library = decodeLibrary(bytes);
    if (!library)
        return {.library = std::nullopt, .failed = true};
    if (library->folders.isEmpty())
        return {};
    return {.library = std::move(library), .failed = false};
}

} // namespace

QString CompanionStore::libraryFileURL() const
{
    return QDir(m_environment.paths->applicationSupportDirectory()).filePath(QStringLiteral("Orvane/Orvane.json"));
}

QList<DockFolder> CompanionStore::foldersFromLibrary(const std::optional<DockFolderLibrary>& library)
{
    if (library && !library->folders.isEmpty())
        return library->folders;
    return {DockFolder::makeFolder(1)};
}

void CompanionStore::loadLibrary()
{
    m_isReloading = true;
    const auto [library, failed] = readLibraryFile(libraryFileURL());
    // Until a load succeeds, the file may hold folders this program cannot read; keep them safe.
    m_libraryUnreadable = failed;
    setLockedFolderIDs({});
    setFolders(foldersFromLibrary(library));
    // After a failed load the folders on screen are not the file's: their Dock apps must stay.
    if (!failed)
        m_dockApps.removeOrphanedDockApps(knownFolderIDs());
    rescanDockApps();
    m_isReloading = false;
}

void CompanionStore::saveLibrary()
{
    if (m_isReloading)
        return;

    const QString path = libraryFileURL();
    if (const std::optional<QString> error = createDirectories(QFileInfo(path).absolutePath())) {
        setErrorMessage(*error);
        return;
    }

    DockFolderLibrary library;
    library.selectedFolderID = m_folders.isEmpty() ? m_emptyLibrarySelectionID : m_folders.first().id;
    if (m_lockedFolderIDs.isEmpty()) {
        library.folders = m_folders;
    } else {
        std::ranges::copy_if(m_folders, std::back_inserter(library.folders),
                             [this](const DockFolder& folder) { return !isLocked(folder.id); });
    }
    const QByteArray json = encodeLibrary(library);

    if (m_libraryUnreadable && !preserveUnreadableLibrary())
        return;

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit())
        setErrorMessage(file.errorString());
}

bool CompanionStore::preserveUnreadableLibrary()
{
    const QString path = libraryFileURL();
    if (!QFileInfo::exists(path)) {
        m_libraryUnreadable = false;
        return true;
    }

    const QString base = path + QStringLiteral(".unreadable-") +
                         m_environment.now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString copyPath = base;
    for (int n = 2; QFileInfo::exists(copyPath); ++n)
        copyPath = base + u'-' + QString::number(n);

    QFile file(path);
    if (!file.copy(copyPath)) {
        setErrorMessage(file.errorString());
        return false;
    }
    m_libraryUnreadable = false;
    if (m_environment.systemLog) {
        m_environment.systemLog->write(QStringLiteral("Orvane Companion: the library file could not be read; "
                                                      "its contents were kept as '") +
                                       copyPath + QStringLiteral("' before it was replaced"));
    }
    return true;
}

void CompanionStore::makeLibraryWatcher(const QString& directory)
{
    QDir().mkpath(directory);
    auto* watcher = new QFileSystemWatcher(this);
    if (!watcher->addPath(directory)) {
        delete watcher;
        return;
    }
    // Any entry added, removed or renamed in the directory counts; which one is not looked at.
    connect(watcher, &QFileSystemWatcher::directoryChanged, this, &CompanionStore::scheduleReload);
    m_jsonWatcher = watcher;
}

void CompanionStore::scheduleReload()
{
    m_pendingReload.start();
}
