#include "store/LibraryFile.h"

#include "base/FilePaths.h"
#include "base/Localized.h"
#include "base/SafeFile.h"
#include "base/SafeFileRead.h"
#include "model/AppStoreFolder.h"
#include "model/Uuid.h"
#include "platform/DirectoryWatcher.h"
#include "platform/FileStatus.h"
#include "platform/SystemLog.h"
#include "store/Log.h"
#include "store/ReplacingWrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

// A distinct code for every way a read is refused, so that two unreadable files compare by why as well.
int refusalCode(const SafeFile::Error& error)
{
    return error.systemError != 0 ? error.systemError : -1 - int(error.failure);
}

// Read through the safe reader: a FIFO, device, socket, directory or a file past the cap is unreadable,
// and nothing blocks.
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
    // Room for the decoder to read past the end, so that it parses the bytes where they lie.
    if (status.st_size > 0 && std::size_t(status.st_size) < SafeFile::libraryFileLimit)
        buffer.reserve(qsizetype(status.st_size) + 1 + LibraryCodec::inputPadding);
    SafeFile file = SafeFile::open(encoded.constData(), SafeFile::libraryFileLimit);
    std::optional<SafeFile::Error> error = file.isOpen() ? file.readAll(buffer) : file.error();
    if (!error) {
        const std::optional<struct stat> after = file.statusNow();
        const bool unchanged = after && identityOf(*after) == identityOf(file.status());
        snapshot.status = LibraryFileSnapshot::Status::Read;
        snapshot.bytes = std::move(buffer);
        snapshot.digest = ContentDigest::of(snapshot.bytes);
        // The identity stands for these bytes only when nothing wrote the file while it was read, and
        // only for a plain file that the name itself led to (a link's target can change behind it).
        if (unchanged && S_ISREG(status.st_mode) && status.st_dev == file.status().st_dev &&
            status.st_ino == file.status().st_ino) {
            snapshot.identity = identityOf(file.status());
            snapshot.identityKnown = true;
        }
        return snapshot;
    }
    snapshot.status = LibraryFileSnapshot::Status::Unreadable;
    snapshot.error = refusalCode(*error);
    snapshot.identity = identityOf(status);
    return snapshot;
}

// How often a save merges again because the file changed right before its rename, before it writes
// anyway: a writer that never pauses must not keep the store from saving for ever.
constexpr int maximumMerges = 50;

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

LibraryFile::~LibraryFile()
{
    waitForSave();
}

LibraryFile::Contents LibraryFile::read()
{
    waitForSave();
    m_pendingCheck.stop();
    m_reportNextCheck = false;
    return adopt(readSnapshot(path(), QByteArray()));
}

LibraryFile::Contents LibraryFile::adopt(LibraryFileSnapshot snapshot)
{
    m_snapshot = std::move(snapshot);

    Contents contents;
    if (m_snapshot.status == LibraryFileSnapshot::Status::Read)
        contents.library = m_codec.decode(m_snapshot.bytes);
    // Only the digest stays.
    m_snapshot.bytes = QByteArray();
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
    waitForSave();
    if (std::optional<LibraryFileSnapshot> current = changedSnapshot()) {
        return true;
    }
    return false;
}

std::optional<LibraryFileSnapshot> LibraryFile::changedSnapshot()
{
    // Any write changes the change time, which no writer can set: the same identity is the same bytes.
    if (m_snapshot.status == LibraryFileSnapshot::Status::Read && m_snapshot.identityKnown) {
        struct stat status
        {};
        if (::lstat(QFile::encodeName(path()).constData(), &status) == 0 && identityOf(status) == m_snapshot.identity)
            return std::nullopt;
    }
    LibraryFileSnapshot current = readSnapshot(path(), QByteArray());
    if (!current.sameContent(m_snapshot))
        return current;
    if (current.status == LibraryFileSnapshot::Status::Read) {
        m_snapshot.identity = current.identity;
        m_snapshot.identityKnown = current.identityKnown;
    }
    return std::nullopt;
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
        // A kept FIFO, socket or device holds no folders; a kept file that cannot be read may name any.
        const QString copyPath = directory.filePath(name);
        const SafeFileRead copy = readFileSafely(copyPath, SafeFile::libraryFileLimit);
        if (copy.error && copy.error->failure == SafeFile::Failure::NotRegularFile)
            continue;
        if (copy.error) {
            qCWarning(storeLog).noquote() << "a kept copy of the library file could not be read, so no Dock app"
                                          << "counts as an orphan:" << copyPath << safeFileErrorText(*copy.error);
            return std::nullopt;
        }
        const QString text = QString::fromLatin1(copy.bytes);
        for (const QRegularExpressionMatch& match : uuidPattern.globalMatch(text)) {
            if (const std::optional<QUuid> id = parseUuidText(match.capturedView()))
                ids.insert(*id);
        }
    }
    return ids;
}

void LibraryFile::save(SaveJob job)
{
    Q_ASSERT(!m_saving);
    m_saving = true;
    m_savingThread.setMaxThreadCount(1);
    m_savingThread.setExpiryTimeout(-1);
    m_savingThread.start([this, job = std::move(job)] {
        m_finishedSave = saveNow(job);
        QMetaObject::invokeMethod(this, &LibraryFile::finishSave, Qt::QueuedConnection);
    });
}

void LibraryFile::waitForSave()
{
    if (!m_saving)
        return;
    m_savingThread.waitForDone();
    finishSave();
}

void LibraryFile::finishSave()
{
    if (!m_saving)
        return;
    // The pool's wait, or the notice the thread posted last, orders its writes before these reads.
    m_savingThread.waitForDone();
    m_saving = false;
    const SaveResult result = std::exchange(m_finishedSave, SaveResult());
    Q_EMIT saved(result);
    if (std::exchange(m_checkAfterSave, false))
        m_pendingCheck.start();
}

LibraryFile::WriteOutcome LibraryFile::write(const QList<DockFolder>& folders,
                                             const std::optional<QUuid>& selectedFolderID)
{
    waitForSave();
    const SaveResult result = saveNow({.base = folders,
                                       .rebase = [folders](const QList<DockFolder>&) { return folders; },
                                       .edits = [](QList<DockFolder> unchanged) { return unchanged; },
                                       .lockedFolderIDs = {},
                                       .selectedFolderID = selectedFolderID});
    return {.written = result.written, .message = result.message};
}

LibraryFile::SaveResult LibraryFile::saveNow(const SaveJob& job)
{
    SaveResult result;
    result.base = job.base;
    const QString directory = QFileInfo(path()).absolutePath();
    if (const std::optional<QString> error = createDirectories(directory)) {
        result.message = Localized::tr("The library folder “%1” could not be created, so your change is not saved. %2")
                             .arg(directory, *error);
        return result;
    }

    std::optional<QString> keptCopy;
    for (int merge = 0;; ++merge) {
        // Catch up with the file: someone else's write is the base the edits go onto.
        if (std::optional<LibraryFileSnapshot> current = changedSnapshot()) {
            Contents contents = adopt(std::move(*current));
            result.base = job.rebase(contents.library ? std::move(contents.library->folders) : QList<DockFolder>());
            result.fileChanged = true;
            result.readFailed = contents.failed;
        }
        result.merged = job.edits(result.base);

        DockFolderLibrary library;
        if (job.selectedFolderID)
            library.selectedFolderID = job.selectedFolderID->value_or(m_emptyLibrarySelectionID);
        else
            library.selectedFolderID = result.merged.isEmpty() ? m_emptyLibrarySelectionID : result.merged.first().id;
        std::ranges::copy_if(result.merged, std::back_inserter(library.folders), [&](const DockFolder& folder) {
            return folder.id != appStoreFolderID() && !job.lockedFolderIDs.contains(folder.id);
        });
        for (const auto& [index, folder] : m_reservedFolders)
            library.folders.insert(std::min(index, library.folders.size()), folder);
        const QByteArray json = m_codec.encode(library);

        if (m_unreadable) {
            keptCopy = keepUnreadableFile(result.message);
            if (!keptCopy)
                return result;
        }

        QString error;
        std::optional<ReplacingWrite> replacement = ReplacingWrite::prepare(path(), json, error);
        // The last look: nothing that runs observers or waits stands between it and the rename.
        if (replacement && merge < maximumMerges && changedSnapshot()) {
            ++result.mergedAgain;
            continue;
        }
        struct stat committed
        {};
        if (!replacement || !replacement->commit(error, committed)) {
            result.message =
                Localized::tr("The library file “%1” could not be written, so your change is not saved. %2")
                    .arg(path(), error);
            if (keptCopy && !keptCopy->isEmpty())
                result.message += u' ' + Localized::tr("The file as it was is kept as “%1”.").arg(*keptCopy);
            return result;
        }
        // The file under the name is the one just renamed there, in the state fstat saw after the rename.
        m_snapshot = LibraryFileSnapshot();
        m_snapshot.status = LibraryFileSnapshot::Status::Read;
        m_snapshot.digest = ContentDigest::of(json);
        if (committed.st_ino != 0) {
            m_snapshot.identity = identityOf(committed);
            m_snapshot.identityKnown = true;
        }
        m_reportNextCheck = false;
        result.written = true;
        if (keptCopy && !keptCopy->isEmpty())
            result.message = unreadableCopyNotice(*keptCopy);
        return result;
    }
}

void LibraryFile::remove()
{
    waitForSave();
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
        // Only a plain file is copied: reading a FIFO or a device to its end would never return.
        struct stat status
        {};
        const bool plain = ::lstat(QFile::encodeName(path()).constData(), &status) == 0 && S_ISREG(status.st_mode) &&
                           std::size_t(status.st_size) <= SafeFile::libraryFileLimit;
        QFile file(path());
        if (!plain || !file.copy(copyPath)) {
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
    // The save under way reads the file before it writes; the check comes after it.
    if (m_saving) {
        m_checkAfterSave = true;
        return;
    }
    if (std::exchange(m_reportNextCheck, false) || changedOnDisk())
        Q_EMIT changedOutside();
}
