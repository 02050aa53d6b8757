#pragma once

#include "state/clock.h"

#include <map>
#include <utility>

namespace talvine::state {

// A clock that only moves when told to: advance() runs every call that falls due, in order of
// due time (then of scheduling). For tests.
class ManualClock : public Clock {
public:
    TimerId callAfter(std::chrono::milliseconds delay, std::function<void()> callback) override;
    void cancel(TimerId id) override;

    // Moves time forward by `step`, running what falls due on the way (also calls scheduled by
    // the calls it runs, when they fall inside the step).
    void advance(std::chrono::milliseconds step);
    // Runs the next pending call at once, moving time to its due time; false when none is pending.
    bool runNext();

    std::chrono::milliseconds now() const { return m_now; }
    int pendingCount() const { return int(m_pending.size()); }
    // Delay from now to the next pending call, or -1 ms when none is pending.
    std::chrono::milliseconds nextDelay() const;

private:
    struct Pending {
        TimerId id;
        std::function<void()> callback;
    };
    std::chrono::milliseconds m_now{0};
    TimerId m_nextId = 1;
    std::multimap<std::pair<std::chrono::milliseconds, TimerId>, Pending> m_pending;
};

}  // namespace talvine::state
