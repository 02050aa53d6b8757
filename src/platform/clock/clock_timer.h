#pragma once

#include <QPointer>
#include <QtGlobal>

namespace talvine {

class Clock;

// A call waiting on a clock (once, at an interval, or on every frame). The call is cancelled when
// its timer is reset, assigned over or destroyed, so a member timer never outlives its owner's
// use of it. Move-only. A default-made timer holds no call.
class ClockTimer {
public:
    ClockTimer() = default;
    ClockTimer(ClockTimer&& other) noexcept;
    ClockTimer& operator=(ClockTimer&& other) noexcept;
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;
    ~ClockTimer();

    // Cancels the call; nothing when it has run already or there is none.
    void reset();
    // The call is still to come: a single call that has not run, or a repeating one.
    bool isActive() const;

private:
    friend class Clock;
    ClockTimer(Clock* clock, quint64 id);

    QPointer<Clock> m_clock;
    quint64 m_id = 0;
};

}  // namespace talvine
