#pragma once

#include <QObject>
#include <QString>

// A watch on one directory; it ends when the object goes.
class DirectoryWatch : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

Q_SIGNALS:
    // On the main thread, after an entry of the directory was created, renamed or removed (the directory
    // itself included). Writing into an existing file in place is not reported. Several changes may come
    // as one signal or as several.
    void changed();
};

// File-system events on directories (on macOS a dispatch source on a descriptor opened for events only).
class DirectoryWatcher
{
public:
    virtual ~DirectoryWatcher() = default;
    // Starts watching the directory; the watch belongs to parent. Nothing when the directory cannot be
    // watched (it does not exist, or the system refuses): the caller then runs without watching.
    virtual DirectoryWatch* watch(const QString& directory, QObject* parent) = 0;
};
