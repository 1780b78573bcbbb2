/*
 * Gathers URLs from several threads behind one mutex.
 */
#include "ui/dnd/CompanionURLCollector.h"

#include <QMutexLocker>

void CompanionURLCollector::append(const QUrl& url)
{
    const QMutexLocker locker(&m_lock);
    m_urls.append(url);
}

QList<QUrl> CompanionURLCollector::urls() const
{
    const QMutexLocker locker(&m_lock);
    // The copy is made before the lock is released.
    return m_urls;
}
