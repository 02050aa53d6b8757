/*
 * Runs callbacks after a delay using single-shot QTimers owned by a private QObject. Each timer
 * gets an increasing id that cancel can use.
 */
#include "state/clock.h"

#include <QObject>
#include <QTimer>
#include <unordered_map>

namespace talvine::state {

struct TimerClock::Impl {
    QObject context;
    TimerId nextId = 1;
    std::unordered_map<TimerId, QTimer*> timers;
};

TimerClock::TimerClock() : m_impl(std::make_unique<Impl>()) {}

TimerClock::~TimerClock() = default;

Clock::TimerId TimerClock::callAfter(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const TimerId id = m_impl->nextId++;
    auto* timer = new QTimer(&m_impl->context);
    timer->setSingleShot(true);
    timer->setInterval(delay);
    // The timer drops its own entry and schedules its deletion before calling back, so cancelling
    // that id from inside the callback finds nothing.
    QObject::connect(timer, &QTimer::timeout, timer, [this, id, timer, cb = std::move(callback)]() {
        m_impl->timers.erase(id);
        timer->deleteLater();
        cb();
    });
    m_impl->timers.emplace(id, timer);
    timer->start();
    return id;
}

void TimerClock::cancel(TimerId id)
{
    auto it = m_impl->timers.find(id);
    if (it == m_impl->timers.end())
        return;
    it->second->stop();
    it->second->deleteLater();
    m_impl->timers.erase(it);
}

}  // namespace talvine::state
