#pragma once

#include <QList>
#include <QObject>
#include <QUrl>

class QDropEvent;
class QMimeData;
class QWidget;

// What every drop target of the program is: an event filter on one widget that answers its drag events
// through four operations, takes files by reference (a copy or a link, never a move) and loads their URLs
// off the main thread before handing them on through filesDropped().
class DropDelegate : public QObject
{
    Q_OBJECT

public:
    explicit DropDelegate(QObject* parent = nullptr);

    // Routes the target's drag events to the four operations.
    void attach(QWidget* target);

    // A disabled delegate refuses every drop and hands on no files, also of a drop still loading.
    void setEnabled(bool isEnabled) { m_isEnabled = isEnabled; }
    bool isEnabled() const { return m_isEnabled; }

    virtual bool validateDrop(const QMimeData* data) const = 0;
    virtual void dropEntered() {}
    virtual void dropExited() {}
    virtual void performDrop(const QMimeData* data) = 0;

    // Whether a drag offers at least one local file URL.
    static bool offersFileURLs(const QMimeData* data);
    // Accepts a drop of files without ever asking the source to move them: adding to a folder only refers
    // to them, and a file manager deletes the originals of a drop that reports a move.
    static void acceptFileDrop(QDropEvent& event);

Q_SIGNALS:
    // The local file URLs of a drop, in the order their loading finished; never empty.
    void filesDropped(const QList<QUrl>& urls);

protected:
    // Reads the drop's "text/uri-list" entries now (the data lives only as long as the drop event), decodes
    // them on the thread pool into one CompanionURLCollector, and once every entry is done emits filesDropped
    // on the main thread, when at least one is a local file. Nothing comes once the delegate is gone.
    void loadDroppedFiles(const QMimeData* data);
    // How an accepted drag is answered; files by default.
    virtual void acceptDrop(QDropEvent& event) const;

    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool m_isEnabled = true;
};
