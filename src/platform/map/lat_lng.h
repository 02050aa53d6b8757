/*
 * Plain coordinate values and a bounding rectangle that grows point by point; the rectangle stays
 * invalid and contains nothing until its first point.
 */
#pragma once

#include <QList>
#include <QtGlobal>
#include <algorithm>

namespace talvine::map {

struct LatLng {
    double latitude = 0;
    double longitude = 0;
    friend bool operator==(const LatLng&, const LatLng&) = default;
};

// A rectangle of coordinates (no crossing of the antimeridian).
struct LatLngBounds {
    double south = 0;
    double west = 0;
    double north = 0;
    double east = 0;
    bool valid = false;

    static LatLngBounds fromPoints(const QList<LatLng>& points)
    {
        LatLngBounds b;
        for (const LatLng& p : points)
            b.extend(p);
        return b;
    }
    void extend(const LatLng& p)
    {
        // The first point seeds all four edges, so the zero defaults of an empty rectangle never
        // enter the min and max.
        if (!valid) {
            south = north = p.latitude;
            west = east = p.longitude;
            valid = true;
            return;
        }
        south = std::min(south, p.latitude);
        north = std::max(north, p.latitude);
        west = std::min(west, p.longitude);
        east = std::max(east, p.longitude);
    }
    LatLng southWest() const { return {south, west}; }
    LatLng northEast() const { return {north, east}; }
    // A plain average of the edges, so this is the middle in degrees, not in projected pixels.
    LatLng center() const { return {(south + north) / 2, (west + east) / 2}; }
    bool contains(const LatLng& p) const
    {
        return valid && p.latitude >= south && p.latitude <= north && p.longitude >= west && p.longitude <= east;
    }
};

}  // namespace talvine::map
