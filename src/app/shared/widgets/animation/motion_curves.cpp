/*
 * Builds the app's easing curves as single cubic Bézier segments from (0,0) to (1,1). Each named
 * curve is created once on first use and returned by const reference, so callers share one object
 * for the life of the process.
 */
#include "shared/widgets/animation/motion_curves.h"

#include <QPointF>

namespace talvine {

QEasingCurve MotionCurves::cubic(qreal x1, qreal y1, qreal x2, qreal y2)
{
    QEasingCurve curve(QEasingCurve::BezierSpline);
    // With BezierSpline the segment starts at (0,0) implicitly; the two given points are its
    // control points and (1,1) is its end. In entrance() the first control point already has y = 1
    // at x = 0.16, so most of the motion happens early.
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve;
}

const QEasingCurve& MotionCurves::entrance()
{
    static const QEasingCurve curve = cubic(0.16, 1.0, 0.3, 1.0);
    return curve;
}

const QEasingCurve& MotionCurves::easeOut()
{
    static const QEasingCurve curve = cubic(0.0, 0.0, 0.58, 1.0);
    return curve;
}

const QEasingCurve& MotionCurves::easeInOut()
{
    static const QEasingCurve curve = cubic(0.42, 0.0, 0.58, 1.0);
    return curve;
}

const QEasingCurve& MotionCurves::standard()
{
    static const QEasingCurve curve = cubic(0.4, 0.0, 0.2, 1.0);
    return curve;
}

const QEasingCurve& MotionCurves::easeOutCubic()
{
    static const QEasingCurve curve = cubic(0.215, 0.61, 0.355, 1.0);
    return curve;
}

const QEasingCurve& MotionCurves::easeOutExpo()
{
    static const QEasingCurve curve = cubic(0.19, 1.0, 0.22, 1.0);
    return curve;
}

}  // namespace talvine
