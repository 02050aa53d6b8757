/*
 * Scales a child down while the left button is held on it or any widget beneath it, and back on
 * release, on hiding the child, or once the pointer moves past the drag distance. Events arrive
 * through the widget's own mouse handlers and an event filter on the child and on every widget
 * added beneath it later. The filter passes events on, so the child still gets its clicks. The
 * controller runs 0 to 1 over kPressMs on press and back over kReleaseMs, and each value becomes a
 * scale through the easeInOut curve.
 */
#include "shared/widgets/animation/press_scale.h"

#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/animation/motion_effect.h"

#include <QApplication>
#include <QChildEvent>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace talvine {

PressScale::PressScale(QWidget* child, QWidget* parent)
    : QWidget(parent), m_child(child), m_controller(new AnimationController(this)), m_effect(new MotionEffect(this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    if (m_child) {
        layout->addWidget(m_child);
        // Installs the filter on the child and, recursively, on all its current widget
        // descendants.
        watch(m_child);
    }
    setGraphicsEffect(m_effect);
    m_controller->setDuration(MotionCurves::kPressMs);
    m_controller->setReverseDuration(MotionCurves::kReleaseMs);
    connect(m_controller, &AnimationController::valueChanged, this, [this] { apply(); });
}

qreal PressScale::currentScale() const
{
    const qreal v = m_controller->curvedValue(MotionCurves::easeInOut());
    // Example: v = 0.5 gives 1 + (0.96 - 1) × 0.5 = 0.98.
    return 1.0 + (MotionCurves::kPressScale - 1.0) * v;
}

void PressScale::watch(QObject* object)
{
    object->installEventFilter(this);
    for (QObject* child : object->children()) {
        if (child->isWidgetType())
            watch(child);
    }
}

bool PressScale::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::ChildAdded: {
        QObject* added = static_cast<QChildEvent*>(event)->child();
        // ChildAdded lets widgets created after construction take part in presses too.
        if (added->isWidgetType())
            watch(added);
        break;
    }
    case QEvent::MouseButtonPress:
        if (static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton)
            press(static_cast<QMouseEvent*>(event)->globalPosition());
        break;
    case QEvent::MouseMove:
        moveTo(static_cast<QMouseEvent*>(event)->globalPosition());
        break;
    case QEvent::MouseButtonRelease:
    case QEvent::Hide:
        // Any watched widget's release ends the press, but only hiding the child itself does;
        // hiding a descendant does not.
        if (watched == m_child || event->type() == QEvent::MouseButtonRelease)
            release();
        break;
    default:
        break;
    }
    // The base filter result is returned, so the event still reaches its target.
    return QWidget::eventFilter(watched, event);
}

void PressScale::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        press(event->globalPosition());
}

void PressScale::mouseMoveEvent(QMouseEvent* event)
{
    moveTo(event->globalPosition());
}

void PressScale::mouseReleaseEvent(QMouseEvent*)
{
    release();
}

void PressScale::press(QPointF globalPos)
{
    m_pressed = true;
    m_pressPos = globalPos;
    m_controller->forward();
}

void PressScale::moveTo(QPointF globalPos)
{
    // A press that turns into a drag is no longer a tap: spring back.
    if (m_pressed && (globalPos - m_pressPos).manhattanLength() > QApplication::startDragDistance())
        release();
}

void PressScale::release()
{
    // Without a press there is nothing to undo, so a stray release or hide does not start a
    // reverse run.
    if (!m_pressed)
        return;
    m_pressed = false;
    m_controller->reverse();
}

void PressScale::apply()
{
    // Opacity 1 and no shift, so only the scale changes and the bounding rect stays put.
    m_effect->setMotion(1.0, 0.0, currentScale());
}

}  // namespace talvine
