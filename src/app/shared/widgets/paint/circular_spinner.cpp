/*
 * Paints an indeterminate spinner whose arc is worked out from Clock::instance().now() at each
 * paint, not from any animation value. CircularSpinner draws itself with the static paint(). Other
 * widgets can call paint() themselves and use a SpinnerTicker to get repainted. In both cases an
 * AnimationController only triggers update() on each frame. It is started on show or
 * setRunning(true) and stopped on hide or setRunning(false).
 */
#include "shared/widgets/paint/circular_spinner.h"

#include "clock/clock.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"

#include <QPainter>

#include <cmath>

namespace talvine {
namespace {

// The full rotation takes four cycles, 5332 ms (see turns).
constexpr qint64 kCycleMs = 1333;  // one grow-and-shrink of the arc

}  // namespace

CircularSpinner::CircularSpinner(int diameter, qreal strokeWidth, const QColor& color, QWidget* parent)
    : QWidget(parent),
      m_diameter(diameter),
      m_stroke(strokeWidth),
      m_color(color),
      m_ticker(new AnimationController(this))
{
    setFixedSize(diameter, diameter);
    setAttribute(Qt::WA_TranslucentBackground);
    m_ticker->setDuration(int(kCycleMs));
    // The controller's value is ignored: each frame only schedules a repaint, and paint() reads
    // the clock.
    connect(m_ticker, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    setAccessibleName(QStringLiteral("Loading"));
}

void CircularSpinner::setColor(const QColor& color)
{
    m_color = color;
    update();
}

void CircularSpinner::setDiameter(int diameter, qreal strokeWidth)
{
    m_diameter = diameter;
    m_stroke = strokeWidth;
    setFixedSize(diameter, diameter);
    update();
}

void CircularSpinner::paint(QPainter& painter, const QRectF& rect, qreal strokeWidth, const QColor& color)
{
    const qint64 t = Clock::instance().now();
    // Example: at t = 2000, cycle is 667/1333 ≈ 0.5 and turns is 2000/5332 ≈ 0.375.
    const qreal cycle = qreal(t % kCycleMs) / kCycleMs;
    const qreal turns = qreal(t % (kCycleMs * 4)) / (kCycleMs * 4);
    // The head runs ahead during the first half, the tail catches up in the second.
    const QEasingCurve& curve = MotionCurves::standard();
    const qreal head = curve.valueForProgress(std::min<qreal>(1.0, cycle * 2));
    const qreal tail = cycle < 0.5 ? 0 : curve.valueForProgress((cycle - 0.5) * 2);
    // The sweep peaks at 270° when head is 1 and tail 0 (mid-cycle), and never drops below 0.03 ×
    // 360 = 10.8°.
    const qreal sweep = std::max<qreal>(0.03, (head - tail) * 0.75) * 360.0;
    const qreal start = (turns * 360.0 * 3 + tail * 270.0 + cycle * 90.0);
    const qreal inset = strokeWidth / 2.0;
    // Insetting by half the stroke keeps the pen inside rect.
    const QRectF arc = rect.adjusted(inset, inset, -inset, -inset);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(color, strokeWidth);
    pen.setCapStyle(Qt::SquareCap);
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    // Qt takes sixteenths of a degree, counter-clockwise from 3 o'clock. Using 90 − start and a
    // negative sweep measures both clockwise from 12 o'clock.
    painter.drawArc(arc, int(-(start - 90.0) * 16), int(-sweep * 16));
    painter.restore();
}

void CircularSpinner::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paint(painter, QRectF(rect()), m_stroke, m_color);
}

void CircularSpinner::showEvent(QShowEvent* event)
{
    // Frames run only while shown, so a hidden spinner asks for no repaints.
    m_ticker->repeat();
    QWidget::showEvent(event);
}

void CircularSpinner::hideEvent(QHideEvent* event)
{
    m_ticker->stop();
    QWidget::hideEvent(event);
}

SpinnerTicker::SpinnerTicker(QWidget* widget) : QObject(widget), m_controller(new AnimationController(this))
{
    m_controller->setDuration(int(kCycleMs));
    connect(m_controller, &AnimationController::valueChanged, widget, qOverload<>(&QWidget::update));
}

void SpinnerTicker::setRunning(bool running)
{
    // This avoids restarting a running controller.
    if (running == isRunning())
        return;
    if (running)
        m_controller->repeat();
    else
        m_controller->stop();
}

bool SpinnerTicker::isRunning() const
{
    return m_controller->isAnimating();
}

}  // namespace talvine
