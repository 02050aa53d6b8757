#pragma once

// A pan-and-zoom viewer around one child: the child fills the viewer at scale 1; the wheel or a
// pinch zooms around the pointer (0.8 to 2.5 times), dragging moves a zoomed child, which never
// leaves a gap at an edge it covers.
//
//   auto* viewer = new InteractiveViewer(imageWidget);
//   viewer->setScale(2.0);               // programmatic zoom around the centre

#include <QPointF>
#include <QWidget>

namespace talvine {

class InteractiveViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr qreal kMinScale = 0.8;
    static constexpr qreal kMaxScale = 2.5;

    explicit InteractiveViewer(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    qreal scale() const { return m_scale; }
    QPointF offset() const { return m_offset; }
    // Zooms to `scale` (clamped) keeping the point `focus` (viewer coordinates) in place.
    void zoomTo(qreal scale, const QPointF& focus);
    void setScale(qreal scale) { zoomTo(scale, QPointF(width() / 2.0, height() / 2.0)); }
    void panBy(const QPointF& delta);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool event(QEvent* event) override;

private:
    void apply();
    QPointF clampedOffset(const QPointF& offset) const;

    QWidget* m_child;
    qreal m_scale = 1.0;
    QPointF m_offset;
    bool m_dragging = false;
    QPointF m_lastPos;
};

}  // namespace talvine
