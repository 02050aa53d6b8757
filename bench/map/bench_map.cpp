// Run: build/bench/map/bench_map  (QT_QPA_PLATFORM=offscreen is set when no platform is given)
#include "map/map_view.h"
#include "map/marker_clusterer.h"
#include "map/tile_source.h"
#include "map/web_mercator.h"

#include <QApplication>
#include <QPainter>
#include <QPixmap>
#include <QRandomGenerator>
#include <QThread>
#include <benchmark/benchmark.h>
#include <functional>

using namespace talvine::map;

namespace {

QList<LatLng> randomMarkers(int count)
{
    // Spread over the Balkans and central Europe, denser round a few cities, as job maps are.
    QRandomGenerator rng(42);
    const QList<LatLng> cities{{42.6629, 21.1655}, {41.3275, 19.8187}, {48.2082, 16.3738}, {52.52, 13.405}};
    QList<LatLng> points;
    points.reserve(count);
    for (int i = 0; i < count; ++i) {
        if (i % 2 == 0) {
            const LatLng c = cities[i % cities.size()];
            points.append(
                {c.latitude + (rng.generateDouble() - 0.5) * 0.3, c.longitude + (rng.generateDouble() - 0.5) * 0.4});
        } else {
            points.append({40 + rng.generateDouble() * 13, 12 + rng.generateDouble() * 16});
        }
    }
    return points;
}

// Waits until the clusterer has prepared every clustered level in the background. Benchmarks that
// wait in every iteration run a fixed number of them: the wait is long beside what they time.
void waitUntilPrepared(const MarkerClusterer& clusterer)
{
    while (!clusterer.isPrepared())
        QThread::yieldCurrentThread();
}

// One level clustered on the spot: what a zoom change costs before the level is prepared.
void BM_ReclusterLevelOnTheSpot(benchmark::State& state)
{
    MarkerClusterer clusterer;
    clusterer.setOptions({13, 40});
    clusterer.setPoints(randomMarkers(10000));
    const int level = int(state.range(0));
    qsizetype clusters = 0;
    for (auto _ : state) {
        QList<MarkerCluster> result = clusterer.compute(level);
        clusters = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["clusters"] = double(clusters);
}
BENCHMARK(BM_ReclusterLevelOnTheSpot)->Arg(3)->Arg(7)->Arg(10)->Arg(13)->Arg(14)->Unit(benchmark::kMillisecond);

// A zoom change as the view lives it: the new level is clustered and the scene rebuilt.
void BM_MapViewZoomChangeWithClusters(benchmark::State& state)
{
    MapView view;
    view.resize(1280, 800);
    view.show();
    view.setCamera({46, 18}, 6);
    QList<MapMarker> markers;
    const QList<LatLng> points = randomMarkers(10000);
    for (int i = 0; i < points.size(); ++i) {
        MapMarker m;
        m.key = QString::number(i);
        m.point = points[i];
        m.size = QSizeF(46, 58);
        markers.append(m);
    }
    view.setMarkers(markers);
    int zoom = 6;
    for (auto _ : state) {
        state.PauseTiming();
        view.setClustering(true, {13, 40});  // forget cached levels: every change is a first visit
        waitUntilPrepared(view.clusterer());
        zoom = zoom == 6 ? 7 : 6;
        state.ResumeTiming();
        view.setCamera({46, 18}, zoom);
        benchmark::DoNotOptimize(view.hitTest({640, 400}));
    }
}
BENCHMARK(BM_MapViewZoomChangeWithClusters)->Iterations(50)->Unit(benchmark::kMillisecond);

QList<MapMarker> markersAt(const QList<LatLng>& points, const std::function<void(QPainter&, const QRectF&)>& paint = {})
{
    QList<MapMarker> markers;
    markers.reserve(points.size());
    for (int i = 0; i < points.size(); ++i) {
        MapMarker m;
        m.key = QString::number(i);
        m.point = points[i];
        m.size = QSizeF(46, 58);
        m.anchor = QPointF(0.5, 1.0);
        m.paint = paint;
        markers.append(m);
    }
    return markers;
}

// A job map's worth of pins, 100,000 of them: a zoom change to a level not taken before, once
// the levels are prepared (as they are a moment after the markers are set).
void BM_Recluster100kOnZoomChange(benchmark::State& state)
{
    MarkerClusterer clusterer;
    clusterer.setOptions({13, 40});
    clusterer.setPoints(randomMarkers(100000));
    waitUntilPrepared(clusterer);
    const int level = int(state.range(0));
    qsizetype clusters = 0;
    for (auto _ : state) {
        state.PauseTiming();
        clusterer.clearCache();
        state.ResumeTiming();
        clusters = clusterer.clustersAt(level).size();
        benchmark::DoNotOptimize(clusters);
    }
    state.counters["clusters"] = double(clusters);
}
BENCHMARK(BM_Recluster100kOnZoomChange)->DenseRange(3, 14)->Unit(benchmark::kMicrosecond);

// The same level clustered on the spot: what a zoom change costs before its level is prepared.
void BM_Recluster100kLevelOnTheSpot(benchmark::State& state)
{
    MarkerClusterer clusterer;
    clusterer.setOptions({13, 40});
    clusterer.setPoints(randomMarkers(100000));
    const int level = int(state.range(0));
    qsizetype clusters = 0;
    for (auto _ : state) {
        QList<MarkerCluster> result = clusterer.compute(level);
        clusters = result.size();
        benchmark::DoNotOptimize(result);
    }
    state.counters["clusters"] = double(clusters);
}
BENCHMARK(BM_Recluster100kLevelOnTheSpot)->DenseRange(3, 14)->Unit(benchmark::kMillisecond);

// Setting 100,000 markers: what the calling thread spends (the preparation starts behind it).
void BM_SetPoints100k(benchmark::State& state)
{
    MarkerClusterer clusterer;
    clusterer.setOptions({13, 40});
    const QList<LatLng> points = randomMarkers(100000);
    for (auto _ : state) {
        clusterer.setPoints(points);
        state.PauseTiming();
        waitUntilPrepared(clusterer);
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SetPoints100k)->Iterations(20)->Unit(benchmark::kMillisecond);

// Setting 100,000 markers until every clustered level is prepared (on a pool thread).
void BM_Prepare100k(benchmark::State& state)
{
    MarkerClusterer clusterer;
    clusterer.setOptions({13, 40});
    const QList<LatLng> points = randomMarkers(100000);
    for (auto _ : state) {
        clusterer.setPoints(points);
        waitUntilPrepared(clusterer);
    }
}
BENCHMARK(BM_Prepare100k)->Iterations(10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The same as the view lives it: a zoom change to a level not taken before takes the prepared
// level and places what is in sight (state.range(0) is the level zoomed to, from the one above it).
void BM_MapViewZoomChange100k(benchmark::State& state)
{
    MapView view;
    view.resize(1280, 800);
    view.show();
    const int zoom = int(state.range(0));
    view.setCamera({46, 18}, zoom + 1);
    view.setMarkers(markersAt(randomMarkers(100000)));
    for (auto _ : state) {
        state.PauseTiming();
        view.setClustering(true, {13, 40});  // forget cached levels: every change is a first visit
        waitUntilPrepared(view.clusterer());
        view.setCamera({46, 18}, zoom + 1);
        benchmark::DoNotOptimize(view.hitTest({640, 400}));
        state.ResumeTiming();
        view.setCamera({46, 18}, zoom);
        benchmark::DoNotOptimize(view.hitTest({640, 400}));
    }
}
BENCHMARK(BM_MapViewZoomChange100k)
    ->Arg(4)
    ->Arg(7)
    ->Arg(10)
    ->Arg(12)
    ->Arg(13)
    ->Arg(14)
    ->Iterations(20)
    ->Unit(benchmark::kMillisecond);

// One frame of a pan over 2,000 pins in sight, each painted from a picture made once (as the
// job map paints its pins): the camera moves by a few pixels and the window is drawn.
void BM_PanFrameOver2000Pins(benchmark::State& state)
{
    MapView view;
    view.resize(1280, 800);
    view.show();
    view.setCamera({41.3275, 19.8187}, 14);
    // Spread over the visible area, at zoom 14 none is clustered.
    QRandomGenerator rng(7);
    QList<LatLng> points;
    for (int i = 0; i < 2000; ++i)
        points.append(view.camera().toLatLng(QPointF(rng.bounded(1280.0), rng.bounded(800.0))));
    QPixmap pin(QSize(74, 86));
    pin.fill(Qt::transparent);
    {
        QPainter p(&pin);
        p.setRenderHint(QPainter::Antialiasing);
        p.setBrush(QColor(0xF6, 0xF9, 0xFB));
        p.setPen(QPen(QColor(0x2F, 0x6B, 0xFF), 1.4));
        p.drawEllipse(QRectF(18, 20, 38, 38));
    }
    view.setMarkers(
        markersAt(points, [pin](QPainter& p, const QRectF& r) { p.drawPixmap(r.topLeft() - QPointF(14, 14), pin); }));
    view.setClustering(true, {13, 40});
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    double dx = 3;
    for (auto _ : state) {
        view.setCamera(view.camera().pannedBy({dx, 0}).center(), 14);
        dx = -dx;
        QPainter painter(&canvas);
        view.render(&painter);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.counters["pins"] = double(points.size());
}
BENCHMARK(BM_PanFrameOver2000Pins)->Unit(benchmark::kMillisecond);

QImage noiseTile(int seed)
{
    QImage tile(256, 256, QImage::Format_RGB32);
    QRandomGenerator rng{quint32(seed)};
    for (int y = 0; y < 256; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        for (int x = 0; x < 256; ++x)
            line[x] = rng.generate() | 0xFF000000u;
    }
    return tile;
}

// Paints a 1280 x 800 window whose tiles are all in memory (state.range(0) / 10 is the zoom).
void BM_PaintFullWindowOfTiles(benchmark::State& state)
{
    const double zoom = state.range(0) / 10.0;
    MapView view;
    view.resize(1280, 800);
    view.show();
    TileLayer layer;
    layer.urlTemplate = QStringLiteral("http://127.0.0.1:1/{z}/{x}/{y}.png");
    view.setTileLayer(layer);
    view.setCamera({41.3275, 19.8187}, zoom);
    const int z = int(std::lround(zoom));
    int seed = 0;
    for (const TileId& t : view.camera().visibleTiles(z))
        view.tileSource()->insert(t, noiseTile(seed++));
    QImage canvas(1280, 800, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        QPainter painter(&canvas);
        view.render(&painter);
        painter.end();
        benchmark::ClobberMemory();
    }
    state.counters["tiles"] = double(seed);
}
BENCHMARK(BM_PaintFullWindowOfTiles)->Arg(70)->Arg(74)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
