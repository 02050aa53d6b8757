#pragma once

#include <QList>
#include <QPointF>

namespace talvine::map {

// Where the markers of a cluster that cannot be split go when they are spread out around it:
// up to kCircleMax on a circle, more on a spiral that starts clear of the cluster bubble.
class SpiderfyLayout {
public:
    static constexpr int kCircleMax = 8;
    static constexpr double kCircleRadius = 40;
    // Spiral constants (pixels): first leg, distance between neighbours, growth per turn.
    static constexpr double kSpiralLengthStart = 11;
    static constexpr double kSpiralFootSeparation = 28;
    static constexpr double kSpiralLengthFactor = 5;

    static QList<QPointF> positions(int count, const QPointF& center, double circleRadius = kCircleRadius);
    static QList<QPointF> circle(int count, const QPointF& center, double radius);
    static QList<QPointF> spiral(int count, const QPointF& center);
};

}  // namespace talvine::map
