#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// What the benchmarks that start the program in a home of their own share: files put in place, the
// runtime directory Qt wants, the memory a process holds, and the median of runs.

// Writes the whole file, making its folder first.
bool writeBytes(const QString& path, const QByteArray& bytes);
// `<home>/.runtime`, private as Qt wants XDG_RUNTIME_DIR.
bool makeRuntimeDirectory(const QString& home);
// This process's resident memory (VmRSS), 0 where it cannot be read.
qint64 residentKilobytes();
double median(QList<double> values);
