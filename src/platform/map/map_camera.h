#pragma once

#include "map/lat_lng.h"
#include "map/tile_id.h"

#include <QList>
#include <QMarginsF>
#include <QPointF>
#include <QSizeF>

namespace talvine::map {

// Where a camera should go: a centre and a (fractional) zoom.
struct CameraTarget {
    LatLng center;
    double zoom = 0;
};

// What the map shows: centre, fractional zoom and the viewport size in logical pixels, with the
// zoom limits. A plain value; every move gives a new camera.
class MapCamera {
public:
    MapCamera() = default;
    MapCamera(LatLng center, double zoom, QSizeF size, double minZoom = 0, double maxZoom = 20);

    LatLng center() const { return m_center; }
    double zoom() const { return m_zoom; }
    QSizeF size() const { return m_size; }
    double minZoom() const { return m_minZoom; }
    double maxZoom() const { return m_maxZoom; }

    MapCamera withCenter(LatLng center) const;
    MapCamera withZoom(double zoom) const;
    MapCamera withSize(QSizeF size) const;
    MapCamera withTarget(const CameraTarget& target) const;
    MapCamera withZoomLimits(double minZoom, double maxZoom) const;
    double clampZoom(double zoom) const;

    // World pixel of a coordinate at the camera's zoom, and back.
    QPointF project(const LatLng& point) const;
    // Top-left corner of the viewport in world pixels.
    QPointF pixelOrigin() const;
    QPointF toScreen(const LatLng& point) const;
    LatLng toLatLng(const QPointF& screen) const;

    // Moves the map content by delta screen pixels (a drag).
    MapCamera pannedBy(const QPointF& delta) const;
    // Zooms to zoom keeping the coordinate under the screen point in place (wheel, double-click).
    MapCamera zoomedAround(const QPointF& screen, double zoom) const;
    CameraTarget zoomedAroundTarget(const QPointF& screen, double zoom) const;

    // The centre and zoom that show bounds inside the viewport less padding, zoomed in at most to
    // maxZoom (a single point or bounds too small give maxZoom).
    CameraTarget fit(const LatLngBounds& bounds, const QMarginsF& padding, double maxZoom) const;

    // Tiles of level z that cover the viewport (rows clipped to the world, columns wrapped).
    QList<TileId> visibleTiles(int z) const;

private:
    LatLng m_center;
    double m_zoom = 0;
    QSizeF m_size;
    double m_minZoom = 0;
    double m_maxZoom = 20;
};

}  // namespace talvine::map
