#pragma once

#include "supabase/clock.h"

namespace talvine::supabase {

// Wall-clock time and QTimer-based timers on the calling thread.
class SystemClock final : public Clock {
public:
    qint64 nowMs() const override;
    std::unique_ptr<ClockTimer> start(qint64 intervalMs, bool repeating, std::function<void()> fn) override;
};

}  // namespace talvine::supabase
