#include "platform/NamelessFile.h"

#include <fcntl.h>
#include <unistd.h>

namespace NamelessFile {

int create(const QByteArray& directory)
{
    return ::open(directory.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
}

bool name(int descriptor, const QByteArray& name)
{
    // linkat(2) with AT_EMPTY_PATH needs a privilege; the descriptor's entry under /proc does not.
    const QByteArray source = "/proc/self/fd/" + QByteArray::number(descriptor);
    return ::linkat(AT_FDCWD, source.constData(), AT_FDCWD, name.constData(), AT_SYMLINK_FOLLOW) == 0;
}

} // namespace NamelessFile
