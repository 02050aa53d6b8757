/*
 * Drives Clock's waiting calls and frames from real time with one single-shot precise QTimer.
 * changed() arms it for the nearer of the next due call and the next frame. onTimeout runs
 * everything due at one reading of the time, then one frame, then rearms.
 */
#include "clock/system_clock.h"

#include <QDateTime>

#include <algorithm>
#include <limits>

namespace talvine {

SystemClock::SystemClock()
{
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SystemClock::onTimeout);
}

qint64 SystemClock::epochMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

void SystemClock::onTimeout()
{
    // While m_running is set, the changed() calls that running callbacks set off do nothing, and
    // the timer is armed once at the end.
    m_running = true;
    const qint64 at = now();
    while (runNextDue(at)) {}
    runFrame(at);
    m_running = false;
    changed();
}

void SystemClock::changed()
{
    if (m_running)
        return;
    qint64 wait = hasFrameCallbacks() ? kFrameMs : -1;
    if (const qint64 due = nextDue(); due >= 0) {
        const qint64 untilDue = std::max<qint64>(0, due - now());
        wait = wait < 0 ? untilDue : std::min(wait, untilDue);
    }
    if (wait < 0) {
        m_timer.stop();
        return;
    }
    wait = std::min<qint64>(wait, std::numeric_limits<int>::max());
    // A timer that fires sooner is kept; it is restarted only for a shorter wait.
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(int(wait));
}

}  // namespace talvine
