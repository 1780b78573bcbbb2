#include "ui/dnd/CompanionURLCollector.h"

#include "model/FileURL.h"

#include <QFutureWatcher>
#include <QMimeData>
#include <QMutexLocker>
#include <QPromise>
#include <QThreadPool>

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

void CompanionURLCollector::append(const QUrl& url)
{
    const QMutexLocker locker(&m_lock);
    m_urls.append(url);
}

QList<QUrl> CompanionURLCollector::urls() const
{
    const QMutexLocker locker(&m_lock);
    return m_urls;
}

bool offersFileURLs(const QMimeData* data)
{
    if (!data || !data->hasFormat(uriListType))
        return false;
    const QList<QByteArray> entries = uriListEntries(data->data(uriListType));
    return std::ranges::any_of(entries, [](const QByteArray& entry) { return decodeFileURL(entry).has_value(); });
}

void loadDroppedFileURLs(const QMimeData* data, QObject* context, std::function<void(const QList<QUrl>&)> onLoaded)
{
    Q_ASSERT(context);
    if (!data || !data->hasFormat(uriListType))
        return;
    const QList<QByteArray> entries = uriListEntries(data->data(uriListType));
    if (entries.isEmpty())
        return;

    auto collector = std::make_shared<CompanionURLCollector>();
    auto remaining = std::make_shared<std::atomic<qsizetype>>(entries.size());
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();

    auto* watcher = new QFutureWatcher<void>(context);
    QObject::connect(watcher, &QFutureWatcher<void>::finished, context,
                     [watcher, collector, onLoaded = std::move(onLoaded)] {
                         watcher->deleteLater();
                         const QList<QUrl> urls = collector->urls();
                         if (!urls.isEmpty())
                             onLoaded(urls);
                     });
    watcher->setFuture(promise->future());

    for (const QByteArray& entry : entries) {
        QThreadPool::globalInstance()->start([entry, collector, remaining, promise] {
            if (const std::optional<QUrl> url = decodeFileURL(entry))
                collector->append(*url);
            if (remaining->fetch_sub(1) == 1)
                promise->finish();
        });
    }
}
