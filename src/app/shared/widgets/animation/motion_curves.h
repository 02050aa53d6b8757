#pragma once

#include <QEasingCurve>

namespace talvine {

// The curves and durations of the application's motion.
class MotionCurves {
public:
    MotionCurves() = delete;

    // Entrances: cubic (0.16, 1.0, 0.3, 1.0).
    static const QEasingCurve& entrance();
    // Cubic (0.0, 0.0, 0.58, 1.0).
    static const QEasingCurve& easeOut();
    // Cubic (0.42, 0.0, 0.58, 1.0).
    static const QEasingCurve& easeInOut();
    // Cubic (0.4, 0.0, 0.2, 1.0), the toolkit's standard curve for sheets and toasts.
    static const QEasingCurve& standard();
    // The toolkit's ease-out cubic (0.215, 0.61, 0.355, 1.0) and ease-out exponential
    // (0.19, 1.0, 0.22, 1.0) curves.
    static const QEasingCurve& easeOutCubic();
    static const QEasingCurve& easeOutExpo();
    // A cubic curve through (0,0) and (1,1) with the two control points.
    static QEasingCurve cubic(qreal x1, qreal y1, qreal x2, qreal y2);

    static constexpr int kEntranceMs = 600;
    static constexpr int kStaggerMs = 60;
    static constexpr qreal kEntranceOffset = 20;
    static constexpr qreal kEntranceScale = 0.95;
    static constexpr qreal kPressScale = 0.96;
    static constexpr int kPressMs = 120;
    static constexpr int kReleaseMs = 240;
};

}  // namespace talvine
