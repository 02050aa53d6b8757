/*
 * Handles to calls waiting on a Clock: a handle cancels its call through the clock when reset,
 * assigned over or destroyed, and a move leaves the source empty, so only one handle can cancel a
 * call.
 */
#include "clock/clock_timer.h"

#include "clock/clock.h"

#include <utility>

namespace talvine {

ClockTimer::ClockTimer(Clock* clock, quint64 id) : m_clock(clock), m_id(id) {}

ClockTimer::ClockTimer(ClockTimer&& other) noexcept
    : m_clock(std::exchange(other.m_clock, nullptr)), m_id(std::exchange(other.m_id, 0))
{}

ClockTimer& ClockTimer::operator=(ClockTimer&& other) noexcept
{
    // Without this check a self-move would reset, cancelling the very call it keeps.
    if (this != &other) {
        reset();
        m_clock = std::exchange(other.m_clock, nullptr);
        m_id = std::exchange(other.m_id, 0);
    }
    return *this;
}

ClockTimer::~ClockTimer()
{
    reset();
}

void ClockTimer::reset()
{
    if (m_clock && m_id)
        m_clock->cancel(m_id);
    m_clock = nullptr;
    m_id = 0;
}

bool ClockTimer::isActive() const
{
    return m_clock && m_id && m_clock->isPending(m_id);
}

}  // namespace talvine
