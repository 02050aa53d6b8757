/*
 * Wraps a child widget in a zero-margin layout and paints it through a MotionEffect while an
 * AnimationController runs from 0 to 1. The run starts at once, or after the delay through the
 * Clock. Each controller value is curved and turned into opacity, upward offset and scale. On
 * completion the effect is removed so the child is painted directly. apply() also runs in the
 * constructor, so the first paint is already faded, shifted and scaled.
 */
#include "shared/widgets/animation/animated_appear.h"

#include "clock/clock.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/paint/widget_effect_source.h"

#include <QVBoxLayout>

namespace talvine {

AnimatedAppear::AnimatedAppear(QWidget* child, int delayMs, QWidget* parent)
    : AnimatedAppear(child, Options{delayMs, 600, {}, 20, 0.95}, parent)
{}

AnimatedAppear::AnimatedAppear(QWidget* child, const Options& options, QWidget* parent)
    : QWidget(parent), m_child(child), m_options(options), m_controller(new AnimationController(this))
{
    // A default-constructed QEasingCurve is Linear, so an explicitly requested linear curve is
    // also replaced by the entrance curve.
    if (m_options.curve.type() == QEasingCurve::Linear)
        m_options.curve = MotionCurves::entrance();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child)
        layout->addWidget(m_child);
    m_effect = new MotionEffect(this);
    setGraphicsEffect(m_effect);
    m_controller->setDuration(m_options.durationMs);
    connect(m_controller, &AnimationController::valueChanged, this, [this] { apply(); });
    connect(m_controller, &AnimationController::completed, this, [this] {
        // Done: paint the child directly again.
        setGraphicsEffect(nullptr);
        m_effect = nullptr;
        forgetNestedEffectPixmaps(this);
    });
    // Sets the starting look (progress 0: transparent, 20 px down, scale 0.95 by default) before
    // anything is shown.
    apply();
    if (m_options.delayMs <= 0)
        start();
    else
        m_delay = Clock::instance().callAfter(m_options.delayMs, [this] { start(); });
}

qreal AnimatedAppear::progress() const
{
    return m_controller->curvedValue(m_options.curve);
}

void AnimatedAppear::start()
{
    m_started = true;
    m_controller->forward();
}

void AnimatedAppear::apply()
{
    // After completion the effect is gone and there is nothing left to drive.
    if (!m_effect)
        return;
    const qreal v = progress();
    // Example: with offsetY 20 and beginScale 0.95, v = 0.5 gives opacity 0.5, a 10 px shift and
    // scale 0.975.
    m_effect->setMotion(v, (1.0 - v) * m_options.offsetY, m_options.beginScale + (1.0 - m_options.beginScale) * v);
}

}  // namespace talvine
