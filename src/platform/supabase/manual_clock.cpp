/*
 * Keeps test timers in a map keyed by a rising id. advance() repeatedly picks the earliest entry
 * due by the target time, fires it and processes events. Each handle shares a flag with the clock,
 * so a handle destroyed after the clock leaves the gone map alone.
 */
#include "supabase/manual_clock.h"

#include <QCoreApplication>

namespace talvine::supabase {

class ManualClock::Handle final : public ClockTimer {
public:
    Handle(ManualClock* clock, quint64 id) : m_clock(clock), m_id(id), m_alive(clock->m_alive) {}
    ~Handle() override
    {
        if (*m_alive)
            m_clock->m_entries.erase(m_id);
    }

private:
    ManualClock* m_clock;
    quint64 m_id;
    std::shared_ptr<bool> m_alive;
};

ManualClock::ManualClock(qint64 startMs) : m_now(startMs) {}

ManualClock::~ManualClock()
{
    *m_alive = false;
}

std::unique_ptr<ClockTimer> ManualClock::start(qint64 intervalMs, bool repeating, std::function<void()> fn)
{
    const quint64 id = m_nextId++;
    // A negative interval is due at once. A repeating timer moves at least 1 ms per firing, so
    // advance() cannot loop forever at one instant.
    m_entries[id] = Entry{m_now + qMax<qint64>(0, intervalMs), qMax<qint64>(1, intervalMs), repeating, std::move(fn)};
    return std::make_unique<Handle>(this, id);
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + ms;
    QCoreApplication::processEvents();
    for (;;) {
        // Rescans on every step, because a callback may start or stop timers; ties go to the
        // lowest id.
        auto next = m_entries.end();
        for (auto it = m_entries.begin(); it != m_entries.end(); ++it)
            if (it->second.due <= target && (next == m_entries.end() || it->second.due < next->second.due))
                next = it;
        if (next == m_entries.end())
            break;
        m_now = qMax(m_now, next->second.due);
        // fn is copied and the entry is updated or erased before the call, so a callback that
        // destroys its own handle leaves nothing dangling.
        auto fn = next->second.fn;
        if (next->second.repeating)
            next->second.due += next->second.interval;
        else
            m_entries.erase(next);
        fn();
        QCoreApplication::processEvents();
    }
    m_now = target;
    QCoreApplication::processEvents();
}

}  // namespace talvine::supabase
