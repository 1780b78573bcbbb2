/*
 * Serves icons from a cache and loads the absent ones without holding up the paint that asks for
 * them. icon() returns a null pixmap for an unknown key and queues a request; a zero timer then
 * sorts the queue into theme names, file paths and requests with neither. Theme names are looked
 * up on the main thread in short slices, files are read on the thread pool, and finish() puts each
 * result in the cache. iconsLoaded() then tells callers to ask again. The queues and the cache are
 * touched on the main thread only; the pool job works on its own copies.
 */
#include "ui/editor/AppIconLoader.h"

#include "ui/appearance/FileIconCache.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QIcon>
#include <QImageReader>
#include <QPromise>
#include <QThreadPool>
#include <QTimer>

#include <cmath>
#include <memory>

namespace {

// A few thousand icons of 48 points on a screen of pixel ratio 2.
constexpr int budgetKilobytes = 64 * 1024;
// Theme look-ups run on the main thread, at most this long at a time, so that no frame waits for them.
constexpr qint64 themeTimeSliceMs = 4;

// An edge of 48 at ratio 2 gives keys starting with "96|", so each pixel size is cached
// separately.
QString keyOf(const QString& iconName, const QString& iconPath, int pixels)
{
    return QString::number(pixels) + (iconName.isEmpty() ? QStringLiteral("|file|") : u'|' + iconName + u'|') +
           iconPath;
}

int kilobytes(const QPixmap& pixmap)
{
    // Widened before multiplying, so large sizes do not overflow int. A 96 by 96 pixmap of 32 bits
    // costs 36; tiny ones are raised to 1 so that they still count against the budget.
    return std::max(1, int(qint64(pixmap.width()) * pixmap.height() * pixmap.depth() / 8 / 1024));
}

} // namespace

AppIconLoader::AppIconLoader(QObject* parent)
    : QObject(parent)
{
    m_icons.setMaxCost(budgetKilobytes);
}

AppIconLoader::~AppIconLoader()
{
    // The readers hold nothing of the loader; cancelling only spares their work.
    for (const QPointer<QFutureWatcher<Decoded>>& reader : std::as_const(m_readers)) {
        if (reader)
            reader->cancel();
    }
}

QPixmap AppIconLoader::icon(const QString& iconName, const QString& iconPath, qreal edge, qreal devicePixelRatio)
{
    const int pixels = std::max(1, int(std::lround(edge * devicePixelRatio)));
    const QString key = keyOf(iconName, iconPath, pixels);
    // Returned as a copy, since the cache may delete its own object at a later insert.
    if (const QPixmap* found = m_icons.object(key))
        return *found;
    // A key stays in m_loading from here until finish(), so repeated paints do not queue it twice.
    if (!m_loading.contains(key)) {
        m_loading.insert(key);
        m_waiting.append(Request{key, iconName, iconPath, edge, devicePixelRatio});
        scheduleLoading();
    }
    return {};
}

bool AppIconLoader::isLoading() const
{
    return !m_loading.isEmpty();
}

void AppIconLoader::scheduleLoading()
{
    if (m_isScheduled)
        return;
    m_isScheduled = true;
    // What one paint asks for goes out together, after the paint.
    QTimer::singleShot(0, this, &AppIconLoader::startLoading);
}

void AppIconLoader::startLoading()
{
    // Cleared first, so that requests made during this pass can schedule another.
    m_isScheduled = false;
    QList<Request> files;
    bool hasFinished = false;
    for (Request& request : m_waiting) {
        // A theme name goes before a path; the path is kept in the request as the fallback.
        if (!request.iconName.isEmpty()) {
            m_themeQueue.append(std::move(request));
        } else if (!request.iconPath.isEmpty()) {
            files.append(std::move(request));
        } else {
            finish(request, genericIcon(request), true);
            hasFinished = true;
        }
    }
    // Emptied before iconsLoaded() goes out, because a receiver may call icon() and append new
    // requests.
    m_waiting.clear();
    if (!files.isEmpty())
        readFiles(std::move(files));
    if (hasFinished)
        Q_EMIT iconsLoaded();
    lookUpThemeIcons();
}

void AppIconLoader::lookUpThemeIcons()
{
    // Also reached by a timer set in an earlier pass, after a direct call from startLoading() has
    // emptied the queue.
    if (m_themeQueue.isEmpty())
        return;
    QElapsedTimer slice;
    slice.start();
    QList<Request> files;
    bool hasFinished = false;
    // The clock is read between look-ups; one that has begun runs to its end.
    while (!m_themeQueue.isEmpty() && slice.elapsed() < themeTimeSliceMs) {
        Request request = m_themeQueue.takeFirst();
        const QIcon themed = QIcon::fromTheme(request.iconName);
        if (!themed.isNull()) {
            finish(request, themed.pixmap(QSize(int(request.edge), int(request.edge)), request.ratio), false);
            hasFinished = true;
        } else if (!request.iconPath.isEmpty()) {
            files.append(std::move(request));
        } else {
            finish(request, genericIcon(request), true);
            hasFinished = true;
        }
    }
    if (!files.isEmpty())
        readFiles(std::move(files));
    if (hasFinished)
        Q_EMIT iconsLoaded();
    // Going back through the event loop lets painting and input happen between slices.
    if (!m_themeQueue.isEmpty())
        QTimer::singleShot(0, this, &AppIconLoader::lookUpThemeIcons);
}

void AppIconLoader::readFiles(QList<Request> requests)
{
    // Just the values the pool thread needs; the full request waits in m_reading under the same
    // key.
    struct Job
    {
        QString key;
        QString path;
        int pixels;
    };
    QList<Job> jobs;
    for (Request& request : requests) {
        jobs.append(Job{request.key, request.iconPath, int(std::lround(request.edge * request.ratio))});
        m_reading.insert(request.key, std::move(request));
    }
    auto promise = std::make_shared<QPromise<Decoded>>();
    auto* reader = new QFutureWatcher<Decoded>(this);
    m_readers.append(reader);
    // Results may arrive several at a time; iconsLoaded() is sent once for each such range.
    connect(reader, &QFutureWatcher<Decoded>::resultsReadyAt, this, [this, reader](int begin, int end) {
        for (int i = begin; i < end; ++i) {
            const Decoded decoded = reader->resultAt(i);
            const Request request = m_reading.take(decoded.key);
            if (decoded.image.isNull()) {
                // A failed read is cached as the generic icon, so later paints find an entry
                // instead of reading the file again.
                finish(request, genericIcon(request), true);
            } else {
                // The pixmap is made here, on the main thread; the pool delivers only a QImage.
                QPixmap pixmap = QPixmap::fromImage(decoded.image);
                pixmap.setDevicePixelRatio(request.ratio);
                finish(request, pixmap, false);
            }
        }
        Q_EMIT iconsLoaded();
    });
    connect(reader, &QFutureWatcher<Decoded>::finished, this, [this, reader] {
        m_readers.removeAll(reader);
        reader->deleteLater();
    });
    // Set after both connections, so no result or finish goes unnoticed.
    reader->setFuture(promise->future());
    promise->start();
    // Taken here, on the main thread; the reader holds what it reads through.
    QThreadPool::globalInstance()->start(
        [promise, jobs = std::move(jobs), read = FileIconCache::shared().pictureReader()] {
            for (const Job& job : jobs) {
                // Cancelling takes effect between pictures; a read under way is completed.
                if (promise->isCanceled())
                    break;
                QImage image = read(job.path, job.pixels);
                // Converting here keeps that work off the main thread.
                if (!image.isNull())
                    image = image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
                promise->addResult(Decoded{job.key, std::move(image)});
            }
            promise->finish();
        });
}

// Ends a request whatever its outcome. The cache owns the new pixmap and may evict it later; its
// key is then free to be requested again.
void AppIconLoader::finish(const Request& request, const QPixmap& pixmap, bool isShared)
{
    m_loading.remove(request.key);
    // A pixmap shared by many applications costs its memory once.
    m_icons.insert(request.key, new QPixmap(pixmap), isShared ? 1 : kilobytes(pixmap));
}

QPixmap AppIconLoader::genericIcon(const Request& request)
{
    // One generic pixmap is kept per pixel size, and the cache entries made from it share its
    // data.
    const int pixels = int(std::lround(request.edge * request.ratio));
    auto found = m_generic.find(pixels);
    if (found == m_generic.end()) {
        found = m_generic.insert(pixels, FileIconCache::genericApplicationIcon().pixmap(
                                             QSize(int(request.edge), int(request.edge)), request.ratio));
    }
    return *found;
}
