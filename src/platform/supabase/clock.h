#pragma once

#include <QCoroTask>
#include <QtGlobal>
#include <functional>
#include <memory>

namespace talvine::supabase {

// A running timer; destroying it stops it.
class ClockTimer {
public:
    virtual ~ClockTimer() = default;
};

// Time source and timers of the client (refresh ticks, retry back-off, realtime heartbeats and
// reconnects). Injectable so that tests move time by hand instead of sleeping.
class Clock {
public:
    virtual ~Clock() = default;
    // Milliseconds since the Unix epoch.
    virtual qint64 nowMs() const = 0;
    // Calls fn after intervalMs, and again every intervalMs when repeating, until the returned
    // timer is destroyed.
    virtual std::unique_ptr<ClockTimer> start(qint64 intervalMs, bool repeating, std::function<void()> fn) = 0;
};

// Suspends the calling coroutine for ms milliseconds of clock time.
QCoro::Task<> sleepFor(Clock& clock, qint64 ms);

}  // namespace talvine::supabase
