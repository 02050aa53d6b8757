/*
 * Drives map animations from one precise timer of about 16 ms, reference-counted by start and
 * stop, with time read from an elapsed timer started at construction.
 */
#include "map/animation_clock.h"

#include <QCoreApplication>

namespace talvine::map {

AnimationClock::AnimationClock(QObject* parent) : QObject(parent)
{
    m_elapsed.start();
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &AnimationClock::tick);
}

AnimationClock* AnimationClock::shared()
{
    static AnimationClock* clock = new AnimationClock(QCoreApplication::instance());
    return clock;
}

qint64 AnimationClock::now() const
{
    return m_elapsed.elapsed();
}

void AnimationClock::start()
{
    if (m_users++ == 0)
        m_timer.start();
}

void AnimationClock::stop()
{
    // A stop() with no matching start() is ignored, so the count never drops below zero.
    if (m_users > 0 && --m_users == 0)
        m_timer.stop();
}

}  // namespace talvine::map
