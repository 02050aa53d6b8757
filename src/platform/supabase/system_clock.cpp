/*
 * Provides wall-clock milliseconds and timers that wrap a QTimer owned by the returned object, so
 * destroying that object stops the timer.
 */
#include "supabase/system_clock.h"

#include <QDateTime>
#include <QTimer>
#include <algorithm>
#include <limits>

namespace talvine::supabase {

namespace {
class QtClockTimer final : public ClockTimer {
public:
    QtClockTimer(qint64 intervalMs, bool repeating, std::function<void()> fn)
    {
        m_timer.setSingleShot(!repeating);
        m_timer.setTimerType(Qt::CoarseTimer);
        QObject::connect(&m_timer, &QTimer::timeout, std::move(fn));
        // QTimer takes an int, so negative intervals become 0 and anything above INT_MAX
        // milliseconds is capped.
        m_timer.start(int(std::clamp<qint64>(intervalMs, 0, std::numeric_limits<int>::max())));
    }

private:
    QTimer m_timer;
};
}  // namespace

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

std::unique_ptr<ClockTimer> SystemClock::start(qint64 intervalMs, bool repeating, std::function<void()> fn)
{
    return std::make_unique<QtClockTimer>(intervalMs, repeating, std::move(fn));
}

}  // namespace talvine::supabase
