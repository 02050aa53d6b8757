/*
 * Keeps the timers and frame callbacks of all animations in two id-keyed maps and fires them in
 * runTo(). Subclasses supply the time and, through changed(), decide when runTo() runs. instance()
 * returns the installed clock, else a lazily created real one. The real clock arms one precise
 * single-shot QTimer for the sooner of the next frame (16 ms) and the earliest due timer. That
 * QTimer is re-armed after every change and calls runTo(now()) when it fires. Callbacks whose
 * context object has died are skipped.
 */
#include "shared/widgets/animation/animation_clock.h"

#include <QAccessible>
#include <QApplication>

namespace talvine {
namespace {

AnimationClock* g_installed = nullptr;
std::optional<bool> g_disabledOverride;

}  // namespace

AnimationClock::AnimationClock() = default;

AnimationClock::~AnimationClock()
{
    // Destroying the installed clock falls back to the real one rather than leaving a dangling
    // instance.
    if (g_installed == this)
        g_installed = nullptr;
}

AnimationClock& AnimationClock::instance()
{
    if (g_installed)
        return *g_installed;
    // Created only when asked for while no clock is installed, and never deleted.
    static RealAnimationClock* real = new RealAnimationClock;  // lives as long as the process
    return *real;
}

void AnimationClock::install()
{
    g_installed = this;
}

void AnimationClock::uninstall()
{
    if (g_installed == this)
        g_installed = nullptr;
}

int AnimationClock::schedule(qint64 delayMs, QObject* context, std::function<void()> callback)
{
    // Timers and frame callbacks share one counter, so an id is unique across both maps, and
    // higher ids were scheduled later.
    const int id = m_nextId++;
    // A negative delay counts as zero, so the timer is due at the next run.
    m_timers.emplace(id, Timer{now() + std::max<qint64>(0, delayMs), context, std::move(callback)});
    changed();
    return id;
}

void AnimationClock::cancel(int id)
{
    if (m_timers.erase(id))
        changed();
}

int AnimationClock::addFrameCallback(QObject* context, FrameCallback callback)
{
    const int id = m_nextId++;
    m_frames.emplace(id, Frame{context, std::move(callback)});
    changed();
    return id;
}

void AnimationClock::removeFrameCallback(int id)
{
    if (m_frames.erase(id))
        changed();
}

qint64 AnimationClock::nextDue() const
{
    // Linear scan over all timers; -1 means none are scheduled.
    qint64 due = -1;
    for (const auto& [id, timer] : m_timers) {
        if (due < 0 || timer.due < due)
            due = timer.due;
    }
    return due;
}

void AnimationClock::runTo(qint64 nowMs)
{
    // Timers first, earliest first (ties in the order they were scheduled); a callback may
    // schedule or cancel others.
    for (;;) {
        auto earliest = m_timers.end();
        for (auto it = m_timers.begin(); it != m_timers.end(); ++it) {
            // Strict < keeps the first of equal due times, and the map iterates in ascending id,
            // which is scheduling order. Example: ids 3 and 5 both due at 100 fire 3, then 5.
            if (it->second.due <= nowMs && (earliest == m_timers.end() || it->second.due < earliest->second.due))
                earliest = it;
        }
        if (earliest == m_timers.end())
            break;
        // Moved out and erased before the call, so a callback that cancels its own id or schedules
        // new timers touches no entry in use; the scan restarts afterwards.
        Timer timer = std::move(earliest->second);
        m_timers.erase(earliest);
        // A timer whose context died is dropped without running.
        if (timer.context)
            timer.callback();
    }
    // Then one frame for every animation; the list may change while it runs.
    std::vector<int> ids;
    // Ids are taken as a snapshot: frames added during this pass wait for the next run, and
    // removed ones are skipped by the lookup below.
    ids.reserve(m_frames.size());
    for (const auto& [id, frame] : m_frames)
        ids.push_back(id);
    for (int id : ids) {
        auto it = m_frames.find(id);
        if (it == m_frames.end())
            continue;
        if (!it->second.context) {
            m_frames.erase(it);
            continue;
        }
        // Copied so the callable stays alive even if it removes its own entry while running.
        FrameCallback callback = it->second.callback;
        callback(nowMs);
    }
    // Lets a real clock re-arm for the next frame or timer.
    changed();
}

bool AnimationClock::animationsDisabled()
{
    if (g_disabledOverride)
        return *g_disabledOverride;
    if (QAccessible::isActive())
        return true;
    // Any nonzero integer value disables animations; unset or non-numeric values read as 0.
    return qEnvironmentVariableIntValue("TALVINE_DISABLE_ANIMATIONS") != 0;
}

void AnimationClock::setAnimationsDisabledOverride(std::optional<bool> disabled)
{
    g_disabledOverride = disabled;
}

RealAnimationClock::RealAnimationClock()
{
    m_elapsed.start();
    // A precise single-shot timer keeps ticks close to the 16 ms frame interval; changed() rearms
    // it each time.
    m_timer.setTimerType(Qt::PreciseTimer);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] { runTo(now()); });
}

void RealAnimationClock::changed()
{
    qint64 wait = -1;
    if (hasFrameCallbacks()) {
        wait = kFrameMs;
    }
    const qint64 due = nextDue();
    if (due >= 0) {
        // Example: frames registered and a timer due at 1000 with now at 990 give a wait of
        // min(16, 10) = 10.
        const qint64 untilDue = std::max<qint64>(0, due - now());
        wait = wait < 0 ? untilDue : std::min(wait, untilDue);
    }
    if (wait < 0) {
        m_timer.stop();
        return;
    }
    // The timer restarts only when idle or when the new wait is sooner, so frequent changes do not
    // keep pushing the tick later.
    if (!m_timer.isActive() || m_timer.remainingTime() > wait)
        m_timer.start(int(wait));
}

}  // namespace talvine
