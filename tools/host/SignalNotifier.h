#pragma once

#include <QObject>

#include <initializer_list>

class QSocketNotifier;

// Turns Unix signals into a Qt signal on the main thread: the handler only writes a byte to a socket
// pair, which a QSocketNotifier watches. One notifier per signal number at a time.
class SignalNotifier : public QObject
{
    Q_OBJECT

public:
    SignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent = nullptr);
    ~SignalNotifier() override;

signals:
    void received();

private:
    void drain();

    QList<int> m_signalNumbers;
    int m_sockets[2] = {-1, -1};
    QSocketNotifier* m_notifier = nullptr;
};
