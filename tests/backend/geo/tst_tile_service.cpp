/*
 * Tests the raster tile handler: which style/zoom/x/y paths, with an optional @2x suffix, give a
 * PNG and which give 404; that styles differ in colour; that a tile holding a place has drawn
 * pixels where open sea has none; and that repeated requests return identical bytes with a cache
 * header. Images are decoded from the response body. background() finds each image's dominant
 * colour so tests can compare styles and count ink against it.
 */
#include "geo/tile_service.h"

#include <QImage>
#include <QTest>

using namespace talvine::backend;

namespace {

// Tile requests carry everything in the path; no query items are set.
ApiRequest tileRequest(const QString& path)
{
    ApiRequest request;
    request.method = "GET";
    request.path = path;
    return request;
}

// The most common colour of an image: its background.
QRgb background(const QImage& image)
{
    // Samples every fourth pixel in each direction, 4096 of the 65536 pixels of a 256 by 256 tile,
    // enough to find the dominant colour.
    QHash<QRgb, int> counts;
    for (int y = 0; y < image.height(); y += 4)
        for (int x = 0; x < image.width(); x += 4)
            ++counts[image.pixel(x, y)];
    QRgb best = 0;
    // Starting at -1 lets the first sampled colour win; with strict > a tie keeps whichever colour
    // the hash yields first, and an empty image returns 0.
    int bestCount = -1;
    for (auto it = counts.begin(); it != counts.end(); ++it) {
        if (it.value() > bestCount) {
            best = it.key();
            bestCount = it.value();
        }
    }
    return best;
}

}  // namespace

class TestTileService : public QObject {
    Q_OBJECT

private slots:
    void addresses_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<int>("scale");
        QTest::newRow("light") << "light_all/7/71/47.png" << true << 1;
        QTest::newRow("dark high density") << "dark_all/7/71/47@2x.png" << true << 2;
        QTest::newRow("voyager") << "rastertiles/voyager/0/0/0.png" << true << 1;
        // Zoom 3 has 2^3 = 8 tiles per axis, so 7 is the last valid index and x = 8 in the next
        // row is refused.
        QTest::newRow("last tile of the zoom") << "light_all/3/7/7.png" << true << 1;
        QTest::newRow("outside the zoom's grid") << "light_all/3/8/0.png" << false << 0;
        QTest::newRow("zoom too deep") << "light_all/21/0/0.png" << false << 0;
        QTest::newRow("unknown style") << "satellite/1/0/0.png" << false << 0;
        QTest::newRow("other suffix") << "light_all/1/0/0@3x.png" << false << 0;
        QTest::newRow("negative") << "light_all/1/-1/0.png" << false << 0;
        QTest::newRow("path tricks") << "light_all/../dark_all/1/0/0.png" << false << 0;
        // At zoom 20 the grid is 2^20 = 1048576 tiles wide, so x = 99999999 lies outside it.
        QTest::newRow("huge numbers") << "light_all/20/99999999/1.png" << false << 0;
    }

    void addresses()
    {
        QFETCH(QString, path);
        QFETCH(bool, valid);
        QFETCH(int, scale);
        TileService service;
        const auto response = service.handle(tileRequest(path));
        QCOMPARE(response.status, valid ? 200 : 404);
        if (!valid)
            return;
        QCOMPARE(response.header("content-type"), QByteArray("image/png"));
        const QImage image = QImage::fromData(response.body, "PNG");
        QVERIFY(!image.isNull());
        // @2x doubles the tile edge from 256 to 512 pixels.
        QCOMPARE(image.size(), QSize(256 * scale, 256 * scale));
    }

    void stylesLookDifferentAndDarkIsDark()
    {
        TileService service;
        const QImage light = QImage::fromData(service.handle(tileRequest("light_all/6/35/23.png")).body, "PNG");
        const QImage dark = QImage::fromData(service.handle(tileRequest("dark_all/6/35/23.png")).body, "PNG");
        const QImage voyager
            = QImage::fromData(service.handle(tileRequest("rastertiles/voyager/6/35/23.png")).body, "PNG");
        QVERIFY(background(light) != background(dark));
        QVERIFY(background(light) != background(voyager));
        // qGray runs from 0 to 255: the dark background must fall below 80 and the light one rise
        // above 200.
        QVERIFY(qGray(background(dark)) < 80);
        QVERIFY(qGray(background(light)) > 200);
    }

    void placesAreDrawn()
    {
        // Zoom 8 tile holding Prishtina (42.66 N, 21.17 E): more than background and grid.
        TileService service;
        // At zoom 8, x = floor((21.17 + 180) / 360 * 256) = floor(143.05) = 143.
        const QImage withCity = QImage::fromData(service.handle(tileRequest("light_all/8/143/94.png")).body, "PNG");
        const QImage openSea = QImage::fromData(service.handle(tileRequest("light_all/8/10/120.png")).body, "PNG");
        auto inkPixels = [](const QImage& image) {
            const QRgb bg = background(image);
            int ink = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    ink += qAbs(qGray(image.pixel(x, y)) - qGray(bg)) > 60;
            return ink;
        };
        QVERIFY(inkPixels(withCity) > 100);
        QCOMPARE(inkPixels(openSea), 0);
    }

    void repeatedRequestsGiveTheSameTile()
    {
        TileService service;
        const auto first = service.handle(tileRequest("dark_all/9/286/188@2x.png"));
        const auto second = service.handle(tileRequest("dark_all/9/286/188@2x.png"));
        QCOMPARE(second.body, first.body);
        // Only the presence of a cache-control header is checked, not its value.
        QVERIFY(!first.header("cache-control").isEmpty());
    }
};

// QTEST_MAIN creates the application object for the linked Qt modules before running the slots.
QTEST_MAIN(TestTileService)
#include "tst_tile_service.moc"
