#pragma once

#include "model/DockFolder.h"
#include "model/LibraryCodec.h"
#include "store/LibraryFileSnapshot.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QTimer>
#include <QUuid>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

class DirectoryWatch;
class DirectoryWatcher;
class SystemLog;

// The library file on disk: reading it, writing it atomically, keeping an unreadable one aside before it is
// replaced, and watching its directory. It remembers what it last read or wrote, so that it tells the
// store's own writes from anyone else's: after the directory's events have stopped for checkDelay it reports
// changedOutside() only when the file is no longer what it last saw. Its own write therefore never comes
// back as a reload; after a write, that check reads the file once and compares it, and later checks need
// only a stat.
//
// The host's App Store folders in the file are not the store's: read() keeps them aside, out of the
// library it returns, and write() puts them back where they stood.
class LibraryFile : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QString path;
        // Records that an unreadable file was kept aside.
        std::shared_ptr<SystemLog> systemLog;
        // Names the kept copy.
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
        // Watches the library's directory; without one, outside changes are seen only by the next check.
        std::shared_ptr<DirectoryWatcher> directoryWatcher;
    };

    static constexpr std::chrono::milliseconds checkDelay{180};

    explicit LibraryFile(Options options, QObject* parent = nullptr);
    ~LibraryFile() override;

    const QString& path() const { return m_options.path; }

    struct Contents
    {
        // Nothing for a missing file, and for one that could not be read or decoded (then failed is set).
        std::optional<DockFolderLibrary> library;
        bool failed = false;
    };
    // Reads and decodes the file and remembers it as what was last seen; a check still waiting is dropped.
    Contents read();
    // Whether the file is not what was last read or written: someone else has written it since.
    bool changedOnDisk();
    // The last read failed, and the file has not been kept aside since: the next write keeps it first.
    bool isUnreadable() const { return m_unreadable; }
    // The folder ids that the file holds besides the folders read() returned: the App Store folders kept
    // aside, and every UUID in the kept copies of unreadable files. Nothing when a kept copy cannot be read,
    // since it may name any folder.
    std::optional<QSet<QUuid>> folderIDsBesideTheLibrary() const;

    struct WriteOutcome
    {
        bool written = false;
        // For the user: why nothing was written, or where an unreadable file was kept before it was replaced.
        QString message;
    };
    // Writes the folders as the whole file, atomically, with the App Store folders kept aside back in their
    // places (a folder under that id among `folders` is left out). Without a selected id, one id made per
    // library file is written.
    [[nodiscard]] WriteOutcome write(const QList<DockFolder>& folders, const std::optional<QUuid>& selectedFolderID);
    // Deletes the file, and forgets the App Store folders kept from it. Like a deletion by anyone else it is
    // reported through changedOutside() once the directory's events have stopped, so that the store starts
    // again from what is on disk then, unless the file is read or written first.
    void remove();

    // Watches the file's directory from now on (creating it first). Entries added, removed or renamed count,
    // whichever they are; rewriting the file in place is not seen.
    void watch();

Q_SIGNALS:
    void changedOutside();

private:
    void checkAfterEvents();
    // The path of the kept copy, empty text when there was no file to keep, nothing when the write must not
    // go ahead (with the reason in `message`).
    std::optional<QString> keepUnreadableFile(QString& message);

    Options m_options;
    LibraryCodec m_codec;
    LibraryFileSnapshot m_snapshot;
    // Set after a read that found the file but could not read it, until a read succeeds or the file's bytes
    // have been kept aside before it is overwritten.
    bool m_unreadable = false;
    // Folders of the file under the reserved App Store id, with their positions there.
    std::vector<std::pair<qsizetype, DockFolder>> m_reservedFolders;
    // Written as the selected id while there are no folders.
    QUuid m_emptyLibrarySelectionID = QUuid::createUuid();
    QPointer<DirectoryWatch> m_watch;
    QTimer m_pendingCheck;
    // The file was removed here: the next check reports it like an outside change.
    bool m_reportNextCheck = false;
};
