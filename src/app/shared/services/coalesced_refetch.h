#pragma once

#include "clock/clock_timer.h"
#include "core/logging/log_categories.h"

#include <QCoroTask>

#include <functional>
#include <memory>

namespace talvine {

// The refetches of one list that many events may ask for: at most one fetch runs, and at most one
// more waits behind it, however many events arrive meanwhile.
//
//   m_refetch = std::make_shared<CoalescedRefetch>([weak] { ... return fetchTheList(); }, lcChat, 100);
//   m_refetch->requestNow();          // the first fetch, at once
//   on every change: m_refetch->request();
//
// A request while nothing runs starts a fetch once no other request has come for `settleMs`
// (at most `maxWaitMs` after the first), so a burst of changes makes one fetch; a request while a
// fetch runs marks one more, started (with the same settling) when the running one ends. The
// fetch reports its own failures; one that throws counts as ended and is logged under `category`.
// Times come from the clock.
class CoalescedRefetch : public std::enable_shared_from_this<CoalescedRefetch> {
public:
    using Fetch = std::function<QCoro::Task<void>()>;

    static constexpr qint64 kMaxWaitMs = 1000;
    // The settling time of the lists that change feeds keep current.
    static constexpr qint64 kListSettleMs = 100;

    CoalescedRefetch(Fetch fetch, LogCategory category, qint64 settleMs = 0, qint64 maxWaitMs = kMaxWaitMs);
    ~CoalescedRefetch();

    // Asks for a fetch after the settling time.
    void request();
    // Asks for a fetch now: it starts at once unless one runs, and then right after it.
    void requestNow();
    // No fetch starts any more; a running one finishes.
    void close();

    bool isRunning() const { return m_running; }
    // A fetch is waiting to start (settling, or behind the running one).
    bool isPending() const { return m_queued || m_settle.isActive(); }
    // Fetches started so far.
    quint64 started() const { return m_started; }

private:
    void arm();
    void start();
    static QCoro::Task<void> run(std::shared_ptr<CoalescedRefetch> self);

    Fetch m_fetch;
    LogCategory m_category;
    qint64 m_settleMs;
    qint64 m_maxWaitMs;
    ClockTimer m_settle;
    qint64 m_firstRequestAt = -1;
    bool m_running = false;
    bool m_queued = false;
    bool m_queuedNow = false;
    bool m_closed = false;
    quint64 m_started = 0;
};

}  // namespace talvine
