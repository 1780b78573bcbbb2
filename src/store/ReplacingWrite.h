#pragma once

#include <QByteArray>
#include <QString>

#include <optional>
#include <sys/stat.h>

// A whole new file put in place of another under one name: the bytes are written to a file without a
// name in the same directory and synced first, then given a temporary name, so that the name holds the old
// file or the new one, never part of either, whatever ends the process. Between writing and committing, the caller can
// look once more at what stands under the name (the last look before the rename), which a plain atomic save does not
// let it do.
class ReplacingWrite
{
public:
    // Writes and syncs the bytes; nothing, with the system's reason in `error`, when that failed. The new
    // file takes the permissions of the one it replaces. A link at the name is written through when it
    // leads to a plain file or to nothing; a link to a device, FIFO or directory is replaced itself.
    static std::optional<ReplacingWrite> prepare(const QString& name, const QByteArray& bytes, QString& error);

    ReplacingWrite(ReplacingWrite&& other) noexcept;
    ReplacingWrite& operator=(ReplacingWrite&&) = delete;
    ReplacingWrite(const ReplacingWrite&) = delete;
    ReplacingWrite& operator=(const ReplacingWrite&) = delete;
    // A write never committed leaves nothing behind.
    ~ReplacingWrite();

    // Renames the new file into place and syncs the directory. The status is that of the new file after the rename, as
    // a later stat of the name shows it while nobody else has written it.
    bool commit(QString& error, struct stat& committed);

private:
    ReplacingWrite(QString path, int descriptor, QString temporaryName);
    // Links the nameless file under a temporary name beside the target.
    bool giveTemporaryName(QString& error);

    QString m_path;
    int m_descriptor = -1;
    // The temporary name where the system has no nameless files; empty otherwise.
    QString m_temporaryName;
};
