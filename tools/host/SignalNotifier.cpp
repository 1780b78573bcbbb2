#include "SignalNotifier.h"

#include <QSocketNotifier>

#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// The write end of the socket pair for each signal number, plus one, so that zero means none.
volatile std::sig_atomic_t signalSockets[NSIG] = {};

void handleSignal(int number)
{
    const int savedErrno = errno;
    const char byte = 1;
    if (const int socket = signalSockets[number] - 1; socket >= 0) [[maybe_unused]]
        const ssize_t written = ::write(socket, &byte, 1);
    errno = savedErrno;
}

// socketpair(2) takes no flags on every system (macOS has no SOCK_CLOEXEC), so they are set afterwards; no
// other thread starts a child in between.
bool closeOnExecNonBlocking(int fd)
{
    const int status = ::fcntl(fd, F_GETFL);
    return status >= 0 && ::fcntl(fd, F_SETFL, status | O_NONBLOCK) == 0 && ::fcntl(fd, F_SETFD, FD_CLOEXEC) == 0;
}

void setHandler(int number, void (*handler)(int))
{
    struct sigaction action
    {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(number, &action, nullptr);
}

} // namespace

SignalNotifier::SignalNotifier(std::initializer_list<int> signalNumbers, QObject* parent)
    : QObject(parent)
    , m_signalNumbers(signalNumbers)
{
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, m_sockets) != 0 || !closeOnExecNonBlocking(m_sockets[0]) ||
        !closeOnExecNonBlocking(m_sockets[1]))
        qFatal("socketpair failed");
    m_notifier = new QSocketNotifier(m_sockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &SignalNotifier::drain);
    for (const int number : m_signalNumbers) {
        signalSockets[number] = m_sockets[0] + 1;
        setHandler(number, handleSignal);
    }
}

SignalNotifier::~SignalNotifier()
{
    for (const int number : m_signalNumbers) {
        setHandler(number, SIG_DFL);
        signalSockets[number] = 0;
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(m_sockets[0]);
    ::close(m_sockets[1]);
}

void SignalNotifier::drain()
{
    char buffer[64];
    while (::read(m_sockets[1], buffer, sizeof buffer) > 0) {
    }
    emit received();
}
