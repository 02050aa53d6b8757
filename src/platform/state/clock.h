#pragma once

#include <QtGlobal>
#include <chrono>
#include <functional>
#include <memory>

namespace talvine::state {

// Source of delayed calls for the container (retry waits). The default runs on Qt timers of the
// UI thread; tests pass a ManualClock and advance it instead of sleeping.
class Clock {
public:
    using TimerId = quint64;

    virtual ~Clock() = default;
    // Calls `callback` once after `delay`; the id can cancel it before then.
    virtual TimerId callAfter(std::chrono::milliseconds delay, std::function<void()> callback) = 0;
    virtual void cancel(TimerId id) = 0;
};

// Clock backed by single-shot QTimers.
class TimerClock : public Clock {
public:
    TimerClock();
    ~TimerClock() override;
    TimerId callAfter(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

}  // namespace talvine::state
