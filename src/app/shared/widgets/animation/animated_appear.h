#pragma once

// Lets a component enter with a fade, a short upward slide and a slight grow.
//
//   auto* appear = new AnimatedAppear(card, /*delayMs=*/120);   // takes `card` as its child
//   layout->addWidget(appear);
// Defaults: 600 ms on MotionCurves::entrance(), 20 px below, scale 0.95. Runs whatever the
// platform's animation setting. A delayed start that comes after the widget died does nothing.

#include "clock/clock_timer.h"

#include <QEasingCurve>
#include <QWidget>

namespace talvine {

class AnimationController;
class MotionEffect;

class AnimatedAppear : public QWidget {
    Q_OBJECT
public:
    struct Options {
        int delayMs = 0;
        int durationMs = 600;
        QEasingCurve curve;  // MotionCurves::entrance() when left as the default linear curve
        qreal offsetY = 20;
        qreal beginScale = 0.95;
    };

    explicit AnimatedAppear(QWidget* child, int delayMs = 0, QWidget* parent = nullptr);
    AnimatedAppear(QWidget* child, const Options& options, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    int delayMs() const { return m_options.delayMs; }
    // The current curved progress (0 before the start, 1 when done).
    qreal progress() const;
    bool hasStarted() const { return m_started; }

private:
    void start();
    void apply();

    QWidget* m_child;
    Options m_options;
    AnimationController* m_controller;
    MotionEffect* m_effect = nullptr;
    bool m_started = false;
    ClockTimer m_delay;
};

}  // namespace talvine
