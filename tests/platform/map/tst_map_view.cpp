// The map widget driven offscreen with a hand-moved animation clock.
#include "clock/manual_clock.h"
#include "map/map_view.h"
#include "map/spiderfy_layout.h"
#include "map/tile_source.h"
#include "map/web_mercator.h"

#include <QPainter>
#include <QSignalSpy>
#include <QtTest>

using namespace talvine::map;
using talvine::ManualClock;

namespace {

// Returns the place lying dx, dy screen pixels away from base when the map is at the given zoom.
// At another zoom, the same two places lie 2 to the power of the zoom difference times farther
// apart or closer.
LatLng offset(const LatLng& base, double dx, double dy, double zoom)
{
    return WebMercator::unproject(WebMercator::project(base, zoom) + QPointF(dx, dy), zoom);
}

// Builds a 20 x 30 magenta marker anchored at its bottom centre. It covers from 10 px left to 10
// px right of its point, and up to 30 px above it.
MapMarker marker(const QString& key, LatLng point)
{
    MapMarker m;
    m.key = key;
    m.point = point;
    m.size = QSizeF(20, 30);
    m.anchor = QPointF(0.5, 1.0);
    m.paint = [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::magenta); };
    return m;
}

// Sends a raw mouse event. A move reports no changed button, while a press or release reports the
// left button; buttons is the state held after the event.
void send(QWidget* w, QEvent::Type type, const QPointF& pos, Qt::MouseButtons buttons)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos), type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                  Qt::NoModifier);
    QApplication::sendEvent(w, &e);
}

}  // namespace

// Drives a shown MapView through its public calls and synthetic input. A ManualClock is advanced
// by hand to step its animations.
class TestMapView : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<MapView> m_view;
    const LatLng m_base{42.6629, 21.1655};

    // Each test gets a new clock and an 800 x 600 view centred on m_base at zoom 10, so m_base
    // starts at (400, 300) on screen.
    void makeView()
    {
        m_clock = std::make_unique<ManualClock>();
        m_view = std::make_unique<MapView>();
        m_view->resize(800, 600);
        m_view->setCamera(m_base, 10);
        m_view->show();
    }

private slots:
    void init() { makeView(); }
    void cleanup()
    {
        // The view is destroyed before the clock, the reverse of the order they were created in.
        m_view.reset();
        m_clock.reset();
    }

    void markersAreHitWhereTheyAreDrawn()
    {
        // b overlaps a and is drawn later, so it is on top.
        m_view->setMarkers(
            {marker("a", m_base), marker("b", offset(m_base, 10, 0, 10)), marker("c", offset(m_base, 200, 0, 10))});
        const QPointF at = m_view->camera().toScreen(m_base);
        // Anchored at the bottom centre: the marker stands above its point.
        QCOMPARE(m_view->hitTest(at + QPointF(-8, -25)).kind, MapView::Hit::Kind::Marker);
        QCOMPARE(m_view->markers()[m_view->hitTest(at + QPointF(-8, -25)).marker].key, QStringLiteral("a"));
        QCOMPARE(m_view->markers()[m_view->hitTest(at + QPointF(5, -10)).marker].key, QStringLiteral("b"));
        // A point 5 px below m_base is outside every marker, since markers stand above their
        // points.
        QCOMPARE(m_view->hitTest(at + QPointF(0, 5)).kind, MapView::Hit::Kind::None);

        QSignalSpy tapped(m_view.get(), &MapView::markerTapped);
        QSignalSpy mapTapped(m_view.get(), &MapView::mapTapped);
        // c is 200 px right of a, so a click 15 px above its point reaches only c.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {},
                          (m_view->camera().toScreen(offset(m_base, 200, 0, 10)) + QPointF(0, -15)).toPoint());
        QCOMPARE(tapped.count(), 1);
        QCOMPARE(tapped.first().first().toString(), QStringLiteral("c"));
        // (700, 550) is far from every marker, so the click counts as a map tap and not a marker
        // tap.
        QTest::mouseClick(m_view.get(), Qt::LeftButton, {}, QPoint(700, 550));
        QCOMPARE(mapTapped.count(), 1);
        QCOMPARE(tapped.count(), 1);
    }

    void widgetMarkersAreMovedAndHiddenWithTheirCluster()
    {
        auto* pinA = new QWidget;
        auto* pinB = new QWidget;
        MapMarker a = marker("a", m_base);
        a.widget = pinA;
        MapMarker b = marker("b", offset(m_base, 2, 0, 10));
        b.widget = pinB;
        m_view->setMarkers({a, b});
        // Setting a marker with a widget makes the view that widget's parent.
        QCOMPARE(pinA->parentWidget(), m_view.get());
        const QPointF at = m_view->camera().toScreen(m_base);
        QVERIFY(pinA->isVisible());
        // The widget is placed like a painted marker: at the point less half the width and the
        // full height, that is, (10, 30).
        QCOMPARE(pinA->geometry(), QRectF(at - QPointF(10, 30), QSizeF(20, 30)).toAlignedRect());
        // Clustered, the two pins give way to the bubble.
        m_view->setClustering(true, {13, 40});
        QVERIFY(!pinA->isVisible());
        QVERIFY(!pinB->isVisible());
        // Zoomed past the clustering zoom they are back, following the camera.
        m_view->setCamera(m_base, 14);
        QVERIFY(pinA->isVisible() && pinB->isVisible());
        QVERIFY(std::abs(pinA->geometry().center().x() - 400) <= 1);
        // At zoom 14, four levels above the zoom 10 used by offset, the 2 px gap grows sixteen
        // times to 32 px. So pinB sits at x 432, beside pinA at 400.
        QVERIFY(std::abs(pinB->geometry().center().x() - 432) <= 1);
    }

    void clusterTapFitsItsMarkersAndIgnoresTapsMeanwhile()
    {
        QList<MapMarker> markers{marker("a", m_base), marker("b", offset(m_base, 30, 10, 10)),
                                 marker("far", offset(m_base, 300, 0, 10))};
        m_view->setMarkers(markers);
        m_view->setClustering(true, {13, 40});
        ClusterTapOptions tap;
        tap.durationMs = 500;
        m_view->setClusterTapOptions(tap);
        // The cluster is hit at the midpoint of a and b, offset (15, 5).
        const QPointF center = m_view->camera().toScreen(offset(m_base, 15, 5, 10));
        const MapView::Hit hit = m_view->hitTest(center);
        QCOMPARE(hit.kind, MapView::Hit::Kind::Cluster);
        QCOMPARE(hit.members.size(), 2);
        // The expected end of the flight is a fit of the cluster bounds with the tap padding,
        // capped at zoom 20.
        const CameraTarget expected = m_view->camera().fit(hit.bounds, m_view->clusterTapOptions().padding, 20);

        QSignalSpy clusterTapped(m_view.get(), &MapView::clusterTapped);
        QSignalSpy markerTapped(m_view.get(), &MapView::markerTapped);
        m_view->tapAt(center);
        QCOMPARE(clusterTapped.count(), 1);
        QCOMPARE(clusterTapped.first().first().toStringList(), (QStringList{"a", "b"}));
        QVERIFY(m_view->isAnimating());
        // Half of the 500 ms duration has passed, so the zoom lies strictly between the start and
        // the target.
        m_clock->advance(250);
        QVERIFY(m_view->camera().zoom() > 10 && m_view->camera().zoom() < expected.zoom);
        // Taps while the camera flies are ignored, whatever they hit.
        m_view->tapAt(m_view->camera().toScreen(markers[2].point) + QPointF(0, -15));
        m_view->tapAt(QPointF(400, 300));
        QCOMPARE(markerTapped.count(), 0);
        QCOMPARE(clusterTapped.count(), 1);
        m_clock->advance(250);
        // After the full 500 ms, the animation has ended exactly on the fitted target.
        QVERIFY(!m_view->isAnimating());
        QVERIFY(std::abs(m_view->camera().zoom() - expected.zoom) < 1e-9);
        QVERIFY(std::abs(m_view->camera().center().latitude - expected.center.latitude) < 1e-9);
        QVERIFY(std::abs(m_view->camera().center().longitude - expected.center.longitude) < 1e-9);
        // The fit separated a and b, so no markers are spread.
        QVERIFY(m_view->spreadMarkers().isEmpty());
        // Zoomed past the clustering zoom, the two markers stand alone and are tappable.
        m_view->tapAt(m_view->camera().toScreen(markers[0].point) + QPointF(0, -15));
        QCOMPARE(markerTapped.count(), 1);
    }

    void inseparableClusterSpreadsOutAndGathers_data()
    {
        QTest::addColumn<int>("count");
        QTest::newRow("circle") << 3;
        QTest::newRow("spiral") << 10;
    }

    void inseparableClusterSpreadsOutAndGathers()
    {
        QFETCH(int, count);
        QList<MapMarker> markers;
        // All the markers share one point, so no zoom separates them.
        for (int i = 0; i < count; ++i)
            markers.append(marker(QStringLiteral("m%1").arg(i), m_base));
        m_view->setMarkers(markers);
        m_view->setClustering(true, {13, 40});
        const QPointF at = m_view->camera().toScreen(m_base);
        QCOMPARE(m_view->hitTest(at).kind, MapView::Hit::Kind::Cluster);
        m_view->tapAt(at);
        // The flight ends at zoom 20, and the markers are then spread around the centre.
        m_clock->advance(500);
        QCOMPARE(m_view->camera().zoom(), 20.0);
        QCOMPARE(m_view->spreadMarkers().size(), count);
        const QPointF c = m_view->camera().toScreen(m_base);
        // m_base ends at the view centre, the point the spread layout is computed around.
        QVERIFY(QLineF(c, QPointF(400, 300)).length() < 1e-6);
        // Each marker stands at its spread position (anchored there), tappable by its key.
        const QList<QPointF> spots = SpiderfyLayout::positions(count, c);
        QSignalSpy tapped(m_view.get(), &MapView::markerTapped);
        for (int i = 0; i < count; ++i) {
            // 3 px above each spot is inside that marker's rectangle, which stands above its spot.
            const MapView::Hit h = m_view->hitTest(spots[i] + QPointF(0, -3));
            QCOMPARE(h.kind, MapView::Hit::Kind::Marker);
        }
        m_view->tapAt(spots[count - 1] + QPointF(0, -3));
        QCOMPARE(tapped.count(), 1);
        // The bubble stays at the centre; tapping it gathers the markers back.
        QCOMPARE(m_view->hitTest(c + QPointF(0, 20)).kind, MapView::Hit::Kind::SpreadCenter);
        m_view->tapAt(c + QPointF(0, 20));
        QVERIFY(m_view->spreadMarkers().isEmpty());
    }

    void restyledMarkersKeepTheSpreadCluster_data()
    {
        QTest::addColumn<bool>("moveOne");
        QTest::newRow("the same markers, one selected") << false;
        QTest::newRow("a marker moved: a new set") << true;
    }

    void restyledMarkersKeepTheSpreadCluster()
    {
        QFETCH(bool, moveOne);
        QList<MapMarker> markers;
        for (int i = 0; i < 3; ++i)
            markers.append(marker(QStringLiteral("m%1").arg(i), m_base));
        m_view->setMarkers(markers);
        m_view->setClustering(true, {13, 40});
        m_view->tapAt(m_view->camera().toScreen(m_base));
        m_clock->advance(500);
        QCOMPARE(m_view->spreadMarkers().size(), 3);
        const MapCamera camera = m_view->camera();
        // The spread spots are computed before the restyle so they can be checked after it.
        const QList<QPointF> spots = SpiderfyLayout::positions(3, camera.toScreen(m_base));

        // The selected pin: drawn green and larger.
        markers[1].paint = [](QPainter& p, const QRectF& r) { p.fillRect(r, Qt::green); };
        // At 26 x 38 with a bottom-centre anchor, the marker covers 13 px on each side and 38 px
        // up, against 10 px and 30 px before.
        markers[1].size = QSizeF(26, 38);
        if (moveOne)
            markers[2].point = offset(m_base, 1, 0, 10);
        m_view->restyleMarkers(markers);

        QCOMPARE(m_view->spreadMarkers().size(), moveOne ? 0 : 3);
        if (moveOne)
            return;
        // The camera stays where the spread left it.
        QCOMPARE(m_view->camera().zoom(), camera.zoom());
        const QImage image = m_view->grab().toImage();
        const auto colourAt = [&](const QPointF& p) { return image.pixelColor(p.toPoint()); };
        // (0, -19) is inside both sizes, while (12, -36) is only inside the new one, so green
        // there shows that the new size is drawn.
        QCOMPARE(colourAt(spots[1] + QPointF(0, -19)), QColor(Qt::green));
        QCOMPARE(colourAt(spots[1] + QPointF(12, -36)), QColor(Qt::green));  // outside the old 20 x 30
        QCOMPARE(colourAt(spots[0] + QPointF(0, -15)), QColor(Qt::magenta));
        QCOMPARE(colourAt(spots[2] + QPointF(0, -15)), QColor(Qt::magenta));
        // The new rectangle takes the taps.
        const MapView::Hit hit = m_view->hitTest(spots[1] + QPointF(12, -36));
        QCOMPARE(hit.kind, MapView::Hit::Kind::Marker);
        QCOMPARE(m_view->markers()[hit.marker].key, QStringLiteral("m1"));
    }

    void currentLocationNeverMovesTheMapButAlignsOnRequest()
    {
        const MapCamera before = m_view->camera();
        QSignalSpy moved(m_view.get(), &MapView::cameraChanged);
        // The location is placed 250 by 120 px off the centre, on screen but away from it.
        const LatLng here = offset(m_base, 250, 120, 10);
        m_view->setLocation(LocationPosition{here.latitude, here.longitude, 30});
        m_view->setLocation(LocationPosition{here.latitude + 0.001, here.longitude, 12});
        QCOMPARE(moved.count(), 0);
        QCOMPARE(m_view->camera().center(), before.center());

        m_view->alignLocation(14.5);
        QVERIFY(m_view->isAnimating());
        // The align animation is still running after 100 ms and is over after 200 ms.
        m_clock->advance(100);
        QVERIFY(m_view->isAnimating());
        m_clock->advance(100);
        QVERIFY(!m_view->isAnimating());
        QCOMPARE(m_view->camera().zoom(), 14.5);
        // The camera is centred on the newest location, not the first.
        QVERIFY(std::abs(m_view->camera().center().latitude - (here.latitude + 0.001)) < 1e-9);

        // Drawn: the white disc with the centre dot at the position, in the view's accent.
        const QImage shot = m_view->grab().toImage();
        // The location mark is now at the view centre, (400, 300). Its dot uses the palette's
        // Highlight colour, and 9 px out is the white disc.
        QCOMPARE(shot.pixelColor(400, 300), m_view->palette().color(QPalette::Highlight));
        QCOMPARE(shot.pixelColor(400 + 9, 300), QColor(Qt::white));

        m_view->setLocation(std::nullopt);
        m_view->alignLocation(10);
        // With no location set, alignLocation starts nothing.
        QVERIFY(!m_view->isAnimating());
    }

    void wheelZoomsAboutTheCursorAndDragPans()
    {
        const QPointF cursor(600, 150);
        const LatLng under = m_view->camera().toLatLng(cursor);
        // An angle delta of 240 eighths of a degree, two standard notches of 120, gives one zoom
        // level, from 10 to 11. It applies at once, with no clock advance.
        QWheelEvent wheel(cursor, m_view->mapToGlobal(cursor), QPoint(), QPoint(0, 240), Qt::NoButton, Qt::NoModifier,
                          Qt::NoScrollPhase, false);
        QApplication::sendEvent(m_view.get(), &wheel);
        QCOMPARE(m_view->camera().zoom(), 11.0);
        // The place under the cursor stays under it after the zoom.
        QVERIFY(QLineF(m_view->camera().toScreen(under), cursor).length() < 1e-6);

        const LatLng grabbed = m_view->camera().toLatLng({300, 300});
        QSignalSpy tapped(m_view.get(), &MapView::mapTapped);
        // The drag moves 60 by 40 px in two steps, and the grabbed place ends under the release
        // point.
        send(m_view.get(), QEvent::MouseButtonPress, {300, 300}, Qt::LeftButton);
        send(m_view.get(), QEvent::MouseMove, {320, 310}, Qt::LeftButton);
        send(m_view.get(), QEvent::MouseMove, {360, 340}, Qt::LeftButton);
        send(m_view.get(), QEvent::MouseButtonRelease, {360, 340}, Qt::NoButton);
        QVERIFY(QLineF(m_view->camera().toScreen(grabbed), QPointF(360, 340)).length() < 1e-6);
        QCOMPARE(tapped.count(), 0);  // a drag is no tap

        const QPointF before = m_view->camera().toScreen(m_base);
        // The right arrow pans by 80 px, so the content, m_base included, moves 80 px left.
        QTest::keyClick(m_view.get(), Qt::Key_Right);
        QVERIFY(QLineF(m_view->camera().toScreen(m_base), before - QPointF(80, 0)).length() < 1e-6);
        // Plus zooms in one level with an animation that is done within 300 ms.
        QTest::keyClick(m_view.get(), Qt::Key_Plus);
        m_clock->advance(300);
        QCOMPARE(m_view->camera().zoom(), 12.0);
    }

    void doubleClickZoomsInAboutThePoint()
    {
        const QPointF p(200, 200);
        const LatLng under = m_view->camera().toLatLng(p);
        // A double click animates a one-level zoom about the clicked point.
        QTest::mouseDClick(m_view.get(), Qt::LeftButton, {}, p.toPoint());
        m_clock->advance(300);
        QCOMPARE(m_view->camera().zoom(), 11.0);
        QVERIFY(QLineF(m_view->camera().toScreen(under), p).length() < 1e-6);
    }

    void paintsTilesAndTheParentWhileLoading()
    {
        TileLayer layer;
        layer.urlTemplate = QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png");
        m_view->setTileLayer(layer);
        m_view->setCamera(m_base, 10);
        QImage green(256, 256, QImage::Format_RGB32);
        green.fill(Qt::green);
        QImage red(256, 256, QImage::Format_RGB32);
        red.fill(Qt::red);
        // The tile under m_base and its parent are put straight into the view's tile source: the
        // tile green and its parent red.
        const TileId centre = WebMercator::tileAt(m_base, 10);
        m_view->tileSource()->insert(centre, green);
        m_view->tileSource()->insert(centre.parent(), red);
        // The centre pixel shows the loaded tile drawn over its parent.
        const QImage shot = m_view->grab().toImage();
        QCOMPARE(shot.pixelColor(400, 300), QColor(Qt::green));
        // Beside it, a sibling not loaded shows the parent's quarter.
        TileId sibling = centre;
        // Flipping the lowest bit of x gives the neighbour with the same x / 2, so both tiles
        // share one parent.
        sibling.x ^= 1;
        const QPointF inSibling = m_view->camera().toScreen(WebMercator::tileBounds(sibling).center());
        // The sibling's centre may fall outside the 800 x 600 view, so it is only checked when it
        // is on screen.
        if (QRectF(0, 0, 800, 600).contains(inSibling))
            QCOMPARE(shot.pixelColor(inSibling.toPoint()), QColor(Qt::red));
    }

    void attributionExpandsWithAFade()
    {
        AttributionOptions options;
        options.sources = {QStringLiteral("© OpenStreetMap contributors"), QStringLiteral("© CARTO")};
        m_view->attribution()->setOptions(options);
        m_view->resize(801, 600);
        AttributionControl* a = m_view->attribution();
        QVERIFY(a->isVisible());
        // After the resize, the control sits 6 px from the left edge with its bottom row at y 593.
        QCOMPARE(a->geometry().bottomLeft(), QPoint(6, 600 - 7));
        QCOMPARE(a->height(), 24);
        QTest::mouseClick(a, Qt::LeftButton, {}, QPoint(12, 12));
        QVERIFY(a->isExpanded());
        // Expanding starts at openness 0 and moves evenly: 0.5 at 100 ms and 1 at 200 ms.
        QCOMPARE(a->openness(), 0.0);
        m_clock->advance(100);
        QVERIFY(std::abs(a->openness() - 0.5) < 1e-9);
        m_clock->advance(100);
        QCOMPARE(a->openness(), 1.0);
        // Fully open, the control is wider than 100 px so it can show the sources.
        QVERIFY(a->width() > 100);
        // Collapsing runs back to 0 over the same 200 ms.
        a->setExpanded(false);
        m_clock->advance(200);
        QCOMPARE(a->openness(), 0.0);
    }
};

QTEST_MAIN(TestMapView)
#include "tst_map_view.moc"
