#pragma once

#include "app/ActivationRequest.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <chrono>
#include <memory>

class QLocalServer;
class QLocalSocket;
class QLockFile;

// One running program per user and library. The first start holds a lock file and answers on a local
// socket beside it; a later start finds the lock held, asks the running one over the socket to come to
// the front, and ends. The lock of an instance that crashed is taken over (QLockFile sees that its process
// is gone), and so is the socket file it left behind.
class SingleInstance : public QObject
{
    Q_OBJECT

public:
    enum class Outcome {
        // This process holds the lock: it runs, and listen() lets later starts reach it.
        Primary,
        // The running instance took the request and came to the front.
        HandedOver,
        // An instance holds the lock but did not answer in time.
        NoAnswer,
        // The lock cannot be made here (no writable runtime directory): the program runs on its own.
        Unguarded,
    };

    // The socket of the program for one library: in the user's runtime directory, named from the user id
    // and the library's location. The lock file is the same path with ".lock" appended.
    static QString serverPathFor(const QString& libraryLocation);

    explicit SingleInstance(QString serverPath, QObject* parent = nullptr);
    ~SingleInstance() override;

    QString serverPath() const { return m_serverPath; }

    // Takes the lock, or hands the request to the instance that holds it. While the holder is still on its
    // way up (or on its way out) it is asked again until the patience runs out. Blocks: it runs before the
    // program has a window.
    Outcome claimOrHandOver(const ActivationRequest& request,
                            std::chrono::milliseconds patience = std::chrono::seconds(15));

    // Primary only: answers later starts from now on. False when the socket cannot be made.
    bool listen();

signals:
    // A later start asks for the window. Emitted before it is answered.
    void activationRequested(const ActivationRequest& request);

private:
    enum class Handover { Done, NoInstance, NoAnswer };
    static Handover handOver(const QString& serverPath, const ActivationRequest& request,
                             std::chrono::milliseconds timeout);
    void answer(QLocalSocket* connection);

    QString m_serverPath;
    std::unique_ptr<QLockFile> m_lock;
    QPointer<QLocalServer> m_server;
};
