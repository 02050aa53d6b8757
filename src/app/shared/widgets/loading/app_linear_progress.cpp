/*
 * An indeterminate progress bar: a repeating animation drives a value through one cycle, and each
 * paint turns that value into at most two filled spans over a faint track. The animation runs only
 * while the bar is shown.
 */
#include "shared/widgets/loading/app_linear_progress.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/paint/kit_color.h"

#include <QPainter>

#include <algorithm>
#include <array>

namespace talvine {
namespace {

// One edge of a segment: it moves from 0 to 1 during [begin, end] of the cycle (in ms).
struct Edge {
    qreal beginMs;
    qreal endMs;
    QEasingCurve curve;

    // The fraction of the edge's travel at a time in the cycle, clamped so the edge rests at 0
    // before its window and at 1 after it.
    qreal at(qreal cycleMs) const
    {
        const qreal t = std::clamp((cycleMs - beginMs) / (endMs - beginMs), 0.0, 1.0);
        return curve.valueForProgress(t);
    }
};

struct Segment {
    Edge head;
    Edge tail;
};

const std::array<Segment, 2>& segments()
{
    // Each segment's head leads its tail, so the span between them grows, moves and shrinks. The
    // second segment starts at 1000 ms, before the first tail ends at 1083 ms.
    static const std::array<Segment, 2> all{{
        {{0, 750, MotionCurves::cubic(0.2, 0.0, 0.8, 1.0)}, {333, 1083, MotionCurves::cubic(0.4, 0.0, 1.0, 1.0)}},
        {{1000, 1567, MotionCurves::cubic(0.0, 0.0, 0.65, 1.0)},
         {1267, 1800, MotionCurves::cubic(0.1, 0.0, 0.45, 1.0)}},
    }};
    return all;
}

// The filled spans, as fractions of the width (start, end), at a point of the cycle (0 to 1).
QList<QPair<qreal, qreal>> spansAt(qreal cycle)
{
    const qreal ms = std::clamp(cycle, 0.0, 1.0) * AppLinearProgress::kCycleMs;
    QList<QPair<qreal, qreal>> spans;
    for (const Segment& segment : segments()) {
        const qreal head = segment.head.at(ms);
        const qreal tail = segment.tail.at(ms);
        // A span shows only while its head is ahead of its tail. At 0 ms both edges of each
        // segment are 0, and at 1800 ms both are 1, so nothing is drawn at either end of a cycle.
        if (head > tail)
            spans.append({tail, head});
    }
    return spans;
}

}  // namespace

AppLinearProgress::AppLinearProgress(QWidget* parent) : QWidget(parent), m_cycle(new AnimationController(this))
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFixedHeight(kHeight);
    setAccessibleName(QStringLiteral("Loading"));
    m_cycle->setDuration(kCycleMs);
    // Every animation step repaints the bar.
    connect(m_cycle, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
}

void AppLinearProgress::paintEvent(QPaintEvent*)
{
    const QColor primary = AppTheme::of(this).colorScheme.primary;
    QPainter painter(this);
    painter.fillRect(rect(), withAlpha(primary, 0.24));
    for (const auto& [start, end] : spansAt(m_cycle->value()))
        painter.fillRect(QRectF(start * width(), 0, (end - start) * width(), height()), primary);
}

void AppLinearProgress::showEvent(QShowEvent* event)
{
    m_cycle->repeat();
    QWidget::showEvent(event);
}

void AppLinearProgress::hideEvent(QHideEvent* event)
{
    m_cycle->stop();
    QWidget::hideEvent(event);
}

}  // namespace talvine
