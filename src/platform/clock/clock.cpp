#include "clock/clock.h"

#include "clock/system_clock.h"

#include <QCoroSignal>

#include <algorithm>
#include <vector>

namespace talvine {

namespace {

// The manual clocks that live, newest last.
std::vector<Clock*>& installedClocks()
{
    static std::vector<Clock*> clocks;
    return clocks;
}

// Wakes a sleeping coroutine.
class Wake final : public QObject {
    Q_OBJECT
signals:
    void fired();
};

}  // namespace

Clock::Clock() = default;

Clock::~Clock() = default;

Clock& Clock::instance()
{
    if (!installedClocks().empty())
        return *installedClocks().back();
    static SystemClock* system = new SystemClock;  // lives as long as the process
    return *system;
}

void Clock::install()
{
    installedClocks().push_back(this);
}

void Clock::uninstall()
{
    std::vector<Clock*>& clocks = installedClocks();
    clocks.erase(std::remove(clocks.begin(), clocks.end(), this), clocks.end());
}

ClockTimer Clock::callAfter(qint64 delayMs, std::function<void()> callback)
{
    return add(std::max<qint64>(0, delayMs), 0, std::move(callback));
}

ClockTimer Clock::callEvery(qint64 intervalMs, std::function<void()> callback)
{
    const qint64 interval = std::max<qint64>(1, intervalMs);
    return add(interval, interval, std::move(callback));
}

ClockTimer Clock::everyFrame(FrameCallback callback)
{
    const quint64 id = m_nextId++;
    m_frames.emplace(id, std::move(callback));
    changed();
    return ClockTimer(this, id);
}

QCoro::Task<> Clock::sleep(qint64 ms)
{
    Wake wake;
    bool done = false;
    const ClockTimer timer = callAfter(ms, [&] {
        done = true;
        emit wake.fired();
    });
    if (!done)
        co_await qCoro(&wake, &Wake::fired);
}

ClockTimer Clock::add(qint64 delayMs, qint64 intervalMs, std::function<void()> callback)
{
    const quint64 id = m_nextId++;
    m_calls.emplace(id, Call{now() + delayMs, intervalMs, std::move(callback)});
    changed();
    return ClockTimer(this, id);
}

void Clock::cancel(quint64 id)
{
    if (m_calls.erase(id) || m_frames.erase(id))
        changed();
}

bool Clock::isPending(quint64 id) const
{
    return m_calls.count(id) || m_frames.count(id);
}

qint64 Clock::nextDue() const
{
    qint64 due = -1;
    for (const auto& [id, call] : m_calls) {
        if (due < 0 || call.due < due)
            due = call.due;
    }
    return due;
}

bool Clock::runNextDue(qint64 nowMs)
{
    // Earliest first; among equal times the one made first (the lowest id).
    auto earliest = m_calls.end();
    for (auto it = m_calls.begin(); it != m_calls.end(); ++it) {
        if (it->second.due <= nowMs && (earliest == m_calls.end() || it->second.due < earliest->second.due))
            earliest = it;
    }
    if (earliest == m_calls.end())
        return false;
    Call& call = earliest->second;
    // The callback may cancel its own call or make others, so it runs from a copy and after the
    // call has been brought up to date.
    std::function<void()> callback;
    if (call.interval > 0) {
        callback = call.callback;
        call.due += call.interval;
        if (call.due <= nowMs)  // woken late: no burst of the missed calls
            call.due = nowMs + call.interval;
    } else {
        callback = std::move(call.callback);
        m_calls.erase(earliest);
    }
    changed();
    callback();
    return true;
}

void Clock::runFrame(qint64 nowMs)
{
    // The callbacks may add or remove others while they run.
    std::vector<quint64> ids;
    ids.reserve(m_frames.size());
    for (const auto& [id, frame] : m_frames)
        ids.push_back(id);
    for (const quint64 id : ids) {
        const auto it = m_frames.find(id);
        if (it == m_frames.end())
            continue;
        const FrameCallback callback = it->second;
        callback(nowMs);
    }
}

}  // namespace talvine

#include "clock.moc"
