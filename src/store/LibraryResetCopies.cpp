/*
 * Keeps dated copies of the library file beside it and thins out the old ones. The file names are
 * the only record: copyName writes a stamp and number into a name and listCopies reads them back
 * from the directory, so the two must change together. keepCopy deletes older copies only once the
 * new one is committed, so a failed copy leaves them all in place.
 */
#include "store/LibraryResetCopies.h"

#include "base/Localized.h"
#include "base/SafeFileRead.h"
#include "store/Log.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>

#include <algorithm>
#include <tuple>

namespace {

// Fixed-width digits without colons; the pattern in listCopies accepts just this shape.
const QString stampFormat = QStringLiteral("yyyy-MM-dd HH-mm-ss");

// Number 1 is left out of the name: two copies made within one second end in "09-30-00).json" and
// "09-30-00 2).json".
QString copyName(const QFileInfo& library, const QString& stamp, int number)
{
    const QString suffix = number > 1 ? u' ' + QString::number(number) : QString();
    return library.completeBaseName() + QStringLiteral(" (before reset ") + stamp + suffix + QStringLiteral(").") +
           library.suffix();
}

struct Copy
{
    QString path;
    QString stamp;
    int number = 1;
};

QList<Copy> listCopies(const QString& libraryPath)
{
    const QFileInfo library(libraryPath);
    const QRegularExpression pattern(
        QStringLiteral("^") + QRegularExpression::escape(library.completeBaseName()) +
        QStringLiteral(R"( \(before reset (\d{4}-\d\d-\d\d \d\d-\d\d-\d\d)(?: (\d+))?\)\.)") +
        QRegularExpression::escape(library.suffix()) + QStringLiteral("$"));
    const QDir directory = library.dir();
    QList<Copy> found;
    for (const QString& name : directory.entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        const QRegularExpressionMatch match = pattern.match(name);
        if (!match.hasMatch())
            continue;
        // A name without a number is the first of its second, as copyName writes it.
        found.append({.path = directory.filePath(name),
                      .stamp = match.captured(1),
                      .number = match.hasCaptured(2) ? match.captured(2).toInt() : 1});
    }
    // The stamp's fields run from the largest to the smallest, so its text sorts as its time does.
    std::ranges::sort(
        found, [](const Copy& a, const Copy& b) { return std::tie(a.stamp, a.number) > std::tie(b.stamp, b.number); });
    return found;
}

} // namespace

namespace LibraryResetCopies {

Outcome keepCopy(const QString& libraryPath, const QDateTime& now, int keep)
{
    const SafeFileRead library = readFileSafely(libraryPath, SafeFile::libraryFileLimit);
    // Neither a path nor a failure is set, so the reset may go ahead with nothing copied.
    if (library.isMissing())
        return {};
    const auto refused = [&](const QString& reason) {
        return Outcome{.copyPath = {},
                       .failure = Localized::tr("The library file “%1” could not be copied, so nothing was reset. %2")
                                      .arg(libraryPath, reason)};
    };
    if (!library.succeeded())
        return refused(safeFileErrorText(*library.error));

    const QFileInfo info(libraryPath);
    const QString stamp = now.toLocalTime().toString(stampFormat);
    QString copyPath;
    for (int number = 1;; ++number) {
        copyPath = info.dir().filePath(copyName(info, stamp, number));
        // exists() follows links and reports a dangling one as absent; isSymLink() keeps that name
        // from being taken.
        if (!QFileInfo::exists(copyPath) && !QFileInfo(copyPath).isSymLink())
            break;
    }
    // Written whole or not at all: a half copy would pass for the library as it was.
    QSaveFile copy(copyPath);
    // A short write counts as a failure too, and without a commit QSaveFile discards what was
    // written.
    if (!copy.open(QIODevice::WriteOnly) || copy.write(library.bytes) != library.bytes.size() || !copy.commit())
        return refused(copy.errorString());

    // The copy just made stays, also when the clock has gone back since an older one.
    QList<Copy> older = listCopies(libraryPath);
    older.removeIf([&](const Copy& kept) { return kept.path == copyPath; });
    // The new copy fills one place: with keep 5 the loop starts at index 4, so four older copies
    // stay. A keep of 0 or less acts as 1.
    for (qsizetype i = std::max(keep, 1) - 1; i < older.size(); ++i) {
        if (QFile old(older[i].path); !old.remove())
            qCWarning(storeLog).noquote()
                << "an old copy of the library could not be deleted:" << old.fileName() << old.errorString();
    }
    return {.copyPath = copyPath, .failure = std::nullopt};
}

QStringList copies(const QString& libraryPath)
{
    QStringList paths;
    for (const Copy& copy : listCopies(libraryPath))
        paths.append(copy.path);
    return paths;
}

} // namespace LibraryResetCopies
