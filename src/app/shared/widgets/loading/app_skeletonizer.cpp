/*
 * Wraps a child widget and drives the shimmer its SkeletonBones paint. Bones register through
 * addBone and removeBone, and while the wrapper is shown a per-frame clock callback moves the
 * shift and repaints every bone. The gradient brush is rebuilt only on resize and on palette
 * change. shimmerColorAt gives the colour for a single point by projecting it onto the same
 * gradient axis.
 */
#include "shared/widgets/loading/app_skeletonizer.h"

#include "clock/clock.h"
#include "core/theme/app_theme.h"
#include "shared/widgets/loading/skeleton_bone.h"
#include "shared/widgets/paint/kit_color.h"

#include <QEvent>
#include <QLinearGradient>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace talvine {
namespace {

// The gradient's end points for a box, from the configuration's alignments (-1..1 each way).
QPointF alignmentPoint(const QPointF& alignment, qreal width, qreal height)
{
    // Maps an alignment of -1..1 to 0..size: (-1, -1) is the top-left corner and (1, 0) the middle
    // of the right edge.
    return {(alignment.x() + 1) / 2 * width, (alignment.y() + 1) / 2 * height};
}

}  // namespace

AppSkeletonizer::AppSkeletonizer(QWidget* child, QWidget* parent) : QWidget(parent), m_child(child)
{
    setAttribute(Qt::WA_TranslucentBackground);
    // The placeholder is not there for the pointer: events reach what lies behind.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    if (m_child)
        layout->addWidget(m_child);
    m_bones.reserve(32);
    rebuildBrush();
}

AppSkeletonizer::~AppSkeletonizer()
{
    stopTicking();
    // Bones that outlive the wrapper have their back pointer cleared, so they no longer refer to
    // it.
    for (SkeletonBone* bone : m_bones)
        bone->m_skeletonizer = nullptr;
    m_bones.clear();
}

const SkeletonConfig& AppSkeletonizer::config() const
{
    return AppTheme::of(this).skeleton;
}

qreal AppSkeletonizer::sweepValue(qint64 nowMs, const SkeletonConfig& config)
{
    // A period below 1 is raised to 1 so the modulo never divides by zero. With a 2000 ms period,
    // begin -0.5 and end 1.5, time 4500 gives progress 0.25 and a value of 0.
    const qint64 period = std::max(1, config.sweepDurationMs);
    const qreal progress = qreal(nowMs % period) / qreal(period);
    return config.begin + (config.end - config.begin) * progress;
}

void AppSkeletonizer::addBone(SkeletonBone* bone)
{
    bone->m_skeletonizer = this;
    m_bones.push_back(bone);
}

void AppSkeletonizer::removeBone(SkeletonBone* bone)
{
    bone->m_skeletonizer = nullptr;
    auto it = std::find(m_bones.begin(), m_bones.end(), bone);
    if (it != m_bones.end()) {
        *it = m_bones.back();
        m_bones.pop_back();
    }
}

void AppSkeletonizer::rebuildBrush()
{
    const SkeletonConfig& c = config();
    // Sizes are at least 1, so a gradient can be built before layout gives the widget a size.
    const qreal w = std::max(1, width());
    const qreal h = std::max(1, height());
    QLinearGradient gradient(alignmentPoint(c.gradientStart, w, h), alignmentPoint(c.gradientEnd, w, h));
    gradient.setSpread(QGradient::PadSpread);
    // Missing stops fall back to 0.1, 0.3 and 0.4, coloured base, highlight and base.
    const qreal stops[3] = {c.stops.value(0, 0.1), c.stops.value(1, 0.3), c.stops.value(2, 0.4)};
    gradient.setColorAt(stops[0], c.baseColor);
    gradient.setColorAt(stops[1], c.highlightColor);
    gradient.setColorAt(stops[2], c.baseColor);
    m_brush = QBrush(gradient);
}

QColor AppSkeletonizer::shimmerColorAt(const QPointF& point) const
{
    const SkeletonConfig& c = config();
    const qreal w = std::max(1, width());
    const qreal h = std::max(1, height());
    const QPointF start = alignmentPoint(c.gradientStart, w, h);
    const QPointF end = alignmentPoint(c.gradientEnd, w, h);
    const QPointF axis = end - start;
    const QPointF p = point - QPointF(m_shift, 0) - start;
    // t is the point's position along the gradient axis after undoing the shift: 0 at the start
    // point and 1 at the end. With the default stops, t = 0.2 lies halfway from base to highlight.
    const qreal t = QPointF::dotProduct(p, axis) / QPointF::dotProduct(axis, axis);
    const qreal s0 = c.stops.value(0, 0.1), s1 = c.stops.value(1, 0.3), s2 = c.stops.value(2, 0.4);
    if (t <= s0 || t >= s2)
        return c.baseColor;
    if (t <= s1)
        return lerpColor(c.baseColor, c.highlightColor, (t - s0) / (s1 - s0));
    return lerpColor(c.highlightColor, c.baseColor, (t - s1) / (s2 - s1));
}

void AppSkeletonizer::onFrame(qint64 nowMs)
{
    const qreal shift = width() * sweepValue(nowMs, config());
    if (shift == m_shift)
        return;
    m_shift = shift;
    for (SkeletonBone* bone : m_bones)
        bone->update();
}

void AppSkeletonizer::startTicking()
{
    if (m_frames.isActive())
        return;
    Clock& clock = Clock::instance();
    // The shift is set before the first frame, so bones shown now paint at the current sweep
    // position.
    m_shift = width() * sweepValue(clock.now(), config());
    m_frames = clock.everyFrame([this](qint64 nowMs) { onFrame(nowMs); });
}

void AppSkeletonizer::stopTicking()
{
    m_frames.reset();
}

void AppSkeletonizer::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    rebuildBrush();
    // The shift is a fraction of the width, so a resize recomputes it at once instead of waiting
    // for the next frame.
    m_shift = width() * sweepValue(Clock::instance().now(), config());
}

void AppSkeletonizer::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    startTicking();
}

void AppSkeletonizer::hideEvent(QHideEvent* event)
{
    stopTicking();
    QWidget::hideEvent(event);
}

void AppSkeletonizer::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::PaletteChange) {
        rebuildBrush();
        for (SkeletonBone* bone : m_bones)
            bone->update();
    }
    QWidget::changeEvent(event);
}

}  // namespace talvine
