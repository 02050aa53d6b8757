/*
 * Collapses bursts of fetch requests. Idle requests go through a settling timer in arm, and start
 * marks a fetch running and launches run. Run holds a shared pointer so the object outlives the
 * fetch. It then clears the running flag and replays at most one queued request, either at once or
 * after settling.
 */
#include "shared/services/coalesced_refetch.h"

#include "clock/clock.h"

#include <algorithm>

namespace talvine {

// Negative settling is clamped to zero, and the longest wait is never below the settling time.
CoalescedRefetch::CoalescedRefetch(Fetch fetch, LogCategory category, qint64 settleMs, qint64 maxWaitMs)
    : m_fetch(std::move(fetch)),
      m_category(category),
      m_settleMs(std::max<qint64>(0, settleMs)),
      m_maxWaitMs(std::max(m_settleMs, maxWaitMs))
{}

CoalescedRefetch::~CoalescedRefetch() = default;

void CoalescedRefetch::request()
{
    if (m_closed)
        return;
    if (m_running) {
        m_queued = true;
        return;
    }
    arm();
}

void CoalescedRefetch::requestNow()
{
    if (m_closed)
        return;
    if (m_running) {
        m_queued = true;
        m_queuedNow = true;
        return;
    }
    start();
}

void CoalescedRefetch::close()
{
    m_closed = true;
    m_queued = false;
    m_settle.reset();
}

void CoalescedRefetch::arm()
{
    if (m_settleMs == 0) {
        start();
        return;
    }
    Clock& clock = Clock::instance();
    const qint64 now = clock.now();
    // A burst begins when no timer is pending, and its start caps the delay. With 100 ms settling
    // and a 1000 ms longest wait, requests every 50 ms from t=0 still fetch at t=1000.
    if (m_firstRequestAt < 0 || !m_settle.isActive())
        m_firstRequestAt = now;
    // Each request moves the start on by the settling time, never past the longest wait.
    const qint64 due = std::min(now + m_settleMs, m_firstRequestAt + m_maxWaitMs);
    m_settle = clock.callAfter(due - now, [weak = weak_from_this()] {
        if (const auto self = weak.lock())
            self->start();
    });
}

void CoalescedRefetch::start()
{
    m_settle.reset();
    m_firstRequestAt = -1;
    if (m_closed || m_running)
        return;
    m_running = true;
    ++m_started;
    run(shared_from_this());
}

QCoro::Task<void> CoalescedRefetch::run(std::shared_ptr<CoalescedRefetch> self)
{
    try {
        co_await self->m_fetch();
    } catch (const std::exception& error) {
        qCWarning(self->m_category) << "A refetch failed:" << error.what();
    } catch (...) {
        qCWarning(self->m_category) << "A refetch failed";
    }
    self->m_running = false;
    if (self->m_closed || !std::exchange(self->m_queued, false))
        co_return;
    if (std::exchange(self->m_queuedNow, false))
        self->start();
    else
        self->arm();
}

}  // namespace talvine
