#pragma once

#include "clock/clock_timer.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <map>

namespace talvine {

// The one source of time of the process: what time it is, calls after a delay or at an
// interval, and a call on every frame while something moves. Everything that waits or animates
// takes its time from Clock::instance(): the system clock in a running program, a ManualClock
// (clock/manual_clock.h) in a test that moves time by hand.
//
//   m_retry = Clock::instance().callAfter(200, [this] { retry(); });     // once, unless m_retry goes first
//   m_ticks = Clock::instance().callEvery(30'000, [this] { tick(); });
//   m_frames = Clock::instance().everyFrame([this](qint64 now) { step(now); });
//   co_await Clock::instance().sleep(1000);
//
// The clock and its calls belong to the UI thread. Calls due at the same time run in the order
// they were made.
class Clock : public QObject {
    Q_OBJECT
public:
    using FrameCallback = std::function<void(qint64 nowMs)>;

    // The frame interval of the system clock.
    static constexpr qint64 kFrameMs = 16;

    ~Clock() override;

    // The clock in use: the newest ManualClock that lives, else the system clock.
    static Clock& instance();

    // Milliseconds on a steady scale: only the difference of two readings means something.
    virtual qint64 now() const = 0;
    // Milliseconds since the Unix epoch.
    virtual qint64 epochMs() const = 0;

    // Calls `callback` once, `delayMs` from now (a negative delay counts as none).
    [[nodiscard]] ClockTimer callAfter(qint64 delayMs, std::function<void()> callback);
    // Calls `callback` every `intervalMs` (at least 1), the first time one interval from now.
    [[nodiscard]] ClockTimer callEvery(qint64 intervalMs, std::function<void()> callback);
    // Calls `callback` with the clock's time on every frame.
    [[nodiscard]] ClockTimer everyFrame(FrameCallback callback);
    // Resumes the awaiting coroutine `ms` from now. The clock must live until then.
    QCoro::Task<> sleep(qint64 ms);

protected:
    Clock();

    // Runs the earliest call that is due at `nowMs`; false when none is.
    bool runNextDue(qint64 nowMs);
    // Runs every frame callback once, with `nowMs`.
    void runFrame(qint64 nowMs);
    // The due time of the earliest call, or -1 when none is waiting.
    qint64 nextDue() const;
    bool hasFrameCallbacks() const { return !m_frames.empty(); }
    // Calls and frame callbacks waiting.
    int pendingCount() const { return int(m_calls.size() + m_frames.size()); }
    // Called whenever the calls or frame callbacks change, so the system clock can arm its timer.
    virtual void changed() {}

    // A manual clock is the instance while it lives.
    void install();
    void uninstall();

private:
    friend class ClockTimer;
    struct Call {
        qint64 due;
        qint64 interval;  // 0 for a single call
        std::function<void()> callback;
    };

    ClockTimer add(qint64 delayMs, qint64 intervalMs, std::function<void()> callback);
    void cancel(quint64 id);
    bool isPending(quint64 id) const;

    quint64 m_nextId = 1;
    std::map<quint64, Call> m_calls;
    std::map<quint64, FrameCallback> m_frames;
};

}  // namespace talvine
