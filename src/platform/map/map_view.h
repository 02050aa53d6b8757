#pragma once

// A slippy-map widget: raster tiles, markers with clustering and spread-out, the current
// location and an attribution control.
//
//   auto* map = new MapView(parent);
//   map->setNetwork(&networkAccessManager);          // and optionally setDiskCache(&tileCache)
//   map->setTileLayer(layer);                        // see TileLayer
//   map->setCamera({41.3275, 19.8187}, 7);
//   map->setMarkers(markers);                        // MapMarker: key, point, size, painter or widget
//   map->restyleMarkers(markers);                    // the same markers, one now drawn selected
//   map->setClustering(true, {13, 40});              // clusters up to zoom 13, 40 px apart
//   map->setClusterPainter([](QPainter& p, const QRectF& r, int count) { ... });
//   connect(map, &MapView::markerTapped, ...);       // the marker's key
//   map->setLocation(LocationPosition{lat, lng, 12});
//   map->alignLocation(14.5);                        // animates to the position
//   map->attribution()->setOptions({...});
//
// Interaction: drag to pan, wheel zooms about the cursor, double-click zooms in, arrow keys pan,
// + and - zoom. Animations run on Clock::instance() (a test moves them with a ManualClock).
// Without a cluster painter, clusters are bubbles in the palette's highlight colour; without
// colours of its own, the location marker takes that colour too.

#include "clock/clock_timer.h"
#include "map/attribution_control.h"
#include "map/camera_animation.h"
#include "map/current_location_layer.h"
#include "map/map_camera.h"
#include "map/map_marker.h"
#include "map/marker_clusterer.h"
#include "map/spiderfy_layout.h"
#include "map/tile_layer.h"

#include <QList>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>
#include <functional>
#include <limits>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace talvine::imagecache {
class CacheManager;
}

namespace talvine::map {

class TileSource;

// What tapping a cluster does: fit its markers with this padding and zoom limit, animated; the
// size of the cluster bubbles, and the circle that markers which cannot be separated spread on.
struct ClusterTapOptions {
    int durationMs = 250;
    QMarginsF padding = QMarginsF(16, 16, 16, 16);
    double maxZoom = std::numeric_limits<double>::infinity();  // none of its own: the camera's
    QSizeF bubbleSize = QSizeF(40, 40);
    double spiderfyCircleRadius = SpiderfyLayout::kCircleRadius;
};

class MapView : public QWidget {
    Q_OBJECT
public:
    explicit MapView(QWidget* parent = nullptr);
    ~MapView() override;

    // Tiles
    void setNetwork(QNetworkAccessManager* network);
    void setDiskCache(imagecache::CacheManager* cache);
    void setTileLayer(const TileLayer& layer);
    TileSource* tileSource() const { return m_tiles.get(); }

    // Camera
    const MapCamera& camera() const { return m_camera; }
    void setCamera(LatLng center, double zoom);
    void setZoomLimits(double minZoom, double maxZoom);
    void animateTo(LatLng center, double zoom, int durationMs, const QEasingCurve& curve = QEasingCurve::InOutCubic);
    void fitBounds(const LatLngBounds& bounds, const QMarginsF& padding, double maxZoom, int durationMs = 0);
    bool isAnimating() const { return m_animation.has_value(); }

    // Markers and clusters
    void setMarkers(const QList<MapMarker>& markers);
    const QList<MapMarker>& markers() const { return m_markers; }
    // A new look (painter, size, anchor, widget) for the same markers: the same keys at the same
    // points in the same order. Clusters and a spread-out cluster stay as they are and the map
    // repaints. Any other list is a new set of markers and goes to setMarkers().
    void restyleMarkers(const QList<MapMarker>& markers);
    void setClustering(bool enabled, const ClusterOptions& options = {});
    // The clusters of the markers (whether all their levels are prepared, say).
    const MarkerClusterer& clusterer() const { return m_clusterer; }
    void setClusterTapOptions(const ClusterTapOptions& options) { m_clusterTap = options; }
    const ClusterTapOptions& clusterTapOptions() const { return m_clusterTap; }
    void setClusterPainter(std::function<void(QPainter&, const QRectF&, int)> painter);
    // Markers (indices) currently spread out around a cluster; empty when none.
    QList<int> spreadMarkers() const { return m_spread ? m_spread->members : QList<int>(); }

    // Current location
    void setLocation(std::optional<LocationPosition> position);
    void setLocationStyle(const LocationMarkerStyle& style);
    std::optional<LocationPosition> location() const { return m_location.position(); }
    // Centres the last position at zoom with a short animation (nothing without a position).
    void alignLocation(double zoom, int durationMs = 200);

    AttributionControl* attribution() const { return m_attribution; }

    // What lies under a screen point (public for tests and for hosts that route taps).
    struct Hit {
        enum class Kind { None, Marker, Cluster, SpreadCenter } kind = Kind::None;
        int marker = -1;  // index into markers() for Marker
        QList<int> members;  // the cluster's markers for Cluster
        LatLng center;
        LatLngBounds bounds;
    };
    Hit hitTest(const QPointF& point);
    // Runs what a tap at point does (the same path as a mouse click).
    void tapAt(const QPointF& point);

signals:
    void cameraChanged();
    void markerTapped(const QString& key);
    void clusterTapped(const QStringList& keys);
    void mapTapped(talvine::map::LatLng point);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Item {
        Hit::Kind kind;
        QRectF rect;
        int marker = -1;
        int cluster = -1;
    };
    struct Spread {
        QList<int> members;
        LatLng center;
        int level = 0;
    };

    void applyCamera(const MapCamera& camera);
    void onFrame(qint64 nowMs);
    void paintClusterBubble(QPainter& painter, const QRectF& rect, int count) const;
    void requestTiles();
    void rebuildScene();
    void ensureScene();
    void layoutMarkerWidgets();
    void adoptMarkers(const QList<MapMarker>& markers);
    void onClusterTap(const Hit& hit);
    void startAnimation(const CameraTarget& to, int durationMs, const QEasingCurve& curve,
                        std::function<void()> done = {});
    void stopAnimation();
    QPointF spreadPosition(int slot, int count, const QPointF& center) const;

    MapCamera m_camera;
    QPointer<QNetworkAccessManager> m_network;
    QPointer<imagecache::CacheManager> m_diskCache;
    std::unique_ptr<TileSource> m_tiles;
    ClockTimer m_frames;  // while the camera animates
    std::optional<CameraAnimation> m_animation;
    std::function<void()> m_animationDone;
    bool m_clusterAnimation = false;

    QList<MapMarker> m_markers;
    MarkerClusterer m_clusterer;
    bool m_clustering = false;
    ClusterTapOptions m_clusterTap;
    std::function<void(QPainter&, const QRectF&, int)> m_clusterPainter;
    std::optional<Spread> m_spread;
    QList<Item> m_items;  // in drawing order
    QList<MarkerCluster> m_sceneClusters;
    bool m_sceneDirty = true;

    CurrentLocationLayer m_location;
    AttributionControl* m_attribution = nullptr;

    QPointF m_pressPos;
    QPointF m_lastDragPos;
    bool m_pressed = false;
    bool m_dragging = false;
};

}  // namespace talvine::map
