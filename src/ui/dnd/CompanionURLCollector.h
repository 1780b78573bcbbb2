#pragma once

#include <QList>
#include <QMutex>
#include <QUrl>

#include <functional>

class QMimeData;
class QObject;

// The file URLs of one drop, appended by loading tasks on any thread. Every read and append holds the lock.
class CompanionURLCollector
{
public:
    void append(const QUrl& url);
    QList<QUrl> urls() const;

private:
    mutable QMutex m_lock;
    QList<QUrl> m_urls;
};

// Whether a drag offers at least one local file URL.
bool offersFileURLs(const QMimeData* data);

// Reads the drop's "text/uri-list" entries now (the data lives only as long as the drop event), decodes them
// on the thread pool into one collector, and once every entry is done hands the file URLs, in the order their
// decoding finished, to `onLoaded` on the main thread, only when there is at least one. Nothing is called
// once `context` is gone.
void loadDroppedFileURLs(const QMimeData* data, QObject* context, std::function<void(const QList<QUrl>&)> onLoaded);
