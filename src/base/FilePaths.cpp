/*
 * Answers path questions from the file system at the time of the call and keeps no state; names
 * reach the system calls through QFile::encodeName().
 */
#include "base/FilePaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <filesystem>
#include <sys/stat.h>
#include <system_error>

QString standardizedPath(const QString& path)
{
    return QDir::cleanPath(QFileInfo(path).absoluteFilePath());
}

bool somethingExistsAt(const QString& path)
{
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0;
}

bool isSymbolicLink(const QString& path)
{
    struct stat status;
    return lstat(QFile::encodeName(path).constData(), &status) == 0 && S_ISLNK(status.st_mode);
}

std::optional<QString> createDirectories(const QString& path)
{
    std::error_code error;
    std::filesystem::create_directories(std::filesystem::path(QFile::encodeName(path).toStdString()), error);
    // A directory that already exists is no error here.
    if (!error)
        return std::nullopt;
    return QString::fromLocal8Bit(error.message());
}

QString nearestExistingDirectory(const QString& path)
{
    QString directory = standardizedPath(path);
    // The root stops the climb, being its own parent: with only /a present, /a/b/c goes to /a/b,
    // then /a.
    while (!QFileInfo(directory).isDir() && !QDir(directory).isRoot())
        directory = QFileInfo(directory).absolutePath();
    return directory;
}
