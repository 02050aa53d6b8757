// Cluster formation and the spread-out layout.
#include "map/marker_clusterer.h"
#include "map/spiderfy_layout.h"
#include "map/web_mercator.h"

#include <QtTest>
#include <algorithm>
#include <cmath>

using namespace talvine::map;

namespace {

// A point dx, dy pixels (at zoom) away from the base point.
LatLng offset(const LatLng& base, double dx, double dy, double zoom)
{
    return WebMercator::unproject(WebMercator::project(base, zoom) + QPointF(dx, dy), zoom);
}

// The clusters as sorted lists of member indices, sorted, for comparing with expectations.
QList<QList<int>> groups(const QList<MarkerCluster>& clusters)
{
    QList<QList<int>> out;
    for (const MarkerCluster& c : clusters) {
        QList<int> m = c.members;
        std::sort(m.begin(), m.end());
        out.append(m);
    }
    std::sort(out.begin(), out.end());
    return out;
}

// Points round a town, some on one spot, in no spatial order.
QList<LatLng> scattered(int count, quint32 seed)
{
    QRandomGenerator rng(seed);
    QList<LatLng> points;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && i % 5 == 0)
            points.append(points[rng.bounded(i)]);
        else
            points.append({42.6 + (rng.generateDouble() - 0.5) * 0.4, 21.1 + (rng.generateDouble() - 0.5) * 0.6});
    }
    return points;
}

// Whether two levels are the same clusters in the same order, to the last bit.
bool sameLevel(const QList<MarkerCluster>& a, const QList<MarkerCluster>& b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        const MarkerCluster& x = a[i];
        const MarkerCluster& y = b[i];
        if (x.members.toList() != y.members.toList() || x.center != y.center || x.unitCenter != y.unitCenter
            || x.bounds.south != y.bounds.south || x.bounds.west != y.bounds.west || x.bounds.north != y.bounds.north
            || x.bounds.east != y.bounds.east)
            return false;
    }
    return true;
}

}  // namespace

using Offsets = QList<QPointF>;
using Groups = QList<QList<int>>;

class TestMarkerClusterer : public QObject {
    Q_OBJECT

private slots:
    void formation_data()
    {
        QTest::addColumn<Offsets>("offsets");  // pixels at the layout zoom 10 from a base point
        QTest::addColumn<double>("zoom");
        QTest::addColumn<Groups>("expected");
        QTest::newRow("two close") << Offsets{{0, 0}, {30, 0}} << 10.0 << Groups{{0, 1}};
        QTest::newRow("two apart") << Offsets{{0, 0}, {45, 0}} << 10.0 << Groups{{0}, {1}};
        QTest::newRow("radius is exclusive") << Offsets{{0, 0}, {40.001, 0}} << 10.0 << Groups{{0}, {1}};
        QTest::newRow("diagonal within radius") << Offsets{{0, 0}, {27, 27}} << 10.0 << Groups{{0, 1}};
        QTest::newRow("apart at 10, together at 9") << Offsets{{0, 0}, {60, 0}} << 9.0 << Groups{{0, 1}};
        QTest::newRow("close at 10, apart at 12") << Offsets{{0, 0}, {30, 0}} << 12.0 << Groups{{0}, {1}};
        QTest::newRow("same point") << Offsets{{0, 0}, {0, 0}, {0, 0}} << 13.0 << Groups{{0, 1, 2}};
        QTest::newRow("same point past max zoom") << Offsets{{0, 0}, {0, 0}} << 14.0 << Groups{{0}, {1}};
        QTest::newRow("fractional zoom uses next level") << Offsets{{0, 0}, {30, 0}} << 13.2 << Groups{{0}, {1}};
        // Greedy in order: 0 anchors a cluster; 1 joins it; 2 is 70 px from 0 and starts its own.
        QTest::newRow("chain") << Offsets{{0, 0}, {35, 0}, {70, 0}} << 10.0 << Groups{{0, 1}, {2}};
        // A marker joins the nearest of two clusters in reach.
        QTest::newRow("nearest cluster") << Offsets{{0, 0}, {60, 0}, {35, 0}} << 10.0 << Groups{{0}, {1, 2}};
        QTest::newRow("across cell edges") << Offsets{{39, 39}, {41, 41}} << 10.0 << Groups{{0, 1}};
    }

    void formation()
    {
        QFETCH(Offsets, offsets);
        QFETCH(double, zoom);
        QFETCH(Groups, expected);
        // A base on a cell corner at zoom 10 makes the cell-edge row meaningful.
        const LatLng base = WebMercator::unproject(QPointF(40 * 3000, 40 * 2000), 10);
        QList<LatLng> points;
        for (const QPointF& o : offsets)
            points.append(offset(base, o.x(), o.y(), 10));
        MarkerClusterer clusterer;
        clusterer.setOptions({13, 40});
        clusterer.setPoints(points);
        QCOMPARE(groups(clusterer.clustersAt(zoom)), expected);
        QCOMPARE(groups(clusterer.compute(MarkerClusterer::levelFor(zoom))), expected);
    }

    void clusterCentreAndBounds()
    {
        const LatLng base{42.6, 21.1};
        const QList<LatLng> points{base, offset(base, 20, 0, 10), offset(base, 10, 20, 10)};
        MarkerClusterer clusterer;
        clusterer.setPoints(points);
        const QList<MarkerCluster> clusters = clusterer.clustersAt(10);
        QCOMPARE(clusters.size(), 1);
        const QPointF centre = WebMercator::project(clusters.first().center, 10);
        const QPointF expected = WebMercator::project(base, 10) + QPointF(10, 20.0 / 3);
        QVERIFY(QLineF(centre, expected).length() < 1e-6);
        for (const LatLng& p : points)
            QVERIFY(clusters.first().bounds.contains(p));
        QCOMPARE(clusters.first().count(), 3);
    }

    void cacheFollowsChanges()
    {
        const LatLng base{42.6, 21.1};
        MarkerClusterer clusterer;
        clusterer.setPoints({base, offset(base, 30, 0, 10)});
        QCOMPARE(clusterer.clustersAt(10).size(), 1);
        clusterer.setOptions({13, 20});
        QCOMPARE(clusterer.clustersAt(10).size(), 2);
        clusterer.setPoints({base});
        QCOMPARE(clusterer.clustersAt(10).size(), 1);
        QCOMPARE(clusterer.clustersAt(10).first().count(), 1);
    }

    // Levels are prepared in the background; what a zoom change takes must be what the pass
    // gives for the points and options in force, however their changes raced the preparation.
    void preparedLevels_data()
    {
        QTest::addColumn<bool>("changeOptions");
        QTest::addColumn<bool>("changePoints");
        QTest::newRow("points set") << false << false;
        QTest::newRow("options changed while preparing") << true << false;
        QTest::newRow("points changed while preparing") << false << true;
        QTest::newRow("both changed while preparing") << true << true;
    }

    void preparedLevels()
    {
        QFETCH(bool, changeOptions);
        QFETCH(bool, changePoints);
        MarkerClusterer clusterer;
        clusterer.setOptions({13, 40});
        clusterer.setPoints(scattered(4000, 1));
        // A level asked for at once is right whether or not it is prepared yet.
        QVERIFY(sameLevel(clusterer.clustersAt(9), clusterer.compute(9)));
        if (changeOptions)
            clusterer.setOptions({12, 25});
        if (changePoints)
            clusterer.setPoints(scattered(3000, 2));
        QTRY_VERIFY(clusterer.isPrepared());
        for (int level = 0; level <= 15; ++level)
            QVERIFY2(sameLevel(clusterer.clustersAt(level), clusterer.compute(level)),
                     qPrintable(QString::number(level)));
        QCOMPARE(clusterer.clustersAt(14).size(), clusterer.pointCount());
        QCOMPARE(clusterer.clustersAt(13).size() == clusterer.pointCount(), changeOptions);
    }

    void levels()
    {
        QCOMPARE(MarkerClusterer::levelFor(13.0), 13);
        QCOMPARE(MarkerClusterer::levelFor(12.01), 13);
        QCOMPARE(MarkerClusterer::levelFor(13.0000000001), 13);
        QCOMPARE(MarkerClusterer::levelFor(0), 0);
    }

    void spreadPositions_data()
    {
        QTest::addColumn<int>("count");
        for (int n : {1, 2, 5, 8, 9, 12, 30})
            QTest::newRow(QByteArray::number(n)) << n;
    }

    void spreadPositions()
    {
        QFETCH(int, count);
        const QPointF c(100, 100);
        const QList<QPointF> spots = SpiderfyLayout::positions(count, c);
        QCOMPARE(spots.size(), count);
        double minDistance = 1e9;
        for (int i = 0; i < count; ++i)
            for (int j = i + 1; j < count; ++j)
                minDistance = std::min(minDistance, QLineF(spots[i], spots[j]).length());
        if (count <= 8) {
            // On a circle of radius 40, evenly spaced.
            for (const QPointF& p : spots)
                QVERIFY(std::abs(QLineF(c, p).length() - 40) < 1e-9);
            if (count > 1)
                QVERIFY(std::abs(minDistance - 2 * 40 * std::sin(M_PI / count)) < 1e-6);
        } else {
            // A spiral: every marker clear of the bubble centre and of its neighbours.
            for (const QPointF& p : spots)
                QVERIFY(QLineF(c, p).length() > 10);
            QVERIFY2(minDistance > 20, qPrintable(QString::number(minDistance)));
            // It winds outwards: the first is farthest, the last nearest.
            QVERIFY(QLineF(c, spots.first()).length() > QLineF(c, spots.last()).length());
        }
    }
};

QTEST_MAIN(TestMarkerClusterer)
#include "tst_marker_clusterer.moc"
