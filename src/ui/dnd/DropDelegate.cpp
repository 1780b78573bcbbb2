/*
 * Filters the drag events of the attached widget and turns them into calls of the virtual
 * operations. Each enter, move or drop is validated first, then accepted, and only then passed to
 * dropEntered() or performDrop(). For files, loadDroppedFiles() copies the entries out of the
 * event, decodes each in a pool task and joins the tasks through a counter and a promise, whose
 * watcher emits filesDropped().
 */
#include "ui/dnd/DropDelegate.h"

#include "model/FileURL.h"
#include "ui/dnd/CompanionURLCollector.h"

#include <QDropEvent>
#include <QFutureWatcher>
#include <QMimeData>
#include <QPromise>
#include <QThreadPool>
#include <QWidget>

#include <algorithm>
#include <atomic>
#include <memory>
#include <optional>

namespace {

const QString uriListType = QStringLiteral("text/uri-list");

// The entries of a URI list: one per line, lines starting with "#" are comments.
QList<QByteArray> uriListEntries(const QByteArray& bytes)
{
    QList<QByteArray> entries;
    for (const QByteArray& line : bytes.split('\n')) {
        // Trimming also removes the carriage return left by CRLF line ends.
        const QByteArray entry = line.trimmed();
        if (!entry.isEmpty() && !entry.startsWith('#'))
            entries.append(entry);
    }
    return entries;
}

// A local file URL in the form the picker gives for the same place, or nothing.
std::optional<QUrl> decodeFileURL(const QByteArray& entry)
{
    const QUrl url = QUrl::fromEncoded(entry, QUrl::StrictMode);
    if (!url.isValid() || !url.isLocalFile() || url.toLocalFile().isEmpty())
        return std::nullopt;
    return fileURLForPath(url.toLocalFile());
}

} // namespace

DropDelegate::DropDelegate(QObject* parent)
    : QObject(parent)
{}

void DropDelegate::attach(QWidget* target)
{
    Q_ASSERT(target);
    target->setAcceptDrops(true);
    target->installEventFilter(this);
}

bool DropDelegate::offersFileURLs(const QMimeData* data)
{
    if (!data || !data->hasFormat(uriListType))
        return false;
    const QList<QByteArray> entries = uriListEntries(data->data(uriListType));
    return std::ranges::any_of(entries, [](const QByteArray& entry) { return decodeFileURL(entry).has_value(); });
}

void DropDelegate::acceptFileDrop(QDropEvent& event)
{
    // Copy is preferred to link: an offer of move and copy gives copy, an offer of move alone
    // gives IgnoreAction.
    const Qt::DropActions offered = event.possibleActions();
    if (offered.testFlag(Qt::CopyAction))
        event.setDropAction(Qt::CopyAction);
    else if (offered.testFlag(Qt::LinkAction))
        event.setDropAction(Qt::LinkAction);
    else
        event.setDropAction(Qt::IgnoreAction);
    event.accept();
}

void DropDelegate::acceptDrop(QDropEvent& event) const
{
    acceptFileDrop(event);
}

void DropDelegate::loadDroppedFiles(const QMimeData* data)
{
    if (!data || !data->hasFormat(uriListType))
        return;
    const QList<QByteArray> entries = uriListEntries(data->data(uriListType));
    if (entries.isEmpty())
        return;

    auto collector = std::make_shared<CompanionURLCollector>();
    // Counts the entries still to decode, including those that turn out not to be local files.
    auto remaining = std::make_shared<std::atomic<qsizetype>>(entries.size());
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();

    // A child of the delegate: once the delegate is gone, so is the wait for the loads.
    auto* watcher = new QFutureWatcher<void>(this);
    // Connected before setFuture(), so that a quick finish cannot be missed.
    connect(watcher, &QFutureWatcher<void>::finished, this, [this, watcher, collector] {
        watcher->deleteLater();
        const QList<QUrl> urls = collector->urls();
        if (!urls.isEmpty() && m_isEnabled)
            Q_EMIT filesDropped(urls);
    });
    watcher->setFuture(promise->future());

    for (const QByteArray& entry : entries) {
        // The task holds shared pointers and its own entry but not the delegate, so it may outlive
        // it.
        QThreadPool::globalInstance()->start([entry, collector, remaining, promise] {
            if (const std::optional<QUrl> url = decodeFileURL(entry))
                collector->append(*url);
            // fetch_sub() returns the value before the subtraction: three entries yield 3, 2 and
            // 1, and the task that gets 1 is the last. Each append comes before its countdown, so
            // the list is complete when the promise finishes.
            if (remaining->fetch_sub(1) == 1)
                promise->finish();
        });
    }
}

bool DropDelegate::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop: {
        auto* drop = static_cast<QDropEvent*>(event);
        if (!validateDrop(drop->mimeData())) {
            drop->ignore();
            // No leave event follows a drop, so a refused one has to end the hover state here.
            if (event->type() == QEvent::Drop)
                dropExited();
            return true;
        }
        // Repeated for every move, while dropEntered() runs only on entering.
        acceptDrop(*drop);
        if (event->type() == QEvent::DragEnter)
            dropEntered();
        else if (event->type() == QEvent::Drop)
            performDrop(drop->mimeData());
        return true;
    }
    case QEvent::DragLeave:
        dropExited();
        return true;
    default:
        return QObject::eventFilter(watched, event);
    }
}
