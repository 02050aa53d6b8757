#pragma once

// The circular progress indicator of the kit (an arc that grows, shrinks and turns), painted
// from the time of Clock::instance().
//
//   CircularSpinner::paint(painter, QRectF(x, y, 18, 18), /*stroke=*/2, colour);  // in a paintEvent
//   auto* spinner = new CircularSpinner(20, 2.2, colour);                         // as a widget

#include <QColor>
#include <QWidget>

namespace talvine {

class AnimationController;

class CircularSpinner : public QWidget {
    Q_OBJECT
public:
    CircularSpinner(int diameter, qreal strokeWidth, const QColor& color, QWidget* parent = nullptr);

    void setColor(const QColor& color);
    // Another size of the same indicator.
    void setDiameter(int diameter, qreal strokeWidth);
    QColor color() const { return m_color; }
    int diameter() const { return m_diameter; }
    qreal strokeWidth() const { return m_stroke; }

    QSize sizeHint() const override { return {m_diameter, m_diameter}; }

    // Paints the indicator at the clock's current time.
    static void paint(QPainter& painter, const QRectF& rect, qreal strokeWidth, const QColor& color);

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    int m_diameter;
    qreal m_stroke;
    QColor m_color;
    AnimationController* m_ticker;
};

// Repaints `widget` on every frame while `running` is true (for widgets that paint a spinner).
class SpinnerTicker : public QObject {
    Q_OBJECT
public:
    explicit SpinnerTicker(QWidget* widget);
    void setRunning(bool running);
    bool isRunning() const;

private:
    AnimationController* m_controller;
};

}  // namespace talvine
