#pragma once

#include <QString>

#include <optional>

// Path helpers shared by the layers above.

// The absolute, cleaned form of path; links are not resolved.
QString standardizedPath(const QString& path);
// Whether anything is at path, a dangling symbolic link included.
bool somethingExistsAt(const QString& path);
// Whether path itself is a symbolic link.
bool isSymbolicLink(const QString& path);
// Creates the directory and its parents; the system's reason when that failed.
std::optional<QString> createDirectories(const QString& path);
// The path itself when it is a directory, else the nearest directory above it that exists (at worst the root):
// the one to watch for the path to appear.
QString nearestExistingDirectory(const QString& path);
