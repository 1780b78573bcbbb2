/*
 * Turns directory events into one signal when the host's location changes. An event starts the
 * timer, whose timeout runs check, which renews the watches, locates the host again and compares
 * the result with the stored path. The location found at construction is the starting point and is
 * not signalled.
 */
#include "store/OrvanePresenceWatch.h"

#include "base/FilePaths.h"
#include "platform/DirectoryWatcher.h"

#include <QFileInfo>
#include <QSet>

OrvanePresenceWatch::OrvanePresenceWatch(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
    , m_orvanePath(m_options.locate())
{
    // Each event restarts the interval, so a burst ends in a single check.
    m_pendingCheck.setSingleShot(true);
    m_pendingCheck.setInterval(checkDelay);
    connect(&m_pendingCheck, &QTimer::timeout, this, &OrvanePresenceWatch::check);
    watchCandidates();
}

void OrvanePresenceWatch::check()
{
    // A folder made on the way to a candidate is watched from now on, one removed no longer.
    watchCandidates();
    std::optional<QString> found = m_options.locate();
    if (found == m_orvanePath)
        return;
    // Stored before the signal, so that a slot calling orvanePath() reads the new value.
    m_orvanePath = std::move(found);
    Q_EMIT changed();
}

void OrvanePresenceWatch::watchCandidates()
{
    if (!m_options.directoryWatcher)
        return;
    QSet<QString> wanted;
    for (const QString& candidate : m_options.candidatePaths())
        wanted.insert(nearestExistingDirectory(QFileInfo(candidate).absolutePath()));
    for (auto watched = m_watches.begin(); watched != m_watches.end();) {
        // A null pointer means the watch was destroyed elsewhere; its entry goes, and the loop
        // below asks for a new one.
        if (wanted.contains(watched.key()) && *watched) {
            ++watched;
            continue;
        }
        delete watched->data();
        watched = m_watches.erase(watched);
    }
    for (const QString& directory : std::as_const(wanted)) {
        if (m_watches.contains(directory))
            continue;
        // A directory that cannot be watched is asked again after the next event elsewhere.
        if (DirectoryWatch* watch = m_options.directoryWatcher->watch(directory, this)) {
            connect(watch, &DirectoryWatch::changed, &m_pendingCheck, qOverload<>(&QTimer::start));
            m_watches.insert(directory, watch);
        }
    }
}
