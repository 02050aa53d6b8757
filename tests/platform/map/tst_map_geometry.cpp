// Tile maths, camera moves and fits, tile URLs and the parent-tile fallback.
#include "map/map_camera.h"
#include "map/tile_layer.h"
#include "map/tile_painter.h"
#include "map/web_mercator.h"

#include <QPainter>
#include <QtTest>
#include <cmath>

using namespace talvine::map;

// Registered so these types can serve as test data columns; TileId is fetched in tileUrls.
Q_DECLARE_METATYPE(talvine::map::LatLng)
Q_DECLARE_METATYPE(talvine::map::TileId)

class TestMapGeometry : public QObject {
    Q_OBJECT

private slots:
    // Each place is tried at zooms from 0 to 20, including a fractional one. The row name ends
    // with the zoom, for example tirana z7.5.
    void projectionRoundTrips_data()
    {
        QTest::addColumn<double>("lat");
        QTest::addColumn<double>("lng");
        QTest::addColumn<double>("zoom");
        for (double zoom : {0.0, 3.0, 7.5, 13.0, 20.0}) {
            const QByteArray z = QByteArray::number(zoom);
            QTest::newRow("tirana z" + z) << 41.3275 << 19.8187 << zoom;
            QTest::newRow("san francisco z" + z) << 37.7749 << -122.4194 << zoom;
            QTest::newRow("origin z" + z) << 0.0 << 0.0 << zoom;
            // A longitude of 179.99 stays just inside the date line, which tests the right edge of
            // the world.
            QTest::newRow("far south-east z" + z) << -84.9 << 179.99 << zoom;
        }
    }

    void projectionRoundTrips()
    {
        QFETCH(double, lat);
        QFETCH(double, lng);
        QFETCH(double, zoom);
        const QPointF px = WebMercator::project({lat, lng}, zoom);
        const LatLng back = WebMercator::unproject(px, zoom);
        QVERIFY(std::abs(back.latitude - lat) < 1e-9);
        QVERIFY(std::abs(back.longitude - lng) < 1e-9);
        // x must lie within [0, worldSize], so even a point far east does not wrap past the right
        // edge.
        QVERIFY(px.x() >= 0 && px.x() <= WebMercator::worldSize(zoom));
    }

    void knownValues()
    {
        // At zoom 0 the centre of the 256 px world is at 128/128, where the equator and the prime
        // meridian meet.
        QCOMPARE(WebMercator::project({0, 0}, 0), QPointF(128, 128));
        // At zoom 1, longitude -180 is the world's left edge.
        QCOMPARE(WebMercator::project({0, -180}, 1).x(), 0.0);
        // Latitudes beyond the square world are clamped onto its edge.
        QVERIFY(std::abs(WebMercator::project({89.9, 0}, 0).y()) < 1e-9);
        // London at zoom 10 is tile 511/340 (the standard OpenStreetMap numbering).
        QCOMPARE(WebMercator::tileAt({51.5074, -0.1278}, 10), (TileId{10, 511, 340}));
        // metersPerPixel takes latitude and then zoom. At latitude 60 the cosine halves the
        // equator value, and zoom 1 halves it again, giving a quarter in all.
        QVERIFY(std::abs(WebMercator::metersPerPixel(0, 0) - 156543.034) < 0.01);
        QVERIFY(std::abs(WebMercator::metersPerPixel(60, 1) - 156543.034 / 4) < 0.01);
        // Tile 1/0/0 is the north-west quarter: it runs from the top latitude limit down to the
        // equator, and from -180 east to the prime meridian.
        const LatLngBounds b = WebMercator::tileBounds({1, 0, 0});
        QVERIFY(std::abs(b.north - WebMercator::kMaxLatitude) < 1e-9);
        QVERIFY(std::abs(b.south) < 1e-9);
        QCOMPARE(b.west, -180.0);
        QVERIFY(std::abs(b.east) < 1e-9);
    }

    void tileAtAndBoundsAgree_data()
    {
        QTest::addColumn<int>("zoom");
        for (int z : {0, 5, 12, 18})
            QTest::newRow(QByteArray::number(z)) << z;
    }

    void tileAtAndBoundsAgree()
    {
        QFETCH(int, zoom);
        const LatLng p{42.6629, 21.1655};
        const TileId t = WebMercator::tileAt(p, zoom);
        // The bounds of the tile found for a point must contain that point, at each zoom in the
        // rows.
        QVERIFY(WebMercator::tileBounds(t).contains(p));
        QCOMPARE(t.z, zoom);
    }

    void zoomAroundKeepsTheAnchor()
    {
        // The view is 800 x 600 at zoom 7. The anchor is off centre, so a zoom about the centre
        // would move the place under it.
        const MapCamera cam({41.3275, 19.8187}, 7, QSizeF(800, 600));
        const QPointF anchor(620, 120);
        const LatLng under = cam.toLatLng(anchor);
        // Zooming out to 3 and zooming in, including to fractional targets, must keep the same
        // place under the anchor to within 1e-6 px.
        for (double z : {3.0, 7.5, 12.25, 18.0}) {
            const MapCamera zoomed = cam.zoomedAround(anchor, z);
            QCOMPARE(zoomed.zoom(), z);
            const QPointF now = zoomed.toScreen(under);
            QVERIFY2(QLineF(now, anchor).length() < 1e-6, qPrintable(QString::number(z)));
        }
        // Limits hold.
        QCOMPARE(cam.zoomedAround(anchor, 40).zoom(), 20.0);
        QCOMPARE(cam.zoomedAround(anchor, -3).zoom(), 0.0);
    }

    void panMovesContentWithTheDrag()
    {
        const MapCamera cam({10, 10}, 6, QSizeF(400, 400));
        const LatLng p{11, 12};
        const QPointF before = cam.toScreen(p);
        // A drag of 30 px right and 20 px up must move every point's screen position by that same
        // vector.
        const MapCamera moved = cam.pannedBy({30, -20});
        QVERIFY(QLineF(moved.toScreen(p), before + QPointF(30, -20)).length() < 1e-6);
    }

    void fitBoundsWithPadding_data()
    {
        QTest::addColumn<double>("south");
        QTest::addColumn<double>("west");
        QTest::addColumn<double>("north");
        QTest::addColumn<double>("east");
        QTest::addColumn<QMarginsF>("padding");
        QTest::addColumn<double>("maxZoom");
        const QMarginsF none(0, 0, 0, 0);
        // The margins are given as left, top, right, bottom, so the free room in 800 x 600 is 696
        // x 340, starting at (52, 112).
        const QMarginsF app(52, 112, 52, 148);
        QTest::newRow("wide, no padding") << 41.0 << 19.0 << 42.0 << 22.0 << none << 20.0;
        QTest::newRow("wide, padded") << 41.0 << 19.0 << 42.0 << 22.0 << app << 20.0;
        QTest::newRow("tall, padded") << 40.0 << 20.0 << 44.0 << 20.5 << app << 20.0;
        // Margins of differing sizes leave the room off centre, at (10, 200) with a size of 700 x
        // 400.
        QTest::newRow("uneven padding") << 48.0 << 11.0 << 48.3 << 11.8 << QMarginsF(10, 200, 90, 0) << 20.0;
        // A tiny box would need a zoom beyond 16, so the result is capped at the row's maxZoom.
        QTest::newRow("capped by max zoom") << 42.0 << 21.0 << 42.0001 << 21.0001 << app << 16.0;
    }

    void fitBoundsWithPadding()
    {
        QFETCH(double, south);
        QFETCH(double, west);
        QFETCH(double, north);
        QFETCH(double, east);
        QFETCH(QMarginsF, padding);
        QFETCH(double, maxZoom);
        const QSizeF size(800, 600);
        const MapCamera cam({0, 0}, 3, size);
        LatLngBounds bounds;
        bounds.extend({south, west});
        bounds.extend({north, east});
        const CameraTarget t = cam.fit(bounds, padding, maxZoom);
        const MapCamera fitted = cam.withTarget(t);
        // With the fitted camera, nw projects to the box's top-left corner on screen and se to its
        // bottom-right.
        const QPointF nw = fitted.toScreen({north, west});
        const QPointF se = fitted.toScreen({south, east});
        // room is the view less the padding, and the box must fit inside it.
        const QRectF room(padding.left(), padding.top(), size.width() - padding.left() - padding.right(),
                          size.height() - padding.top() - padding.bottom());
        const double eps = 1e-6;
        // Below the cap the fit must be tight. At the cap the box may be smaller than the room, so
        // only the zoom is checked.
        if (t.zoom < maxZoom) {
            // Inside the room, touching it on the tighter axis.
            QVERIFY(nw.x() >= room.left() - eps && nw.y() >= room.top() - eps);
            QVERIFY(se.x() <= room.right() + eps && se.y() <= room.bottom() + eps);
            // touchX means the box spans the room's full width to within 1e-4 px, and touchY its
            // full height; at least one of them must hold.
            const bool touchX = std::abs(nw.x() - room.left()) < 1e-4 && std::abs(se.x() - room.right()) < 1e-4;
            const bool touchY = std::abs(nw.y() - room.top()) < 1e-4 && std::abs(se.y() - room.bottom()) < 1e-4;
            QVERIFY(touchX || touchY);
        } else {
            QCOMPARE(t.zoom, maxZoom);
        }
        // Always centred in the padded room.
        const QPointF mid = (nw + se) / 2;
        QVERIFY(QLineF(mid, room.center()).length() < 1e-4);
    }

    void fitOfOnePointGoesToMaxZoom()
    {
        const MapCamera cam({0, 0}, 3, QSizeF(800, 600));
        // fromPoints with a single point gives a box of zero size, so any zoom fits it and the cap
        // of 20 is taken.
        const CameraTarget t = cam.fit(LatLngBounds::fromPoints({{42.66, 21.16}}), QMarginsF(52, 112, 52, 148), 20);
        QCOMPARE(t.zoom, 20.0);
        // The point sits in the middle of the padded room, below the screen centre here.
        const QPointF at = cam.withTarget(t).toScreen({42.66, 21.16});
        // x is 400 because the side margins match; y is 112 + 340 / 2 = 282.
        QVERIFY(QLineF(at, QPointF(400, 112 + (600 - 112 - 148) / 2.0)).length() < 1e-4);
    }

    void visibleTilesCoverTheViewport()
    {
        const MapCamera cam({41.3275, 19.8187}, 7, QSizeF(1280, 800));
        // The tile zoom passed in equals the camera zoom, so the tiles are drawn at their native
        // scale.
        const QList<TileId> tiles = cam.visibleTiles(7);
        // 1280 / 256 = 5 columns (6 when not aligned) by 800 / 256 (4 rows when not aligned).
        QVERIFY(tiles.size() >= 20 && tiles.size() <= 30);
        // The union of the tiles' screen rectangles must cover the whole viewport with no gap.
        QRectF covered;
        for (const TileId& t : tiles)
            covered |= TilePainter::screenRect(cam, t);
        QVERIFY(covered.contains(QRectF(0, 0, 1280, 800)));
        // Nearest the centre first.
        QVERIFY(TilePainter::screenRect(cam, tiles.first()).contains(QPointF(640, 400)));
        // The whole world at zoom 0 in a large window is one tile, never repeated.
        QCOMPARE(MapCamera({0, 0}, 0, QSizeF(2000, 2000)).visibleTiles(0).size(), 1);
    }

    void tileUrls_data()
    {
        QTest::addColumn<QString>("urlTemplate");
        QTest::addColumn<TileId>("tile");
        QTest::addColumn<bool>("highDensity");
        QTest::addColumn<QString>("expected");
        // {s} takes a subdomain and {z}/{x}/{y} the tile. {r} becomes @2x for high density and
        // nothing otherwise.
        const QString tpl = QStringLiteral("https://{s}.tiles.example/light_all/{z}/{x}/{y}{r}.png");
        // The expected letters fit (x + y) modulo the four subdomains on the wrapped column: 1 + 2
        // gives d, 4 + 0 gives a, and 3 + 1 gives a.
        QTest::newRow("plain") << tpl << TileId{3, 1, 2} << false
                               << QStringLiteral("https://d.tiles.example/light_all/3/1/2.png");
        QTest::newRow("high density") << tpl << TileId{3, 1, 2} << true
                                      << QStringLiteral("https://d.tiles.example/light_all/3/1/2@2x.png");
        QTest::newRow("subdomain a") << tpl << TileId{5, 4, 0} << false
                                     << QStringLiteral("https://a.tiles.example/light_all/5/4/0.png");
        // At zoom 2 there are four columns, so column -1 wraps to 3 in the URL.
        QTest::newRow("column wrapped") << tpl << TileId{2, -1, 1} << false
                                        << QStringLiteral("https://a.tiles.example/light_all/2/3/1.png");
    }

    void tileUrls()
    {
        QFETCH(QString, urlTemplate);
        QFETCH(TileId, tile);
        QFETCH(bool, highDensity);
        QFETCH(QString, expected);
        TileLayer layer;
        layer.urlTemplate = urlTemplate;
        // Four subdomains, a to d, fill the {s} placeholder.
        layer.subdomains = {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")};
        QCOMPARE(layer.tileUrl(tile, highDensity).toString(), expected);
    }

    void tileZoomRoundsWithinTheLayer()
    {
        // tileZoom rounds the camera zoom to the nearest level and clamps it to the layer's range,
        // given as minimum and then maximum. So 20 falls to 19, and 1 rises to 3.
        QCOMPARE(TilePainter::tileZoom(7.4, 0, 19), 7);
        QCOMPARE(TilePainter::tileZoom(7.6, 0, 19), 8);
        QCOMPARE(TilePainter::tileZoom(20, 0, 19), 19);
        QCOMPARE(TilePainter::tileZoom(1, 3, 19), 3);
    }

    void parentTileStandsInWhileATileLoads()
    {
        const MapCamera cam({41.3275, 19.8187}, 7, QSizeF(512, 512));
        const QList<TileId> visible = cam.visibleTiles(7);
        // visible.first() is the visible tile nearest the centre. wrapped() gives the id that the
        // availability callbacks below compare against.
        const TileId wanted = visible.first();
        const TileId loaded = wanted.wrapped();
        QImage parent(256, 256, QImage::Format_RGB32);
        parent.fill(Qt::red);
        QImage grand(256, 256, QImage::Format_RGB32);
        grand.fill(Qt::blue);
        QImage own(256, 256, QImage::Format_RGB32);
        own.fill(Qt::green);

        // Only the parent is there: its quarter is drawn over the wanted tile's place.
        auto onlyParent = [&](const TileId& t) -> std::optional<QImage> {
            if (t == loaded.parent())
                return parent;
            return std::nullopt;
        };
        // Only visible tiles under the loaded parent can find an image here, which bounds the
        // number of pieces.
        QList<TilePainter::Piece> pieces = TilePainter::plan(cam, 7, onlyParent);
        QVERIFY(pieces.size() >= 1 && pieces.size() <= 4);  // the parent's four children at most
        // Returns the piece planned for the wanted tile, or a default Piece if there is none.
        const auto find = [&](const QList<TilePainter::Piece>& list) {
            for (const auto& p : list)
                if (p.wanted == wanted)
                    return p;
            return TilePainter::Piece{};
        };
        TilePainter::Piece piece = find(pieces);
        QCOMPARE(piece.drawn, loaded.parent());
        // The low bit of x and y picks the quarter. For x = 5 and y = 2, the source is (128, 0,
        // 128, 128) in the parent's 256 px image.
        QCOMPARE(piece.source, QRectF((loaded.x & 1) * 128, (loaded.y & 1) * 128, 128, 128));
        QCOMPARE(piece.target, TilePainter::screenRect(cam, wanted));

        // Two levels up: a sixteenth of the grandparent.
        auto onlyGrand = [&](const TileId& t) -> std::optional<QImage> {
            if (t == loaded.parent().parent())
                return grand;
            return std::nullopt;
        };
        piece = find(TilePainter::plan(cam, 7, onlyGrand));
        QCOMPARE(piece.drawn, loaded.parent().parent());
        // Two levels up, the low two bits pick one of sixteen 64 px squares; for example, x = 6
        // gives a left edge at 128.
        QCOMPARE(piece.source, QRectF((loaded.x & 3) * 64, (loaded.y & 3) * 64, 64, 64));

        // The tile itself wins over any parent once it is loaded.
        auto both = [&](const TileId& t) -> std::optional<QImage> {
            if (t == loaded)
                return own;
            if (t == loaded.parent())
                return parent;
            return std::nullopt;
        };
        piece = find(TilePainter::plan(cam, 7, both));
        QCOMPARE(piece.drawn, loaded);
        // A loaded tile is drawn whole, from its full 256 x 256 source.
        QCOMPARE(piece.source, QRectF(0, 0, 256, 256));

        // Nothing loaded anywhere: nothing drawn.
        QVERIFY(TilePainter::plan(cam, 7, [](const TileId&) { return std::optional<QImage>(); }).isEmpty());

        // Painted, the wanted tile's area shows the parent's colour.
        QImage canvas(512, 512, QImage::Format_RGB32);
        canvas.fill(Qt::black);
        QPainter painter(&canvas);
        TilePainter::paint(painter, TilePainter::plan(cam, 7, onlyParent));
        painter.end();
        // The wanted tile may reach past the canvas, so its rectangle is clipped to the canvas
        // before the centre is sampled.
        const QPointF c = TilePainter::screenRect(cam, wanted).intersected(QRectF(0, 0, 512, 512)).center();
        QCOMPARE(canvas.pixelColor(c.toPoint()), QColor(Qt::red));
    }
};

QTEST_MAIN(TestMapGeometry)
#include "tst_map_geometry.moc"
