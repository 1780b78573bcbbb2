#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>

// The dated copies of the library file that a reset keeps beside it, named "<library name> (before reset
// <local date and time>).json", so that a reset by mistake can be undone by hand. Only the newest few stay.
namespace LibraryResetCopies {

inline constexpr int keptCopies = 5;

struct Outcome
{
    // The copy made; empty when there was no library file to keep.
    QString copyPath;
    // Why no copy could be made, for the user; the reset must not go ahead then.
    std::optional<QString> failure;
};
// Copies the library file (read through the safe reader) and then deletes all but the newest `keep` copies.
[[nodiscard]] Outcome keepCopy(const QString& libraryPath, const QDateTime& now, int keep = keptCopies);

// The copies beside the library file, newest first.
QStringList copies(const QString& libraryPath);

} // namespace LibraryResetCopies
