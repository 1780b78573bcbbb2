#include "update/UpdateChecker.h"

#include "platform/MainBundle.h"
#include "platform/UserDefaults.h"
#include "update/BuildNumber.h"
#include "update/Log.h"
#include "update/UpdateFeed.h"

#include <qcoro/qcoronetworkreply.h>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPointer>
#include <QScopeGuard>
#include <QTimer>

namespace {

constexpr qint64 updateCheckIntervalMs = 3600 * 1000;
// The feed is a few hundred bytes; anything past this is not a feed and is not read further.
constexpr qint64 maximumFeedBytes = 1024 * 1024;
const QString dismissedUpdateBuildKey = QStringLiteral("OVC_dismissedUpdateBuild");

// The status code is not looked at, so an answer with an error status still counts as a transfer
// that worked; only failures below HTTP (no connection, a dropped one, a broken response) do not.
bool transferSucceeded(const QNetworkReply& reply)
{
    if (!reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).isValid())
        return false;
    // Qt turns an error status into an error of its own kind: 404 a content error, 500 a server error,
    // but 400 and 418 a protocol error and 407 a proxy error. So only the transport errors and a
    // broken response count as failures.
    const QNetworkReply::NetworkError error = reply.error();
    const bool transportFailed = (error > QNetworkReply::NoError && error <= QNetworkReply::ProxyTimeoutError) ||
                                 error == QNetworkReply::ProtocolFailure;
    return !transportFailed;
}

} // namespace

UpdateChecker::UpdateChecker(Options options, QObject* parent)
    : QObject(parent)
    , m_options(std::move(options))
{}

UpdateChecker::~UpdateChecker()
{
    if (!m_network)
        return;
    // Aborting finishes each reply at once, so its check runs to its end instead of waiting for ever
    // on a reply that is about to be destroyed.
    for (QNetworkReply* reply : m_network->findChildren<QNetworkReply*>())
        reply->abort();
}

void UpdateChecker::checkIfNeeded()
{
    const QDateTime now = m_options.now();
    if (m_lastCheckDate.isValid() && m_lastCheckDate.msecsTo(now) <= updateCheckIntervalMs)
        return;
    // Recorded before the request, so that a failed check is not retried within the hour.
    m_lastCheckDate = now;
    performCheck();
}

QCoro::Task<> UpdateChecker::performCheck()
{
    QPointer<UpdateChecker> self(this);
    if (!m_network)
        m_network = new QNetworkAccessManager(this);

    // Guarded: the reply goes with the network manager if the checker is destroyed during the request.
    const QPointer<QNetworkReply> reply = m_network->get(QNetworkRequest(m_options.feedURL));
    const auto release = qScopeGuard([reply] {
        if (reply)
            reply->deleteLater();
    });
    // A feed that never completes or never ends costs neither a connection nor memory: the reply is
    // aborted, which finishes it as a failed transfer.
    QTimer::singleShot(m_options.timeout, reply.data(), [reply] {
        if (reply)
            reply->abort();
    });
    const auto abortWhenTooLarge = [reply] {
        if (reply && (reply->bytesAvailable() > maximumFeedBytes ||
                      reply->header(QNetworkRequest::ContentLengthHeader).toLongLong() > maximumFeedBytes))
            reply->abort();
    };
    connect(reply.data(), &QNetworkReply::metaDataChanged, reply.data(), abortWhenTooLarge);
    connect(reply.data(), &QNetworkReply::readyRead, reply.data(), abortWhenTooLarge);
    co_await reply.data();
    if (!self || !reply)
        co_return;
    // A failed check says nothing to the user and is not retried within the hour; the reason is kept for
    // whoever turns the category's debug messages on.
    if (!transferSucceeded(*reply) || reply->bytesAvailable() > maximumFeedBytes) {
        qCDebug(updateLog).noquote() << "the update feed could not be fetched:" << reply->errorString();
        co_return;
    }

    const std::optional<UpdateInfo> update = decodeUpdateFeed(reply->readAll());
    if (!update) {
        qCDebug(updateLog) << "the update feed is not a valid feed";
        co_return;
    }
    if (update->build <= ownBuildNumber() || update->build == dismissedBuild())
        co_return;
    Q_EMIT updateFound(*update);
}

void UpdateChecker::dismiss(std::int64_t build)
{
    if (m_options.userDefaults)
        m_options.userDefaults->setValue(dismissedUpdateBuildKey, qlonglong(build));
}

std::int64_t UpdateChecker::ownBuildNumber() const
{
    if (!m_options.mainBundle)
        return 0;
    return plainBuildNumber(m_options.mainBundle->infoDictionaryValue(QStringLiteral("CFBundleVersion")));
}

std::int64_t UpdateChecker::dismissedBuild() const
{
    if (!m_options.userDefaults)
        return 0;
    bool isNumber = false;
    const qlonglong build = m_options.userDefaults->value(dismissedUpdateBuildKey).toLongLong(&isNumber);
    return isNumber ? build : 0;
}
