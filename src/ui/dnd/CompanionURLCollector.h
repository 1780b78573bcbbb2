#pragma once

#include <QList>
#include <QMutex>
#include <QUrl>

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
