#pragma once

// Shrinks a card slightly while it is pressed: to 0.96 over 120 ms, back over 240 ms on release,
// cancel or when the press turns into a drag. The click itself belongs to the child.
//
//   layout->addWidget(new PressScale(card));

#include <QWidget>

namespace talvine {

class AnimationController;
class MotionEffect;

class PressScale : public QWidget {
    Q_OBJECT
public:
    explicit PressScale(QWidget* child, QWidget* parent = nullptr);

    QWidget* child() const { return m_child; }
    // The current scale of the child (1.0 at rest).
    qreal currentScale() const;
    bool isPressed() const { return m_pressed; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void watch(QObject* object);
    void press(QPointF globalPos);
    void moveTo(QPointF globalPos);
    void release();
    void apply();

    QWidget* m_child;
    AnimationController* m_controller;
    MotionEffect* m_effect;
    bool m_pressed = false;
    QPointF m_pressPos;
};

}  // namespace talvine
