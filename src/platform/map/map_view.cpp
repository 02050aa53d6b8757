/*
 * A map widget whose single camera drives the tiles, the marker scene and the marker widgets.
 * Every camera change goes through applyCamera, which drops a spread that no longer fits the
 * cluster level, marks the scene stale, requests tiles, places widgets, repaints and emits
 * cameraChanged. The scene is a list of screen items (markers, cluster bubbles, the spread centre)
 * built lazily from the clusterer's unit positions. Painting, hit testing and widget layout all
 * read that same list, so what a tap finds is what was drawn. Animations step the camera on Clock
 * frames until they finish; user input stops any running animation before it moves the camera
 * itself.
 */
#include "map/map_view.h"

#include "clock/clock.h"
#include "imagecache/cache_manager.h"
#include "map/spiderfy_layout.h"
#include "map/tile_painter.h"
#include "map/tile_source.h"
#include "map/web_mercator.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QNetworkAccessManager>
#include <QPainter>
#include <QSet>
#include <QWheelEvent>
#include <cmath>

namespace talvine::map {

namespace {
constexpr double kTapSlop = 4;  // pixels a press may move and still be a tap
// One wheel notch (120 angle-delta units) changes the zoom by half a level.
constexpr double kWheelZoomPerNotch = 0.5;
constexpr double kKeyPanPixels = 80;
// Duration of the double-click and +/- zoom steps.
constexpr int kZoomAnimationMs = 250;
// Items whose rectangle reaches this far outside the widget still get a scene item, so markers at
// the edge are drawn and hit.
constexpr double kCullMargin = 64;

// A bubble in the palette's highlight colour with the count in its highlighted-text colour.
void paintCluster(QPainter& p, const QRectF& r, int count, const QPalette& palette)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(palette.color(QPalette::HighlightedText), 2));
    p.setBrush(palette.color(QPalette::Highlight));
    p.drawEllipse(r.adjusted(1, 1, -1, -1));
    p.setPen(palette.color(QPalette::HighlightedText));
    QFont f = p.font();
    f.setBold(true);
    p.setFont(f);
    p.drawText(r, Qt::AlignCenter, QString::number(count));
    p.restore();
}
}  // namespace

// The camera starts with an empty size, so requestTiles does nothing until resizeEvent supplies a
// real size.
MapView::MapView(QWidget* parent) : QWidget(parent), m_camera({0, 0}, 2, QSizeF(0, 0))
{
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(false);
    // paintEvent fills the whole rectangle with the window colour first, so Qt need not erase the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Stays hidden until resizeEvent finds attribution sources to show.
    m_attribution = new AttributionControl(this);
    m_attribution->hide();
}

MapView::~MapView()
{
    // Ends any running animation, dropping the frame subscription and its completion callback.
    stopAnimation();
}

void MapView::setNetwork(QNetworkAccessManager* network)
{
    m_network = network;
    // With a layer already set, the tile source is rebuilt so it uses the new network; without
    // one, the network is only stored for the next setTileLayer.
    if (m_tiles)
        setTileLayer(m_tiles->layer());
}

void MapView::setDiskCache(imagecache::CacheManager* cache)
{
    m_diskCache = cache;
    if (m_tiles)
        setTileLayer(m_tiles->layer());
}

void MapView::setTileLayer(const TileLayer& layer)
{
    // The previous source is destroyed with its connections; the new one starts with the current
    // network and disk cache.
    m_tiles = std::make_unique<TileSource>(layer, m_network, m_diskCache);
    m_tiles->setHighDensity(devicePixelRatioF() > 1.0);
    connect(m_tiles.get(), &TileSource::tileReady, this, [this] { update(); });
    // A due retry re-requests the tiles visible now, not the ones visible when the failure
    // happened.
    connect(m_tiles.get(), &TileSource::retryDue, this, &MapView::requestTiles);
    requestTiles();
    update();
}

void MapView::setCamera(LatLng center, double zoom)
{
    // Cancels any animation, which would otherwise overwrite this camera on its next frame.
    stopAnimation();
    applyCamera(m_camera.withTarget({center, zoom}));
}

void MapView::setZoomLimits(double minZoom, double maxZoom)
{
    // Goes through applyCamera so tiles, scene and listeners follow the limited camera.
    applyCamera(m_camera.withZoomLimits(minZoom, maxZoom));
}

void MapView::applyCamera(const MapCamera& camera)
{
    m_camera = camera;
    // A spread belongs to the cluster level it was made at. levelFor rounds up, so 13.2 gives
    // level 14; once the zoom enters another level the clusters differ and the spread is dropped.
    if (m_spread && MarkerClusterer::levelFor(m_camera.zoom()) != m_spread->level)
        m_spread.reset();
    // Only marks the scene stale; ensureScene rebuilds it when paint, hit test or widget layout
    // needs it.
    m_sceneDirty = true;
    requestTiles();
    layoutMarkerWidgets();
    update();
    // Emitted on every animation frame as well as on direct changes.
    emit cameraChanged();
}

void MapView::animateTo(LatLng center, double zoom, int durationMs, const QEasingCurve& curve)
{
    startAnimation({center, zoom}, durationMs, curve);
}

void MapView::fitBounds(const LatLngBounds& bounds, const QMarginsF& padding, double maxZoom, int durationMs)
{
    // With the default duration of 0, startAnimation applies the fit at once.
    startAnimation(m_camera.fit(bounds, padding, maxZoom), durationMs, QEasingCurve::InOutCubic);
}

void MapView::startAnimation(const CameraTarget& to, int durationMs, const QEasingCurve& curve,
                             std::function<void()> done)
{
    stopAnimation();
    // Zero or negative duration: the target is applied at once and the completion callback runs
    // before this returns.
    if (durationMs <= 0) {
        applyCamera(m_camera.withTarget(to));
        if (done)
            done();
        return;
    }
    CameraAnimation a;
    a.from = {m_camera.center(), m_camera.zoom()};
    // The target zoom is clamped once here, so every interpolated frame stays within the camera's
    // zoom limits.
    a.to = {to.center, m_camera.clampZoom(to.zoom)};
    a.start = Clock::instance().now();
    a.duration = durationMs;
    a.curve = curve;
    m_animation = a;
    m_animationDone = std::move(done);
    // Each frame tick calls onFrame with the clock's time in milliseconds.
    m_frames = Clock::instance().everyFrame([this](qint64 nowMs) { onFrame(nowMs); });
}

void MapView::stopAnimation()
{
    if (!m_animation)
        return;
    // The completion callback is discarded without running, so a drag or wheel during a cluster
    // flight cancels the spread that would have followed.
    m_animation.reset();
    m_animationDone = {};
    m_clusterAnimation = false;
    m_frames.reset();
}

void MapView::onFrame(qint64 now)
{
    if (!m_animation)
        return;
    // A copy, because stopAnimation below resets the optional it lives in.
    const CameraAnimation a = *m_animation;
    if (a.finished(now)) {
        // Taken out before stopAnimation would discard it; the final camera is applied after
        // stopping, so isAnimating is false at that last cameraChanged and the callback may start
        // a new animation.
        auto done = std::move(m_animationDone);
        stopAnimation();
        applyCamera(m_camera.withTarget(a.to));
        if (done)
            done();
    } else {
        applyCamera(m_camera.withTarget(a.valueAt(now)));
    }
}

void MapView::requestTiles()
{
    // Nothing to request before a layer is set or while the widget has no size.
    if (!m_tiles || m_camera.size().isEmpty())
        return;
    const TileLayer& layer = m_tiles->layer();
    // The same tile zoom that paintEvent computes, so the tiles requested are the tiles it plans
    // to draw.
    const int z = TilePainter::tileZoom(m_camera.zoom(), layer.minZoom, layer.maxNativeZoom);
    m_tiles->request(m_camera.visibleTiles(z));
}

// ---- markers ----

void MapView::adoptMarkers(const QList<MapMarker>& markers)
{
    // Widgets of old markers that are children of this view and absent from the new list are
    // hidden, not deleted; they stay children of the view.
    for (const MapMarker& old : std::as_const(m_markers)) {
        if (old.widget && old.widget->parentWidget() == this) {
            bool kept = false;
            for (const MapMarker& m : markers)
                kept = kept || m.widget == old.widget;
            if (!kept)
                old.widget->hide();
        }
    }
    m_markers = markers;
    for (MapMarker& m : m_markers) {
        // Reparenting hides the widget; layoutMarkerWidgets shows those that get a scene item.
        if (m.widget && m.widget->parentWidget() != this)
            m.widget->setParent(this);
    }
}

void MapView::setMarkers(const QList<MapMarker>& markers)
{
    adoptMarkers(markers);
    QList<LatLng> points;
    points.reserve(markers.size());
    // Points go to the clusterer in marker order, so cluster member indices are indices into
    // m_markers.
    for (const MapMarker& m : std::as_const(m_markers))
        points.append(m.point);
    m_clusterer.setPoints(points);
    // The spread holds indices into the old list, so it cannot survive a new one.
    m_spread.reset();
    m_sceneDirty = true;
    layoutMarkerWidgets();
    update();
}

void MapView::restyleMarkers(const QList<MapMarker>& markers)
{
    bool same = markers.size() == m_markers.size();
    // Same key and same point at every position; e.g. one marker moved or two swapped means a full
    // setMarkers.
    for (qsizetype i = 0; same && i < markers.size(); ++i)
        same = markers[i].key == m_markers[i].key && markers[i].point == m_markers[i].point;
    if (!same) {
        setMarkers(markers);
        return;
    }
    adoptMarkers(markers);
    // The clusters and the spread stay; only the rectangles follow the new sizes and anchors.
    m_sceneDirty = true;
    layoutMarkerWidgets();
    update();
}

void MapView::setClustering(bool enabled, const ClusterOptions& options)
{
    m_clustering = enabled;
    m_clusterer.setOptions(options);
    // New options mean new clusters, so a spread made from the old ones is dropped.
    m_spread.reset();
    m_sceneDirty = true;
    layoutMarkerWidgets();
    update();
}

void MapView::setClusterPainter(std::function<void(QPainter&, const QRectF&, int)> painter)
{
    m_clusterPainter = std::move(painter);
    update();
}

void MapView::paintClusterBubble(QPainter& painter, const QRectF& rect, int count) const
{
    if (m_clusterPainter)
        m_clusterPainter(painter, rect, count);
    else
        paintCluster(painter, rect, count, palette());
}

QPointF MapView::spreadPosition(int slot, int count, const QPointF& center) const
{
    // A slot beyond the laid-out positions falls back to the centre itself.
    return SpiderfyLayout::positions(count, center, m_clusterTap.spiderfyCircleRadius).value(slot, center);
}

void MapView::ensureScene()
{
    if (m_sceneDirty)
        rebuildScene();
}

void MapView::rebuildScene()
{
    m_sceneDirty = false;
    m_items.clear();
    m_sceneClusters.clear();
    const QRectF view = QRectF(rect()).adjusted(-kCullMargin, -kCullMargin, kCullMargin, kCullMargin);
    QSet<int> spread;
    // Spread members are looked up per cluster below, hence a set.
    if (m_spread)
        spread = QSet<int>(m_spread->members.cbegin(), m_spread->members.cend());
    // Screen positions from the clusterer's unit positions: one multiply and subtract per marker
    // or cluster instead of a projection each.
    const double world = WebMercator::worldSize(m_camera.zoom());
    // The top-left of the view in world pixels at this zoom; subtracting it from a scaled unit
    // position gives widget coordinates.
    const QPointF origin = m_camera.pixelOrigin();
    const std::vector<QPointF>& unit = m_clusterer.unitPoints();
    auto screenOf = [&](const QPointF& u) { return u * world - origin; };

    auto addMarker = [&](int index, const QPointF& at) {
        const QRectF r = m_markers[index].rectAt(at);
        // Culled markers get no item, so they are not drawn or hit and their widgets are hidden.
        if (r.intersects(view))
            m_items.append({Hit::Kind::Marker, r, index, -1});
    };

    if (m_clustering) {
        m_sceneClusters = m_clusterer.clustersAt(m_camera.zoom());
        const QSizeF s = m_clusterTap.bubbleSize;
        for (int ci = 0; ci < m_sceneClusters.size(); ++ci) {
            const MarkerCluster& c = m_sceneClusters[ci];
            bool hasSpread = false;
            // A cluster holding any spread member is left out: its markers appear at their spread
            // spots instead.
            if (!spread.isEmpty()) {
                for (int m : c.members)
                    hasSpread = hasSpread || spread.contains(m);
            }
            // A one-member cluster is drawn as its marker at the marker's exact position, not as a
            // bubble.
            if (c.count() == 1) {
                if (!hasSpread)
                    addMarker(c.members.first(), screenOf(unit[size_t(c.members.first())]));
                continue;
            }
            if (hasSpread)
                continue;
            const QPointF at = screenOf(c.unitCenter);
            // The bubble, bubbleSize large, is centred on the members' mean unit position.
            const QRectF r(at - QPointF(s.width() / 2, s.height() / 2), s);
            if (r.intersects(view))
                m_items.append({Hit::Kind::Cluster, r, -1, ci});
        }
    } else {
        // Without clustering every marker gets an item except those spread out.
        for (int i = 0; i < m_markers.size(); ++i) {
            if (!spread.contains(i))
                addMarker(i, screenOf(unit[size_t(i)]));
        }
    }

    // Spread items come last, so they are drawn above everything and hitTest, scanning backwards,
    // finds them first.
    if (m_spread) {
        const QPointF center = m_camera.toScreen(m_spread->center);
        const QSizeF s = m_clusterTap.bubbleSize;
        m_items.append({Hit::Kind::SpreadCenter, QRectF(center - QPointF(s.width() / 2, s.height() / 2), s), -1, -1});
        const int count = int(m_spread->members.size());
        const QList<QPointF> spots = SpiderfyLayout::positions(count, center, m_clusterTap.spiderfyCircleRadius);
        for (int i = 0; i < count; ++i)
            addMarker(m_spread->members[i], spots[i]);
    }
}

void MapView::layoutMarkerWidgets()
{
    // With no widget markers the scene is not even rebuilt here.
    bool anyWidget = false;
    for (const MapMarker& m : std::as_const(m_markers))
        anyWidget = anyWidget || m.widget;
    if (!anyWidget)
        return;
    ensureScene();
    QSet<int> shown;
    for (const Item& item : std::as_const(m_items)) {
        if (item.kind != Hit::Kind::Marker)
            continue;
        const MapMarker& m = m_markers[item.marker];
        if (!m.widget)
            continue;
        // The item rectangle is rounded outward to whole pixels for the widget.
        m.widget->setGeometry(item.rect.toAlignedRect());
        m.widget->show();
        // Raised in item order, so later items stack above earlier ones as they do when painted.
        m.widget->raise();
        shown.insert(item.marker);
    }
    // Widgets of culled, clustered or spread-hidden markers are hidden.
    for (int i = 0; i < m_markers.size(); ++i) {
        if (m_markers[i].widget && !shown.contains(i))
            m_markers[i].widget->hide();
    }
    // Keeps the attribution above all marker widgets.
    m_attribution->raise();
}

MapView::Hit MapView::hitTest(const QPointF& point)
{
    ensureScene();
    // Backwards: the last-drawn, topmost item wins where items overlap.
    for (qsizetype i = m_items.size() - 1; i >= 0; --i) {
        const Item& item = m_items[i];
        if (!item.rect.contains(point))
            continue;
        Hit hit;
        hit.kind = item.kind;
        if (item.kind == Hit::Kind::Marker) {
            hit.marker = item.marker;
            hit.center = m_markers[item.marker].point;
        } else if (item.kind == Hit::Kind::Cluster) {
            const MarkerCluster& c = m_sceneClusters[item.cluster];
            hit.members = c.members;
            hit.center = c.center;
            hit.bounds = c.bounds;
        } else if (m_spread) {
            hit.members = m_spread->members;
            hit.center = m_spread->center;
        }
        return hit;
    }
    return {};
}

void MapView::tapAt(const QPointF& point)
{
    // While the camera flies to a tapped cluster, further taps would fight over it.
    if (m_clusterAnimation && m_animation)
        return;
    const Hit hit = hitTest(point);
    switch (hit.kind) {
    case Hit::Kind::Marker:
        emit markerTapped(m_markers[hit.marker].key);
        break;
    case Hit::Kind::Cluster:
        onClusterTap(hit);
        break;
    case Hit::Kind::SpreadCenter:
        m_spread.reset();
        m_sceneDirty = true;
        layoutMarkerWidgets();
        update();
        break;
    case Hit::Kind::None:
        // A tap on empty map collapses any spread and still reports the coordinate.
        if (m_spread) {
            m_spread.reset();
            m_sceneDirty = true;
            layoutMarkerWidgets();
            update();
        }
        emit mapTapped(m_camera.toLatLng(point));
        break;
    }
}

void MapView::onClusterTap(const Hit& hit)
{
    QStringList keys;
    for (int m : hit.members)
        keys.append(m_markers[m].key);
    emit clusterTapped(keys);

    // The tap option is infinite by default, so the camera's maximum zoom usually decides.
    const double maxZoom = std::min(m_clusterTap.maxZoom, m_camera.maxZoom());
    const CameraTarget fit = m_camera.fit(hit.bounds, m_clusterTap.padding, maxZoom);
    // All members at one coordinate give degenerate bounds that no zoom can separate.
    const bool onePoint = hit.bounds.south == hit.bounds.north && hit.bounds.west == hit.bounds.east;
    m_spread.reset();
    // The 1e-9 tolerance treats a fit that lands on the zoom cap as unable to separate.
    if (onePoint || fit.zoom >= maxZoom - 1e-9) {
        // The fit cannot separate them: fly to the cluster at the deepest zoom and spread them out.
        const QList<int> members = hit.members;
        const LatLng center = hit.center;
        startAnimation({center, maxZoom}, m_clusterTap.durationMs, QEasingCurve::InOutCubic, [this, members, center] {
            // Recorded with the level reached after the flight, so applyCamera keeps the spread
            // until the zoom leaves that level.
            m_spread = Spread{members, center, MarkerClusterer::levelFor(m_camera.zoom())};
            m_sceneDirty = true;
            layoutMarkerWidgets();
            update();
        });
    } else {
        startAnimation(fit, m_clusterTap.durationMs, QEasingCurve::InOutCubic);
    }
    // With a duration of 0 the flight has already finished, m_animation is empty and taps are not
    // blocked.
    m_clusterAnimation = m_animation.has_value();
}

// ---- location ----

void MapView::setLocation(std::optional<LocationPosition> position)
{
    m_location.setPosition(position);
    update();
}

void MapView::setLocationStyle(const LocationMarkerStyle& style)
{
    m_location.setStyle(style);
    update();
}

void MapView::alignLocation(double zoom, int durationMs)
{
    const auto p = m_location.position();
    if (!p)
        return;
    // The given zoom is clamped to the camera limits by startAnimation.
    startAnimation({{p->latitude, p->longitude}, zoom}, durationMs, QEasingCurve::InOutCubic);
}

// ---- painting and input ----

void MapView::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    // Required by WA_OpaquePaintEvent: every pixel is painted before tiles and markers.
    p.fillRect(rect(), palette().color(QPalette::Window));
    if (m_tiles) {
        const TileLayer& layer = m_tiles->layer();
        const int z = TilePainter::tileZoom(m_camera.zoom(), layer.minZoom, layer.maxNativeZoom);
        TileSource* source = m_tiles.get();
        // The plan is built from tiles already held by the source.
        TilePainter::paint(p, TilePainter::plan(m_camera, z, [source](const TileId& t) { return source->cached(t); }));
    }
    ensureScene();
    // Spread lines are drawn before the items, so the markers cover their ends.
    if (m_spread) {
        p.save();
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(QColor(0x22, 0x22, 0x22, 0x80), 1.5));
        const QPointF center = m_camera.toScreen(m_spread->center);
        const int count = int(m_spread->members.size());
        const QList<QPointF> spots = SpiderfyLayout::positions(count, center, m_clusterTap.spiderfyCircleRadius);
        for (const QPointF& s : spots)
            p.drawLine(center, s);
        p.restore();
    }
    for (const Item& item : std::as_const(m_items)) {
        switch (item.kind) {
        case Hit::Kind::Marker: {
            const MapMarker& m = m_markers[item.marker];
            // A marker with a widget is shown by the widget; a marker with neither painter nor
            // widget draws nothing.
            if (m.paint && !m.widget)
                m.paint(p, item.rect);
            break;
        }
        case Hit::Kind::Cluster:
            paintClusterBubble(p, item.rect, m_sceneClusters[item.cluster].count());
            break;
        case Hit::Kind::SpreadCenter:
            p.save();
            // The spread centre is a half-transparent bubble with the number of spread markers.
            p.setOpacity(0.5);
            paintClusterBubble(p, item.rect, int(m_spread->members.size()));
            p.restore();
            break;
        case Hit::Kind::None:
            break;
        }
    }
    // The location marker is drawn last, above all markers.
    m_location.paint(p, m_camera, palette().color(QPalette::Highlight));
}

void MapView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The device pixel ratio can differ after a resize, e.g. on another screen.
    if (m_tiles)
        m_tiles->setHighDensity(devicePixelRatioF() > 1.0);
    m_attribution->place(size());
    // Visibility of the attribution is only rechecked on resize.
    m_attribution->setVisible(!m_attribution->options().sources.isEmpty());
    // The first resize gives the camera its size, which enables tile requests.
    applyCamera(m_camera.withSize(QSizeF(size())));
}

void MapView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    m_pressed = true;
    m_dragging = false;
    m_pressPos = event->position();
    m_lastDragPos = m_pressPos;
}

void MapView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const QPointF pos = event->position();
    // A drag begins only after the pointer moves more than kTapSlop pixels from the press; it
    // stops any animation.
    if (!m_dragging && QLineF(pos, m_pressPos).length() > kTapSlop) {
        m_dragging = true;
        stopAnimation();
    }
    if (m_dragging) {
        // The first drag step pans from the press point, so the map catches up with the slop
        // already moved.
        applyCamera(m_camera.pannedBy(pos - m_lastDragPos));
        m_lastDragPos = pos;
    }
}

void MapView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed)
        return;
    m_pressed = false;
    // A release without a drag is a tap.
    if (!m_dragging)
        tapAt(event->position());
    m_dragging = false;
}

void MapView::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Ignored while the camera flies to a tapped cluster, like taps.
    if (m_clusterAnimation && m_animation)
        return;
    // Zooms to the next whole level: 7 goes to 8, 7.4 goes to 8.
    startAnimation(m_camera.zoomedAroundTarget(event->position(), std::floor(m_camera.zoom() + 1e-9) + 1),
                   kZoomAnimationMs, QEasingCurve::OutCubic);
}

void MapView::wheelEvent(QWheelEvent* event)
{
    // E.g. a delta of -240 is -2 notches, zooming out one level.
    const double notches = event->angleDelta().y() / 120.0;
    if (notches == 0)
        return;
    stopAnimation();
    applyCamera(m_camera.zoomedAround(event->position(), m_camera.zoom() + notches * kWheelZoomPerNotch));
    event->accept();
}

void MapView::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
        // The same sign as a drag to the right, bringing the western part into view.
        applyCamera(m_camera.pannedBy({kKeyPanPixels, 0}));
        break;
    case Qt::Key_Right:
        applyCamera(m_camera.pannedBy({-kKeyPanPixels, 0}));
        break;
    case Qt::Key_Up:
        applyCamera(m_camera.pannedBy({0, kKeyPanPixels}));
        break;
    case Qt::Key_Down:
        applyCamera(m_camera.pannedBy({0, -kKeyPanPixels}));
        break;
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        // Next whole level up: 7 → 8, 7.4 → 8.
        startAnimation({m_camera.center(), std::floor(m_camera.zoom() + 1e-9) + 1}, kZoomAnimationMs,
                       QEasingCurve::OutCubic);
        break;
    case Qt::Key_Minus:
        // Previous whole level down: 7 → 6, 7.4 → 7.
        startAnimation({m_camera.center(), std::ceil(m_camera.zoom() - 1e-9) - 1}, kZoomAnimationMs,
                       QEasingCurve::OutCubic);
        break;
    default:
        // Other keys go to QWidget and are not accepted here.
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

}  // namespace talvine::map
