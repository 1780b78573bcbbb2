#include "store/LibraryFile.h"

#include "base/FilePaths.h"
#include "base/Localized.h"
#include "model/AppStoreFolder.h"
#include "model/Uuid.h"
#include "platform/DirectoryWatcher.h"
#include "platform/FileStatus.h"
#include "platform/SystemLog.h"
#include "store/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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
    const FileStatus::Identity identity = FileStatus::identity(status);
    return {.device = identity.device,
            .inode = identity.inode,
            .size = identity.size,
            .modified = identity.modified,
            .changed = identity.changed};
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

LibraryFileSnapshot readSnapshot(const QString& path, QByteArray buffer = {})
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

QString unreadableCopyNotice(const QString& copyPath)
{
    return Localized::tr("Orvane Companion could not read the library file, so it kept the file as “%1” before saving "
                         "your folders in its place.")
        .arg(copyPath);
}

} // namespace

LibraryFile::LibraryFile(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{
    m_pendingCheck.setSingleShot(true);
    m_pendingCheck.setInterval(checkDelay);
    m_pendingCheck.setTimerType(Qt::PreciseTimer);
    connect(&m_pendingCheck, &QTimer::timeout, this, &LibraryFile::checkAfterEvents);
}

LibraryFile::~LibraryFile() = default;

LibraryFile::Contents LibraryFile::read()
{
    m_pendingCheck.stop();
    m_reportNextCheck = false;
    LibraryFileSnapshot current = readSnapshot(path(), takeSpareBytes());
    keepSpareBytes(std::move(m_snapshot.bytes));
    m_snapshot = std::move(current);

    Contents contents;
    if (m_snapshot.status == LibraryFileSnapshot::Status::Read)
        contents.library = m_codec.decode(m_snapshot.bytes);
    contents.failed = m_snapshot.status == LibraryFileSnapshot::Status::Unreadable ||
                      (m_snapshot.status == LibraryFileSnapshot::Status::Read && !contents.library);
    // Until a read succeeds, the file may hold folders this program cannot read; keep them safe.
    m_unreadable = contents.failed;

    m_reservedFolders.clear();
    if (contents.library) {
        QList<DockFolder>& folders = contents.library->folders;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            if (folders[i].id == appStoreFolderID())
                m_reservedFolders.emplace_back(i, folders[i]);
        }
        folders.removeIf([](const DockFolder& folder) { return folder.id == appStoreFolderID(); });
    }
    return contents;
}

bool LibraryFile::changedOnDisk()
{
    // Any write changes the change time, which no writer can set: the same identity is the same bytes.
    if (m_snapshot.status == LibraryFileSnapshot::Status::Read && m_snapshot.identityKnown) {
        struct stat status
        {};
        if (::lstat(QFile::encodeName(path()).constData(), &status) == 0 && identityOf(status) == m_snapshot.identity)
            return false;
    }
    LibraryFileSnapshot current = readSnapshot(path(), takeSpareBytes());
    const bool changed = !current.sameContent(m_snapshot);
    if (!changed && current.status == LibraryFileSnapshot::Status::Read) {
        m_snapshot.identity = current.identity;
        m_snapshot.identityKnown = current.identityKnown;
    }
    keepSpareBytes(std::move(current.bytes));
    return changed;
}

std::optional<QSet<QUuid>> LibraryFile::folderIDsBesideTheLibrary() const
{
    QSet<QUuid> ids;
    for (const auto& [index, folder] : m_reservedFolders)
        ids.insert(folder.id);

    static const QRegularExpression uuidPattern(
        QStringLiteral("[0-9A-Fa-f]{8}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{4}-[0-9A-Fa-f]{12}"));
    const QDir directory = QFileInfo(path()).dir();
    const QStringList copies = directory.entryList({unreadableCopyPrefix + u'*'},
                                                   QDir::Files | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot);
    for (const QString& name : copies) {
        QFile copy(directory.filePath(name));
        if (!copy.open(QIODevice::ReadOnly)) {
            qCWarning(storeLog).noquote() << "a kept copy of the library file could not be read, so no Dock app"
                                          << "counts as an orphan:" << copy.fileName() << copy.errorString();
            return std::nullopt;
        }
        const QString text = QString::fromLatin1(copy.readAll());
        if (copy.error() != QFileDevice::NoError) {
            qCWarning(storeLog).noquote() << "a kept copy of the library file could not be read, so no Dock app"
                                          << "counts as an orphan:" << copy.fileName() << copy.errorString();
            return std::nullopt;
        }
        for (const QRegularExpressionMatch& match : uuidPattern.globalMatch(text)) {
            if (const std::optional<QUuid> id = parseUuidText(match.capturedView()))
                ids.insert(*id);
        }
    }
    return ids;
}

LibraryFile::WriteOutcome LibraryFile::write(const QList<DockFolder>& folders,
                                             const std::optional<QUuid>& selectedFolderID)
{
    WriteOutcome outcome;
    const QString directory = QFileInfo(path()).absolutePath();
    if (const std::optional<QString> error = createDirectories(directory)) {
        outcome.message = Localized::tr("The library folder “%1” could not be created, so your change is not saved. %2")
                              .arg(directory, *error);
        return outcome;
    }

    DockFolderLibrary library;
    library.selectedFolderID = selectedFolderID.value_or(m_emptyLibrarySelectionID);
    std::ranges::copy_if(folders, std::back_inserter(library.folders),
                         [](const DockFolder& folder) { return folder.id != appStoreFolderID(); });
    for (const auto& [index, folder] : m_reservedFolders)
        library.folders.insert(std::min(index, library.folders.size()), folder);
    const QByteArray json = m_codec.encode(library);

    std::optional<QString> keptCopy;
    if (m_unreadable) {
        keptCopy = keepUnreadableFile(outcome.message);
        if (!keptCopy)
            return outcome;
    }

    QSaveFile file(path());
    if (!file.open(QIODevice::WriteOnly) || file.write(json) != json.size() || !file.commit()) {
        outcome.message = Localized::tr("The library file “%1” could not be written, so your change is not saved. %2")
                              .arg(path(), file.errorString());
        if (keptCopy && !keptCopy->isEmpty())
            outcome.message += u' ' + Localized::tr("The file as it was is kept as “%1”.").arg(*keptCopy);
        return outcome;
    }
    // What stands under the name now is known by its bytes only (the rename changed its status after it was
    // written): the next check reads it once.
    keepSpareBytes(std::move(m_snapshot.bytes));
    m_snapshot = LibraryFileSnapshot();
    m_snapshot.status = LibraryFileSnapshot::Status::Read;
    m_snapshot.bytes = json;
    m_reportNextCheck = false;
    outcome.written = true;
    if (keptCopy && !keptCopy->isEmpty())
        outcome.message = unreadableCopyNotice(*keptCopy);
    return outcome;
}

void LibraryFile::remove()
{
    if (QFile file(path()); file.remove()) {
        m_snapshot = LibraryFileSnapshot();
        m_reportNextCheck = true;
    } else if (entryExists(path())) {
        qCWarning(storeLog).noquote() << "the library file could not be deleted:" << path() << file.errorString();
    }
    m_reservedFolders.clear();
}

std::optional<QString> LibraryFile::keepUnreadableFile(QString& message)
{
    if (!entryExists(path())) {
        m_unreadable = false;
        return QString();
    }

    const QString base = path() + QStringLiteral(".unreadable-") +
                         m_options.now().toUTC().toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"));
    QString copyPath = base;
    for (int n = 2; nameTaken(copyPath); ++n)
        copyPath = base + u'-' + QString::number(n);

    // A second name for the same file keeps its bytes even when they cannot be read, and a link as the link
    // it is; only where the file system has no such names are the bytes copied.
    if (::linkat(AT_FDCWD, QFile::encodeName(path()).constData(), AT_FDCWD, QFile::encodeName(copyPath).constData(),
                 0) != 0) {
        const QString linkError = QString::fromLocal8Bit(std::strerror(errno));
        QFile file(path());
        if (!file.copy(copyPath)) {
            message = Localized::tr("The library file “%1” could not be read, and it could not be kept aside "
                                    "either, so it was not replaced and your change is not saved. %2")
                          .arg(path(), file.errorString().isEmpty() ? linkError : file.errorString());
            return std::nullopt;
        }
    }
    m_unreadable = false;
    // The second name changed the file's status, not what it is.
    m_snapshot = readSnapshot(path());
    const QString line = QStringLiteral("the library file could not be read; its contents were kept as '") + copyPath +
                         QStringLiteral("' before it was replaced");
    qCWarning(storeLog).noquote() << line;
    if (m_options.systemLog)
        m_options.systemLog->write(QStringLiteral("Orvane Companion: ") + line);
    return copyPath;
}

void LibraryFile::watch()
{
    if (m_watch)
        return;
    // Without the watch, a change by the host is seen only when the next change made here checks the file.
    const QString directory = QFileInfo(path()).absolutePath();
    if (const std::optional<QString> error = createDirectories(directory)) {
        qCWarning(storeLog).noquote() << "the library folder cannot be watched:" << directory << *error;
        return;
    }
    DirectoryWatch* watch = m_options.directoryWatcher ? m_options.directoryWatcher->watch(directory, this) : nullptr;
    if (!watch) {
        qCWarning(storeLog).noquote() << "the library folder cannot be watched:" << directory;
        return;
    }
    connect(watch, &DirectoryWatch::changed, &m_pendingCheck, qOverload<>(&QTimer::start));
    m_watch = watch;
}

void LibraryFile::checkAfterEvents()
{
    if (std::exchange(m_reportNextCheck, false) || changedOnDisk())
        Q_EMIT changedOutside();
}

QByteArray LibraryFile::takeSpareBytes()
{
    return std::exchange(m_spareBytes, QByteArray());
}

void LibraryFile::keepSpareBytes(QByteArray&& bytes)
{
    // Bytes shared with someone else (the codec keeps what it wrote) cannot be written into.
    if (bytes.isDetached() && bytes.capacity() > m_spareBytes.capacity())
        m_spareBytes = std::move(bytes);
}
