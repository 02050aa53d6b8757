/*
 * Converts between latitude/longitude and the Web Mercator unit square, where x runs 0 to 1 west
 * to east and y runs 0 to 1 north to south. It scales that square to pixels at a zoom, finds the
 * tile holding a point and a tile's bounds, and gives ground resolution.
 */
#include "map/web_mercator.h"

#include <algorithm>
#include <cmath>

namespace talvine::map {

double WebMercator::worldSize(double zoom)
{
    return kTileSize * std::exp2(zoom);
}

double WebMercator::clampLatitude(double latitude)
{
    // This keeps the tangent in toUnit finite, since at ±90° the Mercator y would be infinite.
    return std::clamp(latitude, -kMaxLatitude, kMaxLatitude);
}

QPointF WebMercator::toUnit(const LatLng& point)
{
    const double lat = clampLatitude(point.latitude) * M_PI / 180.0;
    const double x = (point.longitude + 180.0) / 360.0;
    // Longitude 0 gives x 0.5 and latitude 0 gives y 0.5. Northern latitudes give y below 0.5.
    const double y = 0.5 - std::log(std::tan(M_PI / 4 + lat / 2)) / (2 * M_PI);
    return {x, y};
}

LatLng WebMercator::fromUnit(const QPointF& unit)
{
    const double lng = unit.x() * 360.0 - 180.0;
    const double lat = (2 * std::atan(std::exp((0.5 - unit.y()) * 2 * M_PI)) - M_PI / 2) * 180.0 / M_PI;
    return {lat, lng};
}

QPointF WebMercator::project(const LatLng& point, double zoom)
{
    return toUnit(point) * worldSize(zoom);
}

LatLng WebMercator::unproject(const QPointF& pixel, double zoom)
{
    return fromUnit(pixel / worldSize(zoom));
}

TileId WebMercator::tileAt(const LatLng& point, int zoom)
{
    const int n = 1 << zoom;
    const QPointF u = toUnit(point);
    // Clamped so that longitude 180 (x exactly 1) lands in the last column rather than outside the
    // grid, and likewise for rows.
    return {zoom, std::clamp(int(std::floor(u.x() * n)), 0, n - 1), std::clamp(int(std::floor(u.y() * n)), 0, n - 1)};
}

LatLngBounds WebMercator::tileBounds(const TileId& tile)
{
    const double n = double(1 << tile.z);
    const LatLng nw = fromUnit(QPointF(tile.x / n, tile.y / n));
    const LatLng se = fromUnit(QPointF((tile.x + 1) / n, (tile.y + 1) / n));
    LatLngBounds b;
    b.extend(nw);
    b.extend(se);
    return b;
}

double WebMercator::metersPerPixel(double latitude, double zoom)
{
    // The equatorial circumference, shrunk by the cosine of the latitude, divided by the world's
    // width in pixels at this zoom.
    return 2 * M_PI * kEarthRadius * std::cos(clampLatitude(latitude) * M_PI / 180.0) / worldSize(zoom);
}

}  // namespace talvine::map
