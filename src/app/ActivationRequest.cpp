/*
 * Carries the launcher's two activation values between processes: read from the environment in a
 * later start, packed into one line of JSON, and unpacked in the running one. encoded() and
 * decoded() share the keys below, so both sides must agree on them.
 */
#include "app/ActivationRequest.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QString activateKey = QStringLiteral("activate");
const QString startupIdKey = QStringLiteral("startupId");
const QString activationTokenKey = QStringLiteral("activationToken");

} // namespace

ActivationRequest ActivationRequest::fromEnvironment()
{
    return ActivationRequest{
        .startupId = qgetenv("DESKTOP_STARTUP_ID"),
        .activationToken = qgetenv("XDG_ACTIVATION_TOKEN"),
    };
}

QByteArray ActivationRequest::encoded() const
{
    const QJsonObject activation{
        {startupIdKey, QString::fromUtf8(startupId)},
        {activationTokenKey, QString::fromUtf8(activationToken)},
    };
    return QJsonDocument(QJsonObject{{activateKey, activation}}).toJson(QJsonDocument::Compact);
}

std::optional<ActivationRequest> ActivationRequest::decoded(QByteArrayView line)
{
    const QJsonDocument document = QJsonDocument::fromJson(line.toByteArray());
    // Text that is not JSON leaves an empty object here and so ends in nullopt below; a missing or
    // non-string field merely becomes empty.
    const QJsonValue activation = document.object().value(activateKey);
    if (!activation.isObject())
        return std::nullopt;
    const QJsonObject fields = activation.toObject();
    return ActivationRequest{
        .startupId = fields.value(startupIdKey).toString().toUtf8(),
        .activationToken = fields.value(activationTokenKey).toString().toUtf8(),
    };
}
