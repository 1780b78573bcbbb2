/*
 * Keeps one process per library as the primary and lets later starts hand it their activation
 * request. A lock file beside the socket path decides who is primary; a later start sends one JSON
 * line over the socket and waits for a one-line reply. claimOrHandOver() must take the lock before
 * listen() can succeed, after which connections are answered through signals.
 */
#include "app/SingleInstance.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <unistd.h>

using namespace std::chrono_literals;

namespace {

const QByteArray activatedReply = QByteArrayLiteral("activated\n");
// A request is one short line; anything longer is not one of ours.
constexpr qint64 longestRequest = 16 * 1024;
// How long a connection may take to say what it wants.
constexpr auto requestTimeout = 5s;
constexpr unsigned long retryIntervalMs = 100;

// Never negative, since the socket's wait functions take -1 as no time limit.
int remainingMs(const QDeadlineTimer& deadline)
{
    return int(std::max<qint64>(0, deadline.remainingTime()));
}

} // namespace

QString SingleInstance::serverPathFor(const QString& libraryLocation)
{
    QString directory = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (directory.isEmpty())
        directory = QDir::tempPath();
    // Cleaned but not resolved: the same HOME names the same library whether or not its folder exists yet.
    const QByteArray location = QDir::cleanPath(QFileInfo(libraryLocation).absoluteFilePath()).toUtf8();
    // Sixteen hex digits keep the name short however long the library's path is; for user 1000 it
    // reads "orvane-companion-1000-" plus those digits.
    const QByteArray digest = QCryptographicHash::hash(location, QCryptographicHash::Sha256).toHex().left(16);
    return QDir(directory).filePath(
        QStringLiteral("orvane-companion-%1-%2").arg(::getuid()).arg(QString::fromLatin1(digest)));
}

SingleInstance::SingleInstance(QString serverPath, QObject* parent)
    : QObject(parent)
    , m_serverPath(std::move(serverPath))
    , m_lock(std::make_unique<QLockFile>(m_serverPath + QStringLiteral(".lock")))
{
    // A running instance holds the lock for as long as it runs: only a vanished process makes it stale.
    m_lock->setStaleLockTime(0);
}

SingleInstance::~SingleInstance() = default;

// Tries the lock and its holder in turn until one answers or patience runs out. Both are retried
// because the holder may end, freeing the lock, or may hold it before it listens.
SingleInstance::Outcome SingleInstance::claimOrHandOver(const ActivationRequest& request,
                                                        std::chrono::milliseconds patience)
{
    const QDeadlineTimer deadline(patience);
    for (;;) {
        if (m_lock->tryLock(0))
            return Outcome::Primary;
        if (m_lock->error() != QLockFile::LockFailedError)
            return Outcome::Unguarded;
        switch (handOver(m_serverPath, request, std::chrono::milliseconds(remainingMs(deadline)))) {
        case Handover::Done:
            return Outcome::HandedOver;
        case Handover::NoAnswer:
            return Outcome::NoAnswer;
        case Handover::NoInstance:
            // The holder has not started listening yet, or has just ended: look again.
            break;
        }
        if (deadline.hasExpired())
            return Outcome::NoAnswer;
        QThread::msleep(retryIntervalMs);
    }
}

SingleInstance::Handover SingleInstance::handOver(const QString& serverPath, const ActivationRequest& request,
                                                  std::chrono::milliseconds timeout)
{
    const QDeadlineTimer deadline(timeout);
    QLocalSocket socket;
    socket.connectToServer(serverPath);
    if (!socket.waitForConnected(remainingMs(deadline)))
        return Handover::NoInstance;
    socket.write(request.encoded() + '\n');
    if (!socket.waitForBytesWritten(remainingMs(deadline)))
        return Handover::NoInstance;
    while (!socket.canReadLine()) {
        if (socket.state() != QLocalSocket::ConnectedState && socket.bytesAvailable() == 0)
            return Handover::NoInstance;
        // A wait that fails with time left means the connection broke, which is worth another try;
        // a spent deadline means the instance connected but stayed silent.
        if (!socket.waitForReadyRead(remainingMs(deadline)))
            return deadline.hasExpired() ? Handover::NoAnswer : Handover::NoInstance;
    }
    return socket.readLine() == activatedReply ? Handover::Done : Handover::NoInstance;
}

bool SingleInstance::listen()
{
    // A second call reports the server already there. Without the lock nothing is touched, since
    // the removal below could take a live instance's socket.
    if (m_server || !m_lock->isLocked())
        return m_server != nullptr;
    auto* server = new QLocalServer(this);
    server->setSocketOptions(QLocalServer::UserAccessOption);
    // Holding the lock means that no live instance uses the path: a socket file there is a crashed one's.
    QLocalServer::removeServer(m_serverPath);
    if (!server->listen(m_serverPath)) {
        qWarning("Orvane Companion: cannot answer later starts at %s: %s", qUtf8Printable(m_serverPath),
                 qUtf8Printable(server->errorString()));
        delete server;
        return false;
    }
    m_server = server;
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* connection = m_server->nextPendingConnection())
            answer(connection);
    });
    return true;
}

void SingleInstance::answer(QLocalSocket* connection)
{
    connect(connection, &QLocalSocket::disconnected, connection, &QObject::deleteLater);
    // The connection is the timer's context, so deleting it earlier also cancels the timeout.
    QTimer::singleShot(requestTimeout, connection, [connection] { connection->abort(); });
    const auto readRequest = [this, connection] {
        if (!connection->canReadLine()) {
            // No whole line yet: readyRead calls this again when more arrives, unless over 16384
            // bytes have gathered without a line break.
            if (connection->bytesAvailable() > longestRequest)
                connection->abort();
            return;
        }
        const std::optional<ActivationRequest> request = ActivationRequest::decoded(connection->readLine().trimmed());
        if (!request) {
            connection->abort();
            return;
        }
        // Emitted before the reply, so directly connected slots have run when the later start
        // reads "activated".
        emit activationRequested(*request);
        connection->write(activatedReply);
        // Lets the pending reply go out before closing, where abort() would drop it.
        connection->disconnectFromServer();
    };
    connect(connection, &QLocalSocket::readyRead, this, readRequest);
    // The request may have arrived before readyRead was connected, so look once right away.
    readRequest();
}
