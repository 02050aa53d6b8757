/*
 * Keeps pending calls in a multimap keyed by (due time, id), so the call due first is always at
 * begin(); ids only grow, so calls due at the same time run in scheduling order. advance() and
 * runNext() take calls from the front and move m_now forward, and cancel() searches by id.
 */
#include "state/manual_clock.h"

namespace talvine::state {

Clock::TimerId ManualClock::callAfter(std::chrono::milliseconds delay, std::function<void()> callback)
{
    const TimerId id = m_nextId++;
    // A negative delay is clamped to zero, so the call falls due now and never before the current
    // time.
    if (delay.count() < 0)
        delay = std::chrono::milliseconds(0);
    m_pending.emplace(std::make_pair(m_now + delay, id), Pending{id, std::move(callback)});
    return id;
}

void ManualClock::cancel(TimerId id)
{
    for (auto it = m_pending.begin(); it != m_pending.end(); ++it) {
        if (it->second.id == id) {
            m_pending.erase(it);
            return;
        }
    }
}

void ManualClock::advance(std::chrono::milliseconds step)
{
    const auto target = m_now + step;
    while (!m_pending.empty() && m_pending.begin()->first.first <= target)
        runNext();
    m_now = target;
}

bool ManualClock::runNext()
{
    if (m_pending.empty())
        return false;
    auto it = m_pending.begin();
    if (it->first.first > m_now)
        m_now = it->first.first;
    // The callback is moved out and its entry erased before it runs, so a callback that schedules
    // or cancels calls changes the map without invalidating the iterator.
    auto callback = std::move(it->second.callback);
    m_pending.erase(it);
    callback();
    return true;
}

std::chrono::milliseconds ManualClock::nextDelay() const
{
    if (m_pending.empty())
        return std::chrono::milliseconds(-1);
    return m_pending.begin()->first.first - m_now;
}

}  // namespace talvine::state
