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
#include <QThreadPool>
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

// What a save of LibraryFile did.
struct LibraryFileSaveResult
{
    // The base the edits were applied to last: job.base, or what the file held when it had changed.
    QList<DockFolder> base;
    // The base with the edits: what was written, locked folders included.
    QList<DockFolder> merged;
    // The file had been written by someone else, and base comes from it.
    bool fileChanged = false;
    // The last read of the file failed (only meaningful when fileChanged).
    bool readFailed = false;
    bool written = false;
    // For the user: why nothing was written, or where an unreadable file was kept before it was replaced.
    QString message;
    // How often the last look before the rename found the file written meanwhile.
    int mergedAgain = 0;
};

// The library file on disk: reading it, writing it atomically, keeping an unreadable one aside before it is
// replaced, and watching its directory. It remembers what it last read or wrote, so that it tells the
// store's own writes from anyone else's: after the directory's events have stopped for checkDelay it reports
// changedOutside() only when the file is no longer what it last saw. Its own write therefore never comes
// back as a reload; after a write, that check is one stat of the file just renamed into place.
//
// The host's App Store folders in the file are not the store's: read() keeps them aside, out of the
// library it returns, and a save puts them back where they stood.
//
// Saves run on a thread of their own (save() returns at once, saved() reports on the object's thread).
// A save merges: when the file is not what was last read or written, it reads the file, rebuilds the base
// from it and applies the edits again before writing. Right before the rename it looks at the file once
// more and merges again when someone wrote it meanwhile. While a save runs, every other call that touches
// the file first waits for it to end, so the disk state is only ever used by one thread at a time.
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

    struct SaveJob
    {
        // The folders the edits go onto while the file is as last read or written.
        QList<DockFolder> base;
        // The base for the folders of a file someone else wrote (empty when it has none or cannot be read);
        // runs on the saving thread.
        std::function<QList<DockFolder>(QList<DockFolder> fileFolders)> rebase;
        // Applied to the base; runs on the saving thread.
        std::function<QList<DockFolder>(QList<DockFolder>)> edits;
        // Left out of the written file.
        QSet<QUuid> lockedFolderIDs;
        // The selected id written: the first folder's unless given here.
        std::optional<std::optional<QUuid>> selectedFolderID;
    };
    using SaveResult = LibraryFileSaveResult;
    // Starts a save on the saving thread; one save at a time (the caller waits for saved() before the next).
    // The folders are written as the whole file, atomically, with the App Store folders kept aside back in
    // their places (a folder under that id is left out); the selected id is the first folder's, or one made
    // per library file while there is none.
    void save(SaveJob job);
    bool isSaving() const { return m_saving; }
    // Blocks until the save under way has ended and saved() was emitted for it.
    void waitForSave();
    // The same save on the calling thread, for tools and tests that want no thread.
    SaveResult saveNow(const SaveJob& job);

    struct WriteOutcome
    {
        bool written = false;
        QString message;
    };
    // Writes exactly these folders on the calling thread, whatever the file holds now.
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
    void saved(const LibraryFile::SaveResult& result);

private:
    void checkAfterEvents();
    // Reports the save that ended, once, whether through its queued notice or through waitForSave().
    void finishSave();
    // What stands under the name now when it is not what was last seen; nothing while it is.
    std::optional<LibraryFileSnapshot> changedSnapshot();
    // Makes the snapshot what was last seen, and decodes it.
    Contents adopt(LibraryFileSnapshot snapshot);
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
    // One thread, kept while the program runs, owns the writes.
    QThreadPool m_savingThread;
    bool m_saving = false;
    // Set by the saving thread before it posts its notice.
    SaveResult m_finishedSave;
    // A check that came while a save ran, done once it has ended.
    bool m_checkAfterSave = false;
};
