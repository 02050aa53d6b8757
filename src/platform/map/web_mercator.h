#pragma once

#include "map/lat_lng.h"
#include "map/tile_id.h"

#include <QPointF>

namespace talvine::map {

// Spherical Web Mercator (EPSG:3857) in the pixel space of 256-pixel tiles: at zoom z the world
// is 256 * 2^z pixels wide, x grows eastwards from longitude -180 and y southwards from the
// northern edge (latitude ~85.0511).
class WebMercator {
public:
    static constexpr double kTileSize = 256.0;
    static constexpr double kMaxLatitude = 85.05112877980659;
    static constexpr double kEarthRadius = 6378137.0;

    static double worldSize(double zoom);
    // Position in [0, 1] x [0, 1] of the whole world.
    static QPointF toUnit(const LatLng& point);
    static LatLng fromUnit(const QPointF& unit);
    static QPointF project(const LatLng& point, double zoom);
    static LatLng unproject(const QPointF& pixel, double zoom);
    static TileId tileAt(const LatLng& point, int zoom);
    static LatLngBounds tileBounds(const TileId& tile);
    // Ground metres covered by one pixel at this latitude and zoom.
    static double metersPerPixel(double latitude, double zoom);
    static double clampLatitude(double latitude);
};

}  // namespace talvine::map
