/*
 * Interpolates a camera between two targets: progress maps a clock time to 0..1, the easing curve
 * reshapes it, and latitude, longitude and zoom each move linearly by the eased fraction.
 */
#pragma once

#include "map/map_camera.h"

#include <QEasingCurve>

namespace talvine::map {

// A camera move from one centre and zoom to another over a duration, eased.
struct CameraAnimation {
    CameraTarget from;
    CameraTarget to;
    qint64 start = 0;
    qint64 duration = 0;
    QEasingCurve curve = QEasingCurve::InOutCubic;

    double progress(qint64 now) const
    {
        // A zero or negative duration counts as already done, which also avoids dividing by zero.
        if (duration <= 0)
            return 1.0;
        return std::clamp(double(now - start) / double(duration), 0.0, 1.0);
    }
    bool finished(qint64 now) const { return progress(now) >= 1.0; }
    CameraTarget valueAt(qint64 now) const
    {
        const double t = curve.valueForProgress(progress(now));
        return {{from.center.latitude + (to.center.latitude - from.center.latitude) * t,
                 from.center.longitude + (to.center.longitude - from.center.longitude) * t},
                from.zoom + (to.zoom - from.zoom) * t};
    }
};

}  // namespace talvine::map
