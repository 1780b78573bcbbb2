#pragma once

#include "platform/DirectoryWatcher.h"

// Through QFileSystemWatcher, which watches a directory with inotify for entries created, moved and
// deleted and for changed attributes, but not for writes (IN_MODIFY), so that an in-place write stays quiet.
class LinuxDirectoryWatcher : public DirectoryWatcher
{
public:
    DirectoryWatch* watch(const QString& directory, QObject* parent) override;
};
