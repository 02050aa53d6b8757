#pragma once

#include "clock/clock.h"

namespace talvine {

// A clock that moves only when told to, for tests: while it lives it is Clock::instance().
//
//   ManualClock clock;            // every timer, retry and animation now waits for it
//   clock.advance(3000);          // three seconds pass at once, every call at its own time
//
// advance() steps through the time frame by frame (kFrameMs) while frame callbacks are
// registered and straight from one due call to the next otherwise, so everything runs as it
// would in real time. Before time moves and after each call it runs, the events posted to the
// event loop are delivered, so that work a call sets off (a coroutine it resumes, a reply posted
// back) reaches its next wait before time moves on; when it returns, objects whose deletion was
// asked for (deleteLater) are gone, as after a turn of the event loop.
class ManualClock final : public Clock {
    Q_OBJECT
public:
    // `epochStartMs`: the wall time the clock starts at.
    explicit ManualClock(qint64 epochStartMs = 1'700'000'000'000);
    ~ManualClock() override;

    // Starts at 0.
    qint64 now() const override { return m_now; }
    qint64 epochMs() const override { return m_epochStart + m_now; }

    // Moves time forward by `ms`, running what falls due on the way (also calls made by the
    // calls it runs, when they fall inside the step). advance(0) runs what is due now and one
    // frame.
    void advance(qint64 ms);
    // Runs the next waiting call at once, moving time to its due time; false when none waits.
    bool runNext();

    // Calls and frame callbacks waiting.
    using Clock::pendingCount;
    // The time from now to the next waiting call, or -1 when none waits.
    qint64 nextDelay() const;

private:
    qint64 m_epochStart;
    qint64 m_now = 0;
};

}  // namespace talvine
