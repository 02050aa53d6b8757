#pragma once

#include "clock/clock_timer.h"

#include <QEasingCurve>
#include <QObject>

namespace talvine {

// A value running between 0 and 1 on the frames of Clock::instance() (clock/clock.h).
//
//   auto* c = new AnimationController(this);   // owned by the widget it animates
//   c->setDuration(120); c->setReverseDuration(240);
//   connect(c, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
//   c->forward();                              // 0 -> 1 over 120 ms
//   qreal v = c->curvedValue(MotionCurves::easeInOut());
// A run from the middle takes the part of the duration that the remaining distance needs.
class AnimationController : public QObject {
    Q_OBJECT
public:
    explicit AnimationController(QObject* parent = nullptr);
    ~AnimationController() override;

    void setDuration(int ms) { m_duration = ms; }
    int duration() const { return m_duration; }
    // The duration of runs towards 0; the forward duration when not set.
    void setReverseDuration(int ms) { m_reverseDuration = ms; }

    qreal value() const { return m_value; }
    qreal curvedValue(const QEasingCurve& curve) const { return curve.valueForProgress(m_value); }
    // Jumps to a value and stops.
    void setValue(qreal value);
    bool isAnimating() const { return m_frames.isActive(); }
    // Running by repeat(), that is until stopped.
    bool isRepeating() const { return m_repeat && isAnimating(); }

    void forward() { animateTo(1.0); }
    void reverse() { animateTo(0.0); }
    void animateTo(qreal target);
    // Runs 0 -> 1 again and again (spinners) until stop().
    void repeat();
    void stop();

signals:
    void valueChanged(qreal value);
    // A run reached its target (not emitted by stop() or setValue()).
    void completed();

private:
    void onFrame(qint64 nowMs);

    int m_duration = 200;
    int m_reverseDuration = -1;
    qreal m_value = 0;
    qreal m_from = 0;
    qreal m_to = 0;
    qint64 m_start = 0;
    qreal m_runMs = 0;
    bool m_repeat = false;
    ClockTimer m_frames;  // while running
};

}  // namespace talvine
