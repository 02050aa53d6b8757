/*
 * Keeps one child widget sized to the viewer times m_scale and placed at m_offset. Scale is
 * written only by zoomTo and the offset only by zoomTo, panBy and resizeEvent; each passes the
 * offset through clampedOffset and then apply, which writes that rectangle to the child's
 * geometry. Wheel, pinch and left-button drag events feed those three methods.
 */
#include "shared/widgets/media/interactive_viewer.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <cmath>

namespace talvine {

InteractiveViewer::InteractiveViewer(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
{
    setAttribute(Qt::WA_TranslucentBackground);
    if (m_child)
        m_child->setParent(this);
    setCursor(Qt::OpenHandCursor);
}

QPointF InteractiveViewer::clampedOffset(const QPointF& offset) const
{
    const QSizeF content = QSizeF(size()) * m_scale;
    // Each axis alone, e.g. a 400-wide view at scale 2 gives content 800 and x limited to -400..0;
    // at scale 0.8 content is 320 and x is fixed at 40, so panning does nothing.
    auto axis = [](qreal value, qreal contentSize, qreal viewSize) {
        if (contentSize <= viewSize)
            return (viewSize - contentSize) / 2;  // smaller than the view: centred
        return std::clamp(value, viewSize - contentSize, 0.0);
    };
    return {axis(offset.x(), content.width(), width()), axis(offset.y(), content.height(), height())};
}

void InteractiveViewer::zoomTo(qreal scale, const QPointF& focus)
{
    const qreal next = std::clamp(scale, kMinScale, kMaxScale);
    // The point of the child under `focus` stays under it.
    const QPointF childPoint = (focus - m_offset) / m_scale;
    m_scale = next;
    m_offset = clampedOffset(focus - childPoint * m_scale);
    apply();
}

void InteractiveViewer::panBy(const QPointF& delta)
{
    m_offset = clampedOffset(m_offset + delta);
    apply();
}

void InteractiveViewer::apply()
{
    if (!m_child)
        return;
    const QSizeF content = QSizeF(size()) * m_scale;
    m_child->setGeometry(QRectF(m_offset, content).toRect());
}

void InteractiveViewer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_offset = clampedOffset(m_offset);
    apply();
}

void InteractiveViewer::wheelEvent(QWheelEvent* event)
{
    // 120 units is one wheel notch: one notch up multiplies the scale by 1.2, one down divides by
    // it, and finer touchpad deltas give fractional steps.
    const qreal steps = event->angleDelta().y() / 120.0;
    if (steps == 0) {
        // A purely horizontal scroll is ignored so it reaches the parent.
        event->ignore();
        return;
    }
    zoomTo(m_scale * std::pow(1.2, steps), event->position());
    event->accept();
}

void InteractiveViewer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_dragging = true;
    m_lastPos = event->position();
    setCursor(Qt::ClosedHandCursor);
}

void InteractiveViewer::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return QWidget::mouseMoveEvent(event);
    // The move since the previous event, so the child follows the pointer exactly.
    panBy(event->position() - m_lastPos);
    m_lastPos = event->position();
}

void InteractiveViewer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && m_dragging) {
        m_dragging = false;
        setCursor(Qt::OpenHandCursor);
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

bool InteractiveViewer::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            // The gesture value is an increment, so 0.1 grows the scale by 10%; the global
            // position is mapped into viewer coordinates as the focus, and other gestures fall
            // through.
            zoomTo(m_scale * (1.0 + gesture->value()), mapFromGlobal(gesture->globalPosition()));
            return true;
        }
    }
    return QWidget::event(event);
}

}  // namespace talvine
