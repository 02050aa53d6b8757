/*
 * Gives screen positions for spreading out a cluster's markers. A count up to kCircleMax is placed
 * evenly around a circle of the given radius. A larger count is placed along an outward spiral
 * whose spacing comes from the class constants.
 */
#include "map/spiderfy_layout.h"

#include <cmath>

namespace talvine::map {

QList<QPointF> SpiderfyLayout::positions(int count, const QPointF& center, double circleRadius)
{
    return count <= kCircleMax ? circle(count, center, circleRadius) : spiral(count, center);
}

QList<QPointF> SpiderfyLayout::circle(int count, const QPointF& center, double radius)
{
    QList<QPointF> points;
    if (count <= 0)
        return points;
    // The angles are equal steps from 0 rad, so four markers sit at 0°, 90°, 180° and 270°; with
    // screen y pointing down they run clockwise from the east.
    const double step = 2 * M_PI / count;
    for (int i = 0; i < count; ++i) {
        const double angle = i * step;
        points.append(center + QPointF(radius * std::cos(angle), radius * std::sin(angle)));
    }
    return points;
}

QList<QPointF> SpiderfyLayout::spiral(int count, const QPointF& center)
{
    QList<QPointF> points;
    if (count <= 0)
        return points;
    points.resize(count);
    double legLength = kSpiralLengthStart;
    double angle = 0;
    const double lengthFactor = kSpiralLengthFactor * 2 * M_PI;
    // The highest index sits nearest the centre; the first step moves clear of the bubble.
    for (int i = count; i >= 0; --i) {
        if (i < count)
            points[i] = center + QPointF(legLength * std::cos(angle), legLength * std::sin(angle));
        // Adding the separation divided by the current leg length keeps neighbours about that far
        // apart along the curve, while the leg grows less as the angle grows.
        angle += kSpiralFootSeparation / legLength + i * 0.0005;
        legLength += lengthFactor / angle;
    }
    return points;
}

}  // namespace talvine::map
