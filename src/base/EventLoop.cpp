/*
 * Waits for coroutines on event-loop timers, so the thread goes on handling events meanwhile.
 */
#include "base/EventLoop.h"

#include <qcoro/qcorotimer.h>
#include <QTimer>

using namespace std::chrono_literals;

QCoro::Task<> nextEventLoopTurn()
{
    return QCoro::sleepFor(0ms);
}

QCoro::Task<> sleepOnMonotonicClock(std::chrono::nanoseconds duration)
{
    const auto deadline = std::chrono::steady_clock::now() + duration;
    for (auto now = std::chrono::steady_clock::now(); now < deadline; now = std::chrono::steady_clock::now()) {
        QTimer timer;
        timer.setTimerType(Qt::PreciseTimer);
        timer.setSingleShot(true);
        // Rounded up, since 0.4 ms cut to 0 would make the loop spin until the deadline.
        timer.start(std::chrono::ceil<std::chrono::milliseconds>(deadline - now));
        co_await timer;
    }
}
