#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class DirectoryWatch;
class DirectoryWatcher;

// Follows whether the host application is installed: the directories that would hold it at each of its
// candidate locations are watched (or the nearest folder above one that does not exist yet), and a short
// while after their last event the host is looked for again. Nothing is scanned while nothing changes.
class OrvanePresenceWatch : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        std::shared_ptr<DirectoryWatcher> directoryWatcher;
        // Where the host may be, asked again after every event.
        std::function<QStringList()> candidatePaths;
        // Where it is now, if anywhere.
        std::function<std::optional<QString>()> locate;
    };

    static constexpr std::chrono::milliseconds checkDelay{100};

    explicit OrvanePresenceWatch(Options options, QObject* parent = nullptr);

    const std::optional<QString>& orvanePath() const { return m_orvanePath; }

Q_SIGNALS:
    void changed();

private:
    void check();
    void watchCandidates();

    Options m_options;
    std::optional<QString> m_orvanePath;
    QHash<QString, QPointer<DirectoryWatch>> m_watches;
    QTimer m_pendingCheck;
};
