#pragma once

#include <QByteArray>

// A file made without a name and named only once it is whole, so that nothing half-written ever stands
// under a name, whatever ends the process. Not every system can do it (O_TMPFILE here, nothing like it
// on macOS): the caller keeps a named temporary file for the systems and file systems without.
namespace NamelessFile {

// A new file without a name in the directory, open for writing with its descriptor closed on exec; -1
// where the system or the file system has none, with errno telling why.
int create(const QByteArray& directory);
// Gives the file open as `descriptor` the name, which must not exist yet; false with errno telling why.
bool name(int descriptor, const QByteArray& name);

} // namespace NamelessFile
