#pragma once

#include "supabase/clock.h"

#include <map>
#include <memory>

namespace talvine::supabase {

// A clock that moves only when told to: advance() runs every timer that falls due, in time
// order, with nowMs() set to its due time. For tests.
class ManualClock final : public Clock {
public:
    explicit ManualClock(qint64 startMs = 1'700'000'000'000);
    ~ManualClock() override;

    qint64 nowMs() const override { return m_now; }
    std::unique_ptr<ClockTimer> start(qint64 intervalMs, bool repeating, std::function<void()> fn) override;

    // Moves time forward by ms, firing due timers (and processing posted events after each, so
    // that coroutines resumed by a timer run to their next wait).
    void advance(qint64 ms);
    int activeTimers() const { return int(m_entries.size()); }

private:
    struct Entry {
        qint64 due;
        qint64 interval;
        bool repeating;
        std::function<void()> fn;
    };
    class Handle;
    friend class Handle;

    qint64 m_now;
    quint64 m_nextId = 1;
    std::map<quint64, Entry> m_entries;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace talvine::supabase
