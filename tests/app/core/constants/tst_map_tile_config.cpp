// The job map's tile styles and attribution.
#include "core/constants/map_tile_config.h"

#include "talvine_build_settings.h"

#include <QtTest>

using namespace talvine;

using LayerFactory = map::TileLayer (*)();
// Registers the factory's function-pointer type so that a QTest data column can hold it.
Q_DECLARE_METATYPE(LayerFactory)

class TestMapTileConfig : public QObject {
    Q_OBJECT

private slots:
    void layers_data()
    {
        QTest::addColumn<LayerFactory>("factory");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("tile");  // z=5 x=17 y=11, high density
        // Each row pairs a factory with the template path that follows the tile host and with the
        // high-density URL ending it must produce.
        QTest::newRow("light") << &MapTileConfig::lightTileLayer << "/light_all/{z}/{x}/{y}{r}.png"
                               << "/light_all/5/17/11@2x.png";
        QTest::newRow("dark") << &MapTileConfig::darkTileLayer << "/dark_all/{z}/{x}/{y}{r}.png"
                              << "/dark_all/5/17/11@2x.png";
        QTest::newRow("voyager") << &MapTileConfig::voyagerTileLayer << "/rastertiles/voyager/{z}/{x}/{y}{r}.png"
                                 << "/rastertiles/voyager/5/17/11@2x.png";
    }
    void layers()
    {
        QFETCH(LayerFactory, factory);
        QFETCH(QString, path);
        QFETCH(QString, tile);
        const map::TileLayer layer = factory();
        // The template is the build's tile host followed by the row's path.
        QCOMPARE(layer.urlTemplate, QString::fromUtf8(build::kTileHost) + path);
        QCOMPARE(layer.subdomains, (QStringList{"a", "b", "c", "d"}));
        QCOMPARE(layer.userAgentPackageName, QString::fromUtf8(build::kBundleId));
        // The user agent only has to contain the bundle id, not equal it.
        QVERIFY(layer.userAgent().contains(QString::fromUtf8(build::kBundleId)));
        // Everything else stays the view's default.
        const map::TileLayer defaults;
        QCOMPARE(layer.minZoom, defaults.minZoom);
        QCOMPARE(layer.maxNativeZoom, defaults.maxNativeZoom);
        QCOMPARE(layer.tileSize, defaults.tileSize);
        const QString url = layer.tileUrl(map::TileId{5, 17, 11}, true).toString();
        QVERIFY2(url.endsWith(tile), qPrintable(url));
        // Without high density {r} is empty, so the expected ending is the row's tile with @2x
        // removed, for example /light_all/5/17/11.png.
        QVERIFY(layer.tileUrl(map::TileId{5, 17, 11}, false)
                    .toString()
                    .endsWith(QString(tile).replace(QStringLiteral("@2x"), QString())));
    }

    void attribution_data()
    {
        QTest::addColumn<bool>("dark");
        QTest::addColumn<QColor>("text");
        QTest::addColumn<QColor>("panel");
        // The values are QRgb, alpha first; each row gives the text and panel colours expected in
        // light or dark mode.
        QTest::newRow("light") << false << QColor::fromRgba(0xFF152033) << QColor::fromRgba(0xF6F9FBFF);
        QTest::newRow("dark") << true << QColor::fromRgba(0xFFE7EEFF) << QColor::fromRgba(0xF20D1422);
    }
    void attribution()
    {
        QFETCH(bool, dark);
        QFETCH(QColor, text);
        QFETCH(QColor, panel);
        const map::AttributionOptions options = MapTileConfig::attribution(dark);
        // Both modes list the same two sources in the same order.
        QCOMPARE(options.sources,
                 (QStringList{QString::fromUtf8("\xc2\xa9 OpenStreetMap contributors"),
                              QString::fromUtf8("\xc2\xa9 CARTO")}));
        // Text size, alignment and the collapsed start are the same in both modes; only the
        // colours differ.
        QCOMPARE(options.textSize, 11.0);
        QCOMPARE(options.textColor, text);
        QCOMPARE(options.panelColor, panel);
        QCOMPARE(options.alignment, Qt::AlignBottom | Qt::AlignLeft);
        const map::AttributionOptions defaults;
        QCOMPARE(options.collapsedHeight, defaults.collapsedHeight);
        QCOMPARE(options.fadeMs, defaults.fadeMs);
        QCOMPARE(options.initiallyExpanded, false);
    }

    // Another tile host for the layers made afterwards (a test's own backend), and back.
    void anotherTileHost_data()
    {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("asked");
        // The second row shows that trailing slashes are stripped, so the tile path never follows
        // a doubled slash.
        QTest::newRow("a host") << "http://127.0.0.1:25501/tiles"
                                << "http://127.0.0.1:25501/tiles";
        QTest::newRow("with a trailing slash") << "http://127.0.0.1:25501/tiles//"
                                               << "http://127.0.0.1:25501/tiles";
    }
    void anotherTileHost()
    {
        QFETCH(QString, host);
        QFETCH(QString, asked);
        // The tile host is static state that changes every layer made afterwards, so the test
        // resets it before it ends.
        MapTileConfig::setTileHost(host);
        QCOMPARE(MapTileConfig::tileHost(), asked);
        // A layer made after the change uses the new host: the expected URL is the stripped host
        // followed by /dark_all/5/17/11.png.
        QCOMPARE(MapTileConfig::darkTileLayer().tileUrl(map::TileId{5, 17, 11}, false),
                 QUrl(asked + QStringLiteral("/dark_all/5/17/11.png")));
        // An empty host restores the build's own tile host.
        MapTileConfig::setTileHost(QString());
        QCOMPARE(MapTileConfig::tileHost(), QString::fromUtf8(build::kTileHost));
        QCOMPARE(MapTileConfig::lightTileLayer().urlTemplate,
                 QString::fromUtf8(build::kTileHost) + QStringLiteral("/light_all/{z}/{x}/{y}{r}.png"));
    }
};

// Runs without a GUI application, because no widget is made here.
QTEST_GUILESS_MAIN(TestMapTileConfig)
#include "tst_map_tile_config.moc"
