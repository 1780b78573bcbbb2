#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

// The names in an open directory, without "." and "..". The descriptor stays open and unchanged;
// a failure raises PlatformError naming path.
QList<QByteArray> directoryEntryNames(int directory, const QString& path);
