#pragma once

#include "base/SafeFile.h"

#include <QByteArray>
#include <QString>

#include <optional>

// A whole file read through SafeFile, for code that works in Qt's types.
struct SafeFileRead
{
    // Empty unless the read succeeded.
    QByteArray bytes;
    // Why it was refused; nothing when bytes hold the file.
    std::optional<SafeFile::Error> error;

    bool succeeded() const { return !error; }
    bool isMissing() const { return error && error->failure == SafeFile::Failure::NotFound; }
};

// Reads the file at path, at most limit bytes. buffer lends its memory to the bytes, for a caller that
// reads the same file again and again.
SafeFileRead readFileSafely(const QString& path, std::size_t limit, SafeFile::Links links = SafeFile::Links::Follow,
                            QByteArray buffer = {});

// The reason as the system would word it, after "<path>: ".
QString safeFileErrorText(const SafeFile::Error& error);
