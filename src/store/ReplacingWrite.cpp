#include "store/ReplacingWrite.h"

#include "platform/NamelessFile.h"

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>
#include <utility>

namespace {

QString systemError(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

QString temporaryNameFor(const QString& path)
{
    return path + u'.' + QString::number(QRandomGenerator::global()->generate64() & 0xFFFFFFFFFFFFULL, 36);
}

// Where the new file goes: a linked library is written where its links lead (a dangling link included),
// but a link to anything but a plain file is replaced itself, never written through.
QString writeTarget(const QString& path)
{
    QString current = path;
    for (int followed = 0; QFileInfo(current).isSymLink(); ++followed) {
        if (followed == 32)
            return path;
        current = QFileInfo(current).symLinkTarget();
    }
    struct stat status
    {};
    if (::stat(QFile::encodeName(current).constData(), &status) == 0 && !S_ISREG(status.st_mode))
        return path;
    return current;
}

bool writeAll(int descriptor, const QByteArray& bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t count = ::write(descriptor, bytes.constData() + written, std::size_t(bytes.size() - written));
        if (count < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += qsizetype(count);
    }
    return true;
}

} // namespace

ReplacingWrite::ReplacingWrite(QString path, int descriptor, QString temporaryName)
    : m_path(std::move(path))
    , m_descriptor(descriptor)
    , m_temporaryName(std::move(temporaryName))
{}

ReplacingWrite::ReplacingWrite(ReplacingWrite&& other) noexcept
    : m_path(std::move(other.m_path))
    , m_descriptor(std::exchange(other.m_descriptor, -1))
    , m_temporaryName(std::move(other.m_temporaryName))
{}

ReplacingWrite::~ReplacingWrite()
{
    if (m_descriptor >= 0)
        ::close(m_descriptor);
    if (!m_temporaryName.isEmpty())
        ::unlink(QFile::encodeName(m_temporaryName).constData());
}

std::optional<ReplacingWrite> ReplacingWrite::prepare(const QString& name, const QByteArray& bytes, QString& error)
{
    const QString path = writeTarget(name);
    const QByteArray directory = QFile::encodeName(QFileInfo(path).absolutePath());
    QString temporaryName;
    int descriptor = NamelessFile::create(directory);
    if (descriptor < 0) {
        // A file system without nameless files: a hidden name that a crash can leave behind.
        for (int attempt = 0; attempt < 100 && descriptor < 0; ++attempt) {
            temporaryName = temporaryNameFor(path);
            descriptor =
                ::open(QFile::encodeName(temporaryName).constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0666);
            if (descriptor < 0 && errno != EEXIST)
                break;
        }
        if (descriptor < 0) {
            error = systemError(errno);
            return std::nullopt;
        }
    }
    ReplacingWrite write(path, descriptor, temporaryName);
    // The permissions the user gave the file stay with its name.
    struct stat old
    {};
    if (::stat(QFile::encodeName(path).constData(), &old) == 0 && S_ISREG(old.st_mode))
        (void)::fchmod(descriptor, old.st_mode & 07777);
    if (!writeAll(descriptor, bytes) || ::fdatasync(descriptor) != 0) {
        error = systemError(errno);
        return std::nullopt;
    }
    // Named now, so that the commit after the caller's last look is the rename alone.
    if (!write.giveTemporaryName(error))
        return std::nullopt;
    return write;
}

bool ReplacingWrite::giveTemporaryName(QString& error)
{
    if (!m_temporaryName.isEmpty())
        return true;
    // rename(2) needs a name, and naming cannot replace one.
    for (int attempt = 0; attempt < 100; ++attempt) {
        const QString name = temporaryNameFor(m_path);
        if (NamelessFile::name(m_descriptor, QFile::encodeName(name))) {
            m_temporaryName = name;
            return true;
        }
        if (errno != EEXIST) {
            error = systemError(errno);
            return false;
        }
    }
    error = systemError(EEXIST);
    return false;
}

bool ReplacingWrite::commit(QString& error, struct stat& committed)
{
    const QByteArray target = QFile::encodeName(m_path);
    if (::rename(QFile::encodeName(m_temporaryName).constData(), target.constData()) != 0) {
        error = systemError(errno);
        return false;
    }
    m_temporaryName.clear();
    if (::fstat(m_descriptor, &committed) != 0)
        committed = {};
    // The rename itself is durable once the directory is synced.
    if (const int directory =
            ::open(QFile::encodeName(QFileInfo(m_path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        directory >= 0) {
        (void)::fsync(directory);
        ::close(directory);
    }
    return true;
}
