// Tile loading against a local server: User-Agent, merging, cancelling, retry delays, disk cache.
#include "../imagecache/endless_http_server.h"
#include "../imagecache/image_test_server.h"
#include "huge_picture.h"

#include "clock/manual_clock.h"
#include "fake_plugins.h"
#include "imagecache/cache_manager.h"
#include "map/tile_source.h"

#include <QNetworkAccessManager>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace talvine::map;
using talvine::testing::FakeSqlite;
using talvine::testing::ImageTestServer;

// Every slot makes its own TileSource against a server that init() recreates, so hit counts,
// request counts and set statuses start from nothing in each test.
class TestTileSource : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<ImageTestServer> m_server;
    // One network manager used by every source a test makes; it lives on the test object, so it
    // outlives them all.
    QNetworkAccessManager m_network;

    // A layer on the test server whose file names follow name(): zoom, column, row, the density
    // suffix, then ".png". For example, tile {3, 1, 2} is "3_1_2.png".
    TileLayer layer() const
    {
        TileLayer l;
        l.urlTemplate = m_server->urlTemplate() + QStringLiteral("{z}_{x}_{y}{r}.png");
        // The loads test expects exactly this text as the User-Agent the server received.
        l.userAgentPackageName = QStringLiteral("com.example.maptest");
        return l;
    }
    static QString name(const TileId& t, const QString& suffix = {})
    {
        // The file name the server counts hits under; the suffix "@2x" matches a high-density
        // request.
        return QStringLiteral("%1_%2_%3%4.png").arg(t.z).arg(t.x).arg(t.y).arg(suffix);
    }

private slots:
    void init()
    {
        m_server = std::make_unique<ImageTestServer>();
        // Decoded tiles are 256 by 256, which the loads test compares.
        m_server->setImageSize(256);
    }

    void loadsWithUserAgentAndMergesDuplicates()
    {
        TileSource source(layer(), &m_network);
        const TileId a{3, 1, 2}, b{3, 2, 2};
        QSignalSpy ready(&source, &TileSource::tileReady);
        // Tile a appears twice in one request and again in a second request while loading, yet
        // each tile must be fetched once and announced once, so ready reaches 2.
        source.request({a, a, b});
        source.request({a, b});  // asked again while loading: merged
        QTRY_COMPARE(ready.count(), 2);
        QCOMPARE(m_server->hits(name(a)), 1);
        QCOMPARE(m_server->hits(name(b)), 1);
        QCOMPARE(m_server->lastUserAgent(), QByteArrayLiteral("com.example.maptest"));
        QCOMPARE(source.cached(a)->size(), QSize(256, 256));
        // The server paints each name in its own colour, so the pixel shows the tile came from its
        // own URL.
        QCOMPARE(source.cached(a)->pixelColor(5, 5), ImageTestServer::colorFor(name(a)));
        // Loaded tiles come from memory.
        source.request({a, b});
        QCOMPARE(source.inFlightCount(), 0);
        QCOMPARE(source.networkRequestCount(), 2);
        // A column east of the world is the same tile.
        QVERIFY(source.cached({3, 1 + 8, 2}).has_value());
    }

    void highDensityAsksForTheSuffix()
    {
        TileSource source(layer(), &m_network);
        source.setHighDensity(true);
        const TileId t{2, 1, 1};
        source.request({t});
        QTRY_VERIFY(source.cached(t).has_value());
        QCOMPARE(m_server->hits(name(t, QStringLiteral("@2x"))), 1);
    }

    void cancelsTilesNoLongerWanted()
    {
        TileSource source(layer(), &m_network);
        // With one slot, the first tile a goes out and b and c wait in the queue.
        source.setMaxConcurrentRequests(1);
        const TileId a{4, 1, 1}, b{4, 2, 1}, c{4, 3, 1};
        source.request({a, b, c});
        QCOMPARE(source.inFlightCount(), 1);
        QCOMPARE(source.queuedCount(), 2);
        // The new request wants only c, so queued b is dropped, a is given up, and c takes the one
        // slot.
        source.request({c});
        QCOMPARE(source.inFlightCount(), 1);
        QCOMPARE(source.queuedCount(), 0);
        QTRY_VERIFY(source.cached(c).has_value());
        QCOMPARE(m_server->hits(name(b)), 0);
        QVERIFY(!source.cached(a).has_value());
        QVERIFY(!source.isFailed(a));  // a cancel is not a failure
    }

    void failedTileIsRetriedLaterNotInALoop()
    {
        // The retry delays below are stepped with advance() on this clock instead of by waiting.
        talvine::ManualClock clock;
        TileSource source(layer(), &m_network);
        const TileId t{5, 3, 3};
        // The server answers 500 for this name until clearStatus.
        m_server->setStatus(name(t), 500);
        QSignalSpy failed(&source, &TileSource::tileFailed);
        source.request({t});
        QVERIFY(failed.wait());
        QVERIFY(source.isFailed(t));
        // Repaints ask again at once: nothing is sent.
        for (int i = 0; i < 5; ++i)
            source.request({t});
        QCOMPARE(source.inFlightCount(), 0);
        QCOMPARE(m_server->hits(name(t)), 1);

        // One millisecond past the first delay, so this request is sent.
        clock.advance(2001);  // first delay: 2 s
        source.request({t});
        QVERIFY(failed.wait());
        QCOMPARE(m_server->hits(name(t)), 2);
        // After the second failure the wait doubles, so 2001 ms is not enough and nothing is sent.
        clock.advance(2001);  // second delay is 4 s
        source.request({t});
        QCOMPARE(source.inFlightCount(), 0);
        // 4001 ms since the second failure passes the 4 s delay, and the cleared status lets the
        // third attempt succeed and clear the failed mark.
        clock.advance(2000);
        m_server->clearStatus(name(t));
        source.request({t});
        QTRY_VERIFY(source.cached(t).has_value());
        QCOMPARE(m_server->hits(name(t)), 3);
        QVERIFY(!source.isFailed(t));
    }

    void tileServerThatSendsWithoutEndIsCutOff()
    {
        // The server never ends the body, so the source must give up on its own; hence the long
        // wait.
        talvine::testing::EndlessHttpServer endless(talvine::testing::EndlessHttpServer::Mode::endlessBody);
        TileLayer l = layer();
        l.urlTemplate = endless.url(QStringLiteral("/{z}/{x}/{y}.png")).toString();
        TileSource source(l, &m_network);
        QSignalSpy failed(&source, &TileSource::tileFailed);
        source.request({{4, 3, 2}});
        QVERIFY(failed.wait(30000));
        QVERIFY(source.isFailed({4, 3, 2}));
        QVERIFY(!source.cached({4, 3, 2}));
        // Giving up also closes the connection, leaving nothing in flight.
        QTRY_VERIFY(endless.clientClosed());
        QCOMPARE(source.inFlightCount(), 0);
    }

    void tileThatDecodesHugeIsRefused()
    {
        const TileId t{2, 1, 1};
        // The picture would decode to 5600 by 5600 pixels; it is refused and reported as failed
        // instead of cached.
        m_server->setBody(name(t), talvine::testing::hugePicture(QSize(5600, 5600)));
        TileSource source(layer(), &m_network);
        QSignalSpy failed(&source, &TileSource::tileFailed);
        source.request({t});
        QVERIFY(failed.wait(30000));
        QVERIFY(!source.cached(t));
    }

    void nonHttpTemplatesAreNeverFetched()
    {
        TileLayer l = layer();
        l.urlTemplate = QStringLiteral("file:///tmp/{z}/{x}/{y}.png");
        TileSource source(l, &m_network);
        QSignalSpy failed(&source, &TileSource::tileFailed);
        source.request({{1, 0, 0}});
        // The failure is reported during request() itself, with no waiting and no network request.
        QCOMPARE(failed.count(), 1);
        QCOMPARE(source.networkRequestCount(), 0);
        QVERIFY(source.isFailed({1, 0, 0}));
    }

    void diskCacheServesLaterSources()
    {
        QTemporaryDir dir;
        FakeSqlite sqlite;
        talvine::imagecache::CacheConfig config;
        config.key = QStringLiteral("tiles_test");
        config.baseDirectory = dir.path();
        config.maxObjects = 100;
        // A disk cache in a temporary directory backed by the fake SQLite, shared by both sources
        // below.
        talvine::imagecache::CacheManager disk(config, &sqlite);
        const TileId t{6, 10, 20};
        {
            // Scoped so the first source is gone before the second exists; the second starts with
            // an empty memory cache and can only find the tile on disk.
            TileSource first(layer(), &m_network, &disk);
            first.request({t});
            QTRY_VERIFY(first.cached(t).has_value());
            // The disk write can finish after the tile is ready, so it is waited for.
            QTRY_COMPARE(disk.entryCount(), 1);
        }
        TileSource second(layer(), &m_network, &disk);
        second.request({t});
        QTRY_VERIFY(second.cached(t).has_value());
        // The server was hit only once in all, so the second source got the tile from disk.
        QCOMPARE(m_server->hits(name(t)), 1);
        QCOMPARE(second.networkRequestCount(), 0);
    }
};

QTEST_MAIN(TestTileSource)
#include "tst_tile_source.moc"
