#pragma once

#include <qcoro/qcorotask.h>

#include <chrono>

// A later turn of the main thread's event loop, so that the operation that starts a task returns at once.
QCoro::Task<> nextEventLoopTurn();
// At least the given time on the monotonic clock; a timer that fires early sleeps the rest.
QCoro::Task<> sleepOnMonotonicClock(std::chrono::nanoseconds duration);
