#include "base/FilePaths.h"
#include "base/Localized.h"
#include "dockapps/DockAppEngine.h"
#include "model/AppStoreFolder.h"
#include "model/LibraryCodec.h"
#include "model/Uuid.h"
#include "platform/CompanionEnvironment.h"
#include "store/CompanionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <iterator>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace {

const QString unreadableCopyPrefix = QStringLiteral("Orvane.json.unreadable-");

// Nothing but ENOENT, also for a dangling link (which lstat still sees).
bool entryExists(const QString& path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 || errno != ENOENT;
}

// Whether something stands under this name; a name that cannot be looked at counts as free, and then
// keeping the file there fails instead.
bool nameTaken(const QString& path)
{
    struct stat status
    {};
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0;
}

FileIdentity identityOf(const struct stat& status)
{
    return {.device = std::uint64_t(status.st_dev),
            .inode = std::uint64_t(status.st_ino),
            .size = std::int64_t(status.st_size),
            .modified = status.st_mtim.tv_sec * 1'000'000'000LL + status.st_mtim.tv_nsec,
            .changed = status.st_ctim.tv_sec * 1'000'000'000LL + status.st_ctim.tv_nsec};
}

// Everything the file holds, into the memory `buffer` has where it is large enough; a file that grows
// while it is read is read to its end.
bool readWhole(int descriptor, std::int64_t expectedSize, QByteArray& buffer)
{
    // One byte more than expected, to see the end in the same pass.
    buffer.resize(qsizetype(std::max<std::int64_t>(expectedSize, 0)) + 1);
    qsizetype length = 0;
    for (;;) {
        if (length == buffer.size())
            buffer.resize(buffer.size() * 2);
        const ssize_t count = ::read(descriptor, buffer.data() + length, std::size_t(buffer.size() - length));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        if (count == 0)
            break;
        length += qsizetype(count);
    }
    buffer.resize(length);
    return true;
}

LibraryFileSnapshot readLibraryFile(const QString& path, QByteArray buffer = {})
{
    const QByteArray encoded = QFile::encodeName(path);
    struct stat status
    {};
    if (::lstat(encoded.constData(), &status) != 0) {
        // Only "no such file" is a missing library; a directory without search permission, say, is not.
        LibraryFileSnapshot snapshot;
        if (errno != ENOENT) {
            snapshot.status = LibraryFileSnapshot::Status::Unreadable;
            snapshot.error = errno;
        }
        return snapshot;
    }
    LibraryFileSnapshot snapshot;
    if (const int descriptor = ::open(encoded.constData(), O_RDONLY | O_CLOEXEC); descriptor >= 0) {
        struct stat before
        {};
        struct stat after
        {};
        const bool read = ::fstat(descriptor, &before) == 0 && readWhole(descriptor, before.st_size, buffer);
        const bool unchanged = read && ::fstat(descriptor, &after) == 0 && identityOf(after) == identityOf(before);
        ::close(descriptor);
        if (read) {
            snapshot.status = LibraryFileSnapshot::Status::Read;
            snapshot.bytes = std::move(buffer);
            // The identity stands for these bytes only when nothing wrote the file while it was read, and
            // only for a plain file that the name itself led to (a link's target can change behind it).
            if (unchanged && S_ISREG(status.st_mode) && status.st_dev == before.st_dev &&
                status.st_ino == before.st_ino) {
                snapshot.identity = identityOf(before);
                snapshot.identityKnown = true;
            }
            return snapshot;
        }
    }
    snapshot.status = LibraryFileSnapshot::Status::Unreadable;
    snapshot.identity = identityOf(status);
    return snapshot;
}

// The folders in the order of `order` where they appear in it; the others keep their places.
QList<DockFolder> arrangedLike(const QList<DockFolder>& folders, const QList<QUuid>& order)
{
    QList<qsizetype> places;
    QList<DockFolder> ordered;
    for (qsizetype i = 0; i < folders.size(); ++i) {
        if (order.contains(folders[i].id))
            places.append(i);
    }
    for (const QUuid& id : order) {
        if (const auto found = std::ranges::find(folders, id, &DockFolder::id); found != folders.end())
            ordered.append(*found);
    }
    QList<DockFolder> arranged = folders;
    for (qsizetype i = 0; i < places.size(); ++i)
        arranged[places[i]] = ordered[i];
    return arranged;
}

} // namespace

QString CompanionStore::libraryFileURL() const
{
    return QDir(m_environment->paths->applicationSupportDirectory()).filePath(QStringLiteral("Orvane/Orvane.json"));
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
    m_pendingReload.stop();
    LibraryFileSnapshot current = readLibraryFile(libraryFileURL(), takeSpareLibraryBytes());
    keepSpareLibraryBytes(std::move(m_librarySnapshot.bytes));
    m_librarySnapshot = std::move(current);
    std::optional<DockFolderLibrary> library;
    if (m_librarySnapshot.status == LibraryFileSnapshot::Status::Read)
        library = decodeLibrary(m_librarySnapshot.bytes);
    const bool failed = m_librarySnapshot.status == LibraryFileSnapshot::Status::Unreadable ||
                        (m_librarySnapshot.status == LibraryFileSnapshot::Status::Read && !library);
    // Until a load succeeds, the file may hold folders this program cannot read; keep them safe.
    m_libraryUnreadable = failed;

    // The App Store folder belongs to the host: it is kept aside, never shown as one of ours, and
    // written back where it stood.
    m_reservedFolders.clear();
    if (library) {
        for (qsizetype i = 0; i < library->folders.size(); ++i) {
            if (library->folders[i].id == appStoreFolderID())
                m_reservedFolders.emplace_back(i, library->folders[i]);
        }
        library->folders.removeIf([](const DockFolder& folder) { return folder.id == appStoreFolderID(); });
    }

    setLockedFolderIDs({});
    setFolders(foldersFromLibrary(library));
    // After a failed load the folders on screen are not the file's: their Dock apps must stay.
    if (!failed) {
        // So must those of every folder an unreadable file ever held, whose bytes were kept aside.
        if (const std::optional<QSet<QUuid>> kept = folderIDsInUnreadableCopies())
            m_dockApps->removeOrphanedDockApps(knownFolderIDs() + *kept);
    }
    rescanDockApps();
    m_isReloading = false;
}

std::optional<QSet<QUuid>> CompanionStore::folderIDsInUnreadableCopies() const
{
    static const QRegularExpression uuidPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    const QDir directory = QFileInfo(libraryFileURL()).dir();
    QSet<QUuid> ids;
    const QStringList copies = directory.entryList({unreadableCopyPrefix + u'*'},
                                                   QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : copies) {
        QFile copy(directory.filePath(name));
        // A copy that cannot be read may name any folder; then no Dock app counts as an orphan.
        if (!copy.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QString text = QString::fromLatin1(copy.readAll());
        if (copy.error() != QFileDevice::NoError)
            return std::nullopt;
        for (const QRegularExpressionMatch& match : uuidPattern.globalMatch(text)) {
            if (const std::optional<QUuid> id = parseUuidText(match.capturedView()))
                ids.insert(*id);
        }
    }
    return ids;
}

bool CompanionStore::libraryFileChanged()
{
    const QString path = libraryFileURL();
    // Any write changes the change time, which no writer can set: the same identity is the same bytes.
    if (m_librarySnapshot.status == LibraryFileSnapshot::Status::Read && m_librarySnapshot.identityKnown) {
        struct stat status
        {};
        if (::lstat(QFile::encodeName(path).constData(), &status) == 0 &&
            identityOf(status) == m_librarySnapshot.identity)
            return false;
    }
    LibraryFileSnapshot current = readLibraryFile(path, takeSpareLibraryBytes());
    const bool changed = !current.sameContent(m_librarySnapshot);
    if (!changed && current.status == LibraryFileSnapshot::Status::Read) {
        m_librarySnapshot.identity = current.identity;
        m_librarySnapshot.identityKnown = current.identityKnown;
    }
    keepSpareLibraryBytes(std::move(current.bytes));
    return changed;
}

QByteArray CompanionStore::takeSpareLibraryBytes()
{
    return std::exchange(m_spareLibraryBytes, QByteArray());
}

void CompanionStore::keepSpareLibraryBytes(QByteArray&& bytes)
{
    // Bytes shared with someone else (the codec keeps what it wrote) cannot be written into.
    if (bytes.isDetached() && bytes.capacity() > m_spareLibraryBytes.capacity())
        m_spareLibraryBytes = std::move(bytes);
}

void CompanionStore::reloadIfLibraryChanged()
{
    // The host may have written the file since the store last read or wrote it, and its reload may still
    // be waiting out its delay: an operation must apply to what the file holds, or the save loses it.
    if (m_isReloading || !libraryFileChanged())
        return;
    loadLibrary();
}

void CompanionStore::saveLibrary()
{
    if (m_isReloading)
        return;

    // Folder operations have caught up with the file already; a caller that rearranged the folders itself
    // (the sidebar) keeps its order on top of what the file holds now.
    if (libraryFileChanged()) {
        QList<QUuid> order;
        for (const DockFolder& folder : std::as_const(m_folders))
            order.append(folder.id);
        loadLibrary();
        if (m_libraryUnreadable)
            return;
        if (QList<DockFolder> arranged = arrangedLike(m_folders, order); arranged != m_folders)
            setFolders(std::move(arranged));
    }

    const QString path = libraryFileURL();
    if (const std::optional<QString> error = createDirectories(QFileInfo(path).absolutePath())) {
        setErrorMessage(localized("The library folder “%@” could not be created, so your change is not saved. %@",
                                  {QFileInfo(path).absolutePath(), *error}));
        return;
    }

    DockFolderLibrary library;
    library.selectedFolderID = m_folders.isEmpty() ? m_emptyLibrarySelectionID : m_folders.first().id;
    std::ranges::copy_if(m_folders, std::back_inserter(library.folders), [this](const DockFolder& folder) {
        return !isLocked(folder.id) && folder.id != appStoreFolderID();
    });
    for (const auto& [index, folder] : m_reservedFolders)
        library.folders.insert(std::min(index, library.folders.size()), folder);
    const QByteArray json = encodeLibrary(library);

    std::optional<QString> keptCopy;
    if (m_libraryUnreadable) {
        keptCopy = preserveUnreadableLibrary();
        if (!keptCopy)
            return;
    }

    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        QString message = localized("The library file “%@” could not be written, so your change is not saved. %@",
                                    {path, file.errorString()});
        if (keptCopy && !keptCopy->isEmpty())
            message += u' ' + localized("The file as it was is kept as “%@”.", {*keptCopy});
        setErrorMessage(message);
        return;
    }
    // What stands under the name now is known by its bytes only: the next check reads it once.
    keepSpareLibraryBytes(std::move(m_librarySnapshot.bytes));
    m_librarySnapshot = LibraryFileSnapshot();
    m_librarySnapshot.status = LibraryFileSnapshot::Status::Read;
    m_librarySnapshot.bytes = json;
    if (keptCopy && !keptCopy->isEmpty())
        setErrorMessage(unreadableCopyNotice(*keptCopy));
}

QString CompanionStore::unreadableCopyNotice(const QString& copyPath)
{
    return localized("Orvane Companion could not read the library file, so it kept the file as “%@” before saving "
                     "your folders in its place.",
                     {copyPath});
}

std::optional<QString> CompanionStore::preserveUnreadableLibrary()
{
    const QString path = libraryFileURL();
    if (!entryExists(path)) {
        m_libraryUnreadable = false;
        return QString();
    }

    const QString base = path + QStringLiteral(".unreadable-") +
                         m_environment->now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString copyPath = base;
    for (int n = 2; nameTaken(copyPath); ++n)
        copyPath = base + u'-' + QString::number(n);

    // A second name for the same file keeps its bytes even when they cannot be read, and a link as the link
    // it is; only where the file system has no such names are the bytes copied.
    if (::linkat(AT_FDCWD, QFile::encodeName(path).constData(), AT_FDCWD, QFile::encodeName(copyPath).constData(), 0) !=
        0) {
        const QString linkError = QString::fromLocal8Bit(std::strerror(errno));
        QFile file(path);
        if (!file.copy(copyPath)) {
            setErrorMessage(localized("The library file “%@” could not be read, and it could not be kept aside "
                                      "either, so it was not replaced and your change is not saved. %@",
                                      {path, file.errorString().isEmpty() ? linkError : file.errorString()}));
            return std::nullopt;
        }
    }
    m_libraryUnreadable = false;
    // The second name changed the file's status, not what it is.
    m_librarySnapshot = readLibraryFile(path);
    if (m_environment->systemLog) {
        m_environment->systemLog->write(QStringLiteral("Orvane Companion: the library file could not be read; "
                                                       "its contents were kept as '") +
                                        copyPath + QStringLiteral("' before it was replaced"));
    }
    return copyPath;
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
