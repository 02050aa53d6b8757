#pragma once

#include <QColor>
#include <QList>
#include <QPointF>

namespace talvine {

// How skeleton placeholders shimmer. One per brightness, carried by the theme.
struct SkeletonConfig {
    QColor baseColor;
    QColor highlightColor;
    int sweepDurationMs = 2000;  // one sweep, not reversed
    bool reverse = false;
    qreal begin = -0.5;  // the sweep runs over this range of the bone's width
    qreal end = 1.5;
    // Gradient alignments, -1..1 in each axis (start side to end side).
    QPointF gradientStart{-1.0, -0.3};
    QPointF gradientEnd{1.0, 0.3};
    QList<qreal> stops{0.1, 0.3, 0.4};  // base, highlight, base; edges clamped
    bool textBoneHalfLineRadius = true;  // text bones are rounded with half their line height
    int switchAnimationMs = 250;  // skeleton on/off cross-fade, linear
};

}  // namespace talvine
