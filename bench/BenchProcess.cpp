/*
 * Small helpers over Qt's file classes that tell their caller of a failure by returning false or 0
 * and never stop the benchmark themselves.
 */
#include "BenchProcess.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

bool makeRuntimeDirectory(const QString& home)
{
    const QString path = home + QStringLiteral("/.runtime");
    return QDir().mkpath(path) && QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLongLong();
    }
    return 0;
}

double median(QList<double> values)
{
    std::ranges::sort(values);
    // For an even count this is the upper of the two middle values: 1, 2, 3, 4 reads index 2 and
    // gives 3.
    return values.isEmpty() ? 0 : values.at(values.size() / 2);
}
