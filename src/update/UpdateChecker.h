#pragma once

#include "update/UpdateInfo.h"

#include <qcoro/qcorotask.h>
#include <QDateTime>
#include <QObject>
#include <QTimeZone>
#include <QUrl>

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>

class MainBundle;
class QNetworkAccessManager;
class UserDefaults;

// Asks the update feed, at most once an hour, whether a newer build of the program exists, and reports
// one that the user has not dismissed through updateFound(). It keeps no offer of its own: whoever
// listens decides what to show.
class UpdateChecker : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        QUrl feedURL;
        // A feed request that has not completed by then is given up.
        std::chrono::milliseconds timeout{std::chrono::seconds(60)};
        // The program's own bundle, whose "CFBundleVersion" is the build to compare with.
        std::shared_ptr<const MainBundle> mainBundle;
        // Where the dismissed build is kept.
        std::shared_ptr<UserDefaults> userDefaults;
        std::function<QDateTime()> now = [] { return QDateTime::currentDateTimeUtc(); };
    };

    explicit UpdateChecker(Options options, QObject* parent = nullptr);
    // Ends requests still under way, so that their checks finish instead of waiting for ever.
    ~UpdateChecker() override;

    // Starts a check unless one started within the last hour.
    void checkIfNeeded();
    // One request of the feed; reports a newer build that is not the dismissed one.
    QCoro::Task<> performCheck();
    // Remembers the build so that the same offer is not made again.
    void dismiss(std::int64_t build);
    std::int64_t ownBuildNumber() const;

Q_SIGNALS:
    void updateFound(const UpdateInfo& update);

private:
    std::int64_t dismissedBuild() const;

    Options m_options;
    // The distant past, so that the first check always runs.
    QDateTime m_lastCheckDate{QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()};
    // Created with the first check.
    QNetworkAccessManager* m_network = nullptr;
};
