/*
 * Implements the map camera as an immutable value over Web Mercator world pixels at a fractional
 * zoom. Every change builds a new camera through the constructor, which clamps zoom to the limits
 * and latitude to the projection's range, so no camera holds values outside them. Screen points
 * convert to coordinates by offsetting world pixels with the viewport's top-left corner, and
 * panning, zooming around a point, fitting bounds and listing tiles all build on that projection.
 */
#include "map/map_camera.h"

#include "map/web_mercator.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace talvine::map {

// A maxZoom below minZoom is raised to minZoom, so the clamp range is never inverted.
MapCamera::MapCamera(LatLng center, double zoom, QSizeF size, double minZoom, double maxZoom)
    : m_center(center), m_size(size), m_minZoom(minZoom), m_maxZoom(std::max(minZoom, maxZoom))
{
    m_zoom = clampZoom(zoom);
    m_center.latitude = WebMercator::clampLatitude(m_center.latitude);
}

double MapCamera::clampZoom(double zoom) const
{
    return std::clamp(zoom, m_minZoom, m_maxZoom);
}

MapCamera MapCamera::withCenter(LatLng center) const
{
    return MapCamera(center, m_zoom, m_size, m_minZoom, m_maxZoom);
}

MapCamera MapCamera::withZoom(double zoom) const
{
    return MapCamera(m_center, zoom, m_size, m_minZoom, m_maxZoom);
}

MapCamera MapCamera::withSize(QSizeF size) const
{
    return MapCamera(m_center, m_zoom, size, m_minZoom, m_maxZoom);
}

MapCamera MapCamera::withTarget(const CameraTarget& target) const
{
    return MapCamera(target.center, target.zoom, m_size, m_minZoom, m_maxZoom);
}

MapCamera MapCamera::withZoomLimits(double minZoom, double maxZoom) const
{
    return MapCamera(m_center, m_zoom, m_size, minZoom, maxZoom);
}

QPointF MapCamera::project(const LatLng& point) const
{
    return WebMercator::project(point, m_zoom);
}

QPointF MapCamera::pixelOrigin() const
{
    return project(m_center) - QPointF(m_size.width() / 2, m_size.height() / 2);
}

QPointF MapCamera::toScreen(const LatLng& point) const
{
    return project(point) - pixelOrigin();
}

LatLng MapCamera::toLatLng(const QPointF& screen) const
{
    return WebMercator::unproject(screen + pixelOrigin(), m_zoom);
}

MapCamera MapCamera::pannedBy(const QPointF& delta) const
{
    // Dragging the content by delta moves the centre the opposite way in world pixels.
    const QPointF centerPixel = project(m_center) - delta;
    LatLng c = WebMercator::unproject(centerPixel, m_zoom);
    // Keep the longitude in range so that panning round the world never overflows.
    c.longitude = std::remainder(c.longitude, 360.0);
    return withCenter(c);
}

CameraTarget MapCamera::zoomedAroundTarget(const QPointF& screen, double zoom) const
{
    zoom = clampZoom(zoom);
    // The coordinate under the point is taken at the current zoom, before the zoom changes.
    const LatLng anchor = toLatLng(screen);
    const QPointF offset = screen - QPointF(m_size.width() / 2, m_size.height() / 2);
    // The anchor stays under the point: the new centre is offset away from it at the new zoom.
    const QPointF centerPixel = WebMercator::project(anchor, zoom) - offset;
    // Example: a point at (100, 50) in an 800 by 600 view gives offset (-300, -250), so at the new
    // zoom the centre lies 300 pixels right of and 250 below the anchor's world pixel.
    return {WebMercator::unproject(centerPixel, zoom), zoom};
}

MapCamera MapCamera::zoomedAround(const QPointF& screen, double zoom) const
{
    return withTarget(zoomedAroundTarget(screen, zoom));
}

CameraTarget MapCamera::fit(const LatLngBounds& bounds, const QMarginsF& padding, double maxZoom) const
{
    // Invalid bounds leave the camera where it is.
    if (!bounds.valid)
        return {m_center, m_zoom};
    const double limit = std::min(maxZoom, m_maxZoom);
    // The room is at least one pixel each way, so large padding never gives the logarithm a zero
    // or negative size.
    const QSizeF room(std::max(1.0, m_size.width() - padding.left() - padding.right()),
                      std::max(1.0, m_size.height() - padding.top() - padding.bottom()));
    // Bounds size in pixels at zoom 0, then the zoom at which it just fills the room.
    const QPointF nw0 = WebMercator::project({bounds.north, bounds.west}, 0);
    const QPointF se0 = WebMercator::project({bounds.south, bounds.east}, 0);
    const double w = std::abs(se0.x() - nw0.x());
    const double h = std::abs(se0.y() - nw0.y());
    const double inf = std::numeric_limits<double>::infinity();
    // World pixels double per zoom level, so log2 of room over size gives the zoom that fills it:
    // bounds 2 pixels wide at zoom 0 in 512 pixels of room give zoom 8. A zero extent gives
    // infinity, leaving the other axis or the limit to decide.
    const double zx = w > 0 ? std::log2(room.width() / w) : inf;
    const double zy = h > 0 ? std::log2(room.height() / h) : inf;
    const double zoom = std::clamp(std::min(zx, zy), m_minZoom, limit);
    // Centre the bounds in the padded room: shift by half the difference of opposite paddings.
    const QPointF paddingOffset((padding.right() - padding.left()) / 2, (padding.bottom() - padding.top()) / 2);
    const QPointF nw = WebMercator::project({bounds.north, bounds.west}, zoom);
    const QPointF se = WebMercator::project({bounds.south, bounds.east}, zoom);
    // Example: left padding 100 and right 0 give an x offset of -50, moving the centre left so the
    // bounds sit 50 pixels further right, clear of the left padding.
    const QPointF center = (nw + se) / 2 + paddingOffset;
    return {WebMercator::unproject(center, zoom), zoom};
}

QList<TileId> MapCamera::visibleTiles(int z) const
{
    QList<TileId> tiles;
    // An empty viewport or a negative level gives no tiles.
    if (m_size.isEmpty() || z < 0)
        return tiles;
    // Example: camera zoom 3.5 and level 3 give a scale of 2^-0.5, about 0.71.
    const double scale = std::exp2(z - m_zoom);  // camera pixels to level-z pixels
    const QPointF origin = pixelOrigin() * scale;
    const double ts = WebMercator::kTileSize;
    // Tiles per side at level z; it clips rows and caps how many columns a row lists.
    const int n = 1 << z;
    const int x0 = int(std::floor(origin.x() / ts));
    // Columns are not clipped, so they may be negative or at least n; the -1e-9 keeps an edge
    // lying exactly on a tile boundary from adding one more column or row.
    const int x1 = int(std::floor((origin.x() + m_size.width() * scale - 1e-9) / ts));
    const int y0 = std::max(0, int(std::floor(origin.y() / ts)));
    const int y1 = std::min(n - 1, int(std::floor((origin.y() + m_size.height() * scale - 1e-9) / ts)));
    // Nearest the centre first, so that those load first.
    const QPointF mid = (origin + QPointF(m_size.width(), m_size.height()) * scale / 2) / ts - QPointF(0.5, 0.5);
    // At most n columns per row, so a view wider than the world never lists the same wrapped
    // column twice.
    for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1 && x - x0 < n; ++x)
            tiles.append({z, x, y});
    // Distances use tile top-left indices against mid, which is shifted back by half a tile, so
    // they measure tile centre to view centre; the stable sort keeps row order among ties.
    std::stable_sort(tiles.begin(), tiles.end(), [&](const TileId& a, const TileId& b) {
        const double da = std::hypot(a.x - mid.x(), a.y - mid.y());
        const double db = std::hypot(b.x - mid.x(), b.y - mid.y());
        return da < db;
    });
    return tiles;
}

}  // namespace talvine::map
