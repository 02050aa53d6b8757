/*
 * Moves a value in [0, 1] linearly in time on the frames of Clock::instance(), emitting
 * valueChanged on each step and completed when a run lands. A run stores its start value, target,
 * start time and length. Each frame derives the value from elapsed time, so a late frame catches
 * up instead of lagging. Stopping resets the frame registration held in m_frames.
 */
#include "shared/widgets/animation/animation_controller.h"

#include "clock/clock.h"

#include <cmath>

namespace talvine {

AnimationController::AnimationController(QObject* parent) : QObject(parent) {}

AnimationController::~AnimationController()
{
    stop();
}

void AnimationController::setValue(qreal value)
{
    stop();
    value = std::clamp<qreal>(value, 0.0, 1.0);
    if (value != m_value) {
        m_value = value;
        emit valueChanged(m_value);
    }
}

void AnimationController::animateTo(qreal target)
{
    target = std::clamp<qreal>(target, 0.0, 1.0);
    stop();
    m_repeat = false;
    // The reverse duration is used only when moving down and only once it has been set (it starts
    // at -1).
    const int full = target < m_value && m_reverseDuration >= 0 ? m_reverseDuration : m_duration;
    const qreal distance = std::abs(target - m_value);
    // No distance or no duration jumps straight to the target and emits completed synchronously,
    // inside this call.
    if (distance == 0.0 || full <= 0) {
        if (m_value != target) {
            m_value = target;
            emit valueChanged(m_value);
        }
        emit completed();
        return;
    }
    Clock& clock = Clock::instance();
    m_from = m_value;
    m_to = target;
    m_start = clock.now();
    // Example: duration 200 from 0.25 to 1 gives distance 0.75 and a 150 ms run.
    m_runMs = full * distance;
    m_frames = clock.everyFrame([this](qint64 now) { onFrame(now); });
}

void AnimationController::repeat()
{
    stop();
    Clock& clock = Clock::instance();
    m_repeat = true;
    m_from = 0;
    m_to = 1;
    m_start = clock.now();
    // At least 1 ms, so the division in onFrame never divides by zero.
    m_runMs = std::max(1, m_duration);
    m_frames = clock.everyFrame([this](qint64 now) { onFrame(now); });
}

void AnimationController::stop()
{
    m_frames.reset();
}

void AnimationController::onFrame(qint64 nowMs)
{
    const qreal t = (nowMs - m_start) / m_runMs;
    if (m_repeat) {
        // Keeps only the fractional part: t = 2.3 gives 0.3, so the value wraps to 0 each cycle.
        m_value = t - std::floor(t);
        emit valueChanged(m_value);
        return;
    }
    if (t >= 1.0) {
        stop();
        m_value = m_to;
        emit valueChanged(m_value);
        emit completed();
        return;
    }
    // The max covers a frame timestamp earlier than the start, which would give a negative t.
    m_value = m_from + (m_to - m_from) * std::max<qreal>(0.0, t);
    emit valueChanged(m_value);
}

}  // namespace talvine
