#include "map/marker_clusterer.h"

#include "map/web_mercator.h"

#include <QMutexLocker>
#include <QThreadPool>
#include <algorithm>
#include <atomic>
#include <bit>
#include <cmath>
#include <cstdlib>
#include <numeric>
#include <optional>
#include <utility>

namespace talvine::map {

bool ClusterMembers::contains(int index) const
{
    return std::binary_search(begin(), end(), index);
}

// The working arrays of one level, kept between levels so a zoom change allocates only its result.
struct MarkerClusterer::Scratch {
    // One cluster while a level forms: its anchor (level pixels of the first member), the sum of
    // its members' unit positions, their bounds, its size and the next cluster anchored in the
    // same cell. Kept together, so a look at a cluster touches one or two cache lines.
    struct Forming {
        double anchorX, anchorY;
        double sumX, sumY;
        LatLngBounds bounds;
        int size;
        int nextInCell;
    };
    // A slot of the open-addressed table of grid cells: the cell and the newest cluster
    // anchored in it (-1: a free slot).
    struct Cell {
        quint64 key;
        int head;
    };

    std::vector<Forming> clusters;
    std::vector<int> owner, offsets;
    std::vector<Cell> cells;
    size_t used = 0;
    quint64 mask = 0;
    int shift = 0;

    void reset(size_t points)
    {
        clusters.clear();
        owner.resize(points);
        // A quarter of the points as cells before the first growth: coarse levels keep a table
        // that stays in the cache, fine ones grow it once or twice.
        resize(std::bit_ceil(std::max<size_t>(1024, points / 2)));
    }
    void resize(size_t capacity)
    {
        cells.assign(capacity, Cell{0, -1});
        used = 0;
        mask = capacity - 1;
        shift = 64 - std::countr_zero(capacity);
    }
    size_t slotOf(quint64 key) const { return size_t((key * 0x9E3779B97F4A7C15ull) >> shift) & mask; }
    // The newest cluster anchored in the cell, or -1.
    int headOf(quint64 key) const
    {
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            const Cell& cell = cells[i];
            if (cell.head < 0 || cell.key == key)
                return cell.head;
        }
    }
    // Makes `cluster` the newest one anchored in the cell and answers the one before it (-1 for
    // none). The table stays at most half full.
    int pushHead(quint64 key, int cluster)
    {
        if (2 * (used + 1) > cells.size())
            grow();
        for (size_t i = slotOf(key);; i = (i + 1) & mask) {
            Cell& cell = cells[i];
            if (cell.head < 0) {
                cell = {key, cluster};
                ++used;
                return -1;
            }
            if (cell.key == key)
                return std::exchange(cell.head, cluster);
        }
    }
    void grow()
    {
        std::vector<Cell> old = std::move(cells);
        const size_t count = used;
        resize(old.size() * 2);
        for (const Cell& cell : old) {
            if (cell.head < 0)
                continue;
            size_t i = slotOf(cell.key);
            while (cells[i].head >= 0)
                i = (i + 1) & mask;
            cells[i] = cell;
        }
        used = count;
    }
};

// The levels prepared for one set of points and options. The pool thread fills it; the clusterer
// takes levels out of it; a newer set of points or options cancels it.
struct MarkerClusterer::Preparation {
    QMutex mutex;
    QHash<int, QList<MarkerCluster>> levels;
    std::atomic_bool cancelled = false;
    std::atomic_bool finished = false;
};

MarkerClusterer::MarkerClusterer()
    : m_input(std::make_shared<const Input>(Input{{}, {}, std::make_shared<const std::vector<int>>(), {}})),
      m_preparation(std::make_shared<Preparation>()),
      m_scratch(std::make_unique<Scratch>())
{
    m_preparation->finished = true;
}

MarkerClusterer::~MarkerClusterer()
{
    release();
}

void MarkerClusterer::release()
{
    m_preparation->cancelled = true;
    // The levels of many points are hundreds of thousands of clusters, too many to free on the
    // way to a frame: the pool frees them (when there still is one).
    auto levels = std::exchange(m_levels, {});
    auto preparation = std::move(m_preparation);
    if (QThreadPool* pool = QThreadPool::globalInstance())
        pool->start([levels = std::move(levels), preparation = std::move(preparation)] {});
}

void MarkerClusterer::setPoints(const QList<LatLng>& points)
{
    auto input = std::make_shared<Input>();
    input->points = points;
    input->unit.reserve(size_t(points.size()));
    for (const LatLng& p : points)
        input->unit.push_back(WebMercator::toUnit(p));
    auto identity = std::make_shared<std::vector<int>>(size_t(points.size()));
    std::iota(identity->begin(), identity->end(), 0);
    input->identity = std::move(identity);
    input->options = m_input->options;
    m_input = std::move(input);
    prepare();
}

void MarkerClusterer::setOptions(const ClusterOptions& options)
{
    auto input = std::make_shared<Input>(*m_input);
    input->options = options;
    m_input = std::move(input);
    prepare();
}

void MarkerClusterer::prepare()
{
    release();
    auto preparation = std::make_shared<Preparation>();
    m_preparation = preparation;
    const ClusterOptions& options = m_input->options;
    QThreadPool* pool = QThreadPool::globalInstance();
    // Without a pool (the application going down) every level is computed when asked for.
    if (!pool || m_input->points.size() < 2 || options.radius <= 0 || options.maxClusterZoom < 0) {
        preparation->finished = true;
        return;
    }
    // Nearest the level last shown first: the next zoom change most likely goes one level up or
    // down from it.
    std::vector<int> order(size_t(options.maxClusterZoom) + 1);
    std::iota(order.begin(), order.end(), 0);
    const int near = std::clamp(m_lastLevel, 0, options.maxClusterZoom);
    std::stable_sort(order.begin(), order.end(),
                     [near](int a, int b) { return std::abs(a - near) < std::abs(b - near); });
    // The job holds what it reads and writes, so it may outlive this clusterer or its points.
    pool->start([input = m_input, preparation, order = std::move(order)] {
        Scratch scratch;
        for (int level : order) {
            if (preparation->cancelled)
                return;
            QList<MarkerCluster> clusters = cluster(*input, level, scratch);
            const QMutexLocker lock(&preparation->mutex);
            preparation->levels.insert(level, std::move(clusters));
        }
        preparation->finished = true;
    });
}

bool MarkerClusterer::isPrepared() const
{
    return m_preparation->finished;
}

int MarkerClusterer::levelFor(double zoom)
{
    return int(std::ceil(zoom - 1e-9));
}

const QList<MarkerCluster>& MarkerClusterer::clustersAt(double zoom)
{
    const int level = levelFor(zoom);
    m_lastLevel = level;
    auto it = m_levels.find(level);
    if (it != m_levels.end())
        return *it;
    std::optional<QList<MarkerCluster>> prepared;
    {
        const QMutexLocker lock(&m_preparation->mutex);
        const auto found = m_preparation->levels.constFind(level);
        if (found != m_preparation->levels.cend())
            prepared = *found;
    }
    return *m_levels.insert(level, prepared ? *std::move(prepared) : compute(level));
}

QList<MarkerCluster> MarkerClusterer::singles(const Input& input)
{
    const qsizetype n = input.points.size();
    QList<MarkerCluster> result(n);
    MarkerCluster* out = result.data();
    for (qsizetype i = 0; i < n; ++i) {
        out[i].members = ClusterMembers(input.identity, int(i), 1);
        out[i].center = input.points[i];
        out[i].unitCenter = input.unit[size_t(i)];
        out[i].bounds.extend(input.points[i]);
    }
    return result;
}

QList<MarkerCluster> MarkerClusterer::compute(int level) const
{
    return cluster(*m_input, level, *m_scratch);
}

QList<MarkerCluster> MarkerClusterer::cluster(const Input& input, int level, Scratch& s)
{
    const ClusterOptions& options = input.options;
    const QList<LatLng>& points = input.points;
    const std::vector<QPointF>& unit = input.unit;
    if (level > options.maxClusterZoom || options.radius <= 0)
        return singles(input);

    const size_t n = size_t(points.size());
    const double scale = WebMercator::worldSize(level);
    const double r = options.radius;
    const double r2 = r * r;
    // Cells twice the radius wide: whatever lies within the radius of a point is in its own cell
    // or in the neighbours on the sides of the cell's quarter it stands in.
    const double perCell = 1.0 / (2 * r);
    s.reset(n);
    auto cellKey = [](qint64 cx, qint64 cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); };

    const double cellSize = 2 * r;
    for (size_t i = 0; i < n; ++i) {
        const double px = unit[i].x() * scale;
        const double py = unit[i].y() * scale;
        const double fx = px * perCell;
        const double fy = py * perCell;
        // Unit positions are never negative: truncation is the floor.
        const qint64 cx = qint64(fx);
        const qint64 cy = qint64(fy);
        const double inX = fx - double(cx);
        const double inY = fy - double(cy);
        const qint64 nx = inX < 0.5 ? cx - 1 : cx + 1;
        const qint64 ny = inY < 0.5 ? cy - 1 : cy + 1;
        // How far the point stands from the sides of its cell that face those neighbours.
        const double edgeX = (inX < 0.5 ? inX : 1 - inX) * cellSize;
        const double edgeY = (inY < 0.5 ? inY : 1 - inY) * cellSize;
        int best = -1;
        double bestD = r2;
        auto scan = [&](quint64 key) {
            for (int c = s.headOf(key); c >= 0;) {
                const Scratch::Forming& f = s.clusters[size_t(c)];
                const double dx = f.anchorX - px;
                const double dy = f.anchorY - py;
                const double d2 = dx * dx + dy * dy;
                if (d2 < bestD) {
                    bestD = d2;
                    best = c;
                }
                c = f.nextInCell;
            }
        };
        scan(cellKey(cx, cy));
        // A neighbour is looked at only while it may hold an anchor nearer than the best so far.
        if (edgeX * edgeX < bestD)
            scan(cellKey(nx, cy));
        if (edgeY * edgeY < bestD)
            scan(cellKey(cx, ny));
        if (edgeX * edgeX + edgeY * edgeY < bestD)
            scan(cellKey(nx, ny));
        const LatLng& point = points[qsizetype(i)];
        if (best < 0) {
            best = int(s.clusters.size());
            const int previous = s.pushHead(cellKey(cx, cy), best);
            s.clusters.push_back({px, py, 0, 0,
                                  LatLngBounds{point.latitude, point.longitude, point.latitude, point.longitude, true},
                                  0, previous});
        } else {
            s.clusters[size_t(best)].bounds.extend(point);
        }
        Scratch::Forming& joined = s.clusters[size_t(best)];
        joined.sumX += unit[i].x();
        joined.sumY += unit[i].y();
        ++joined.size;
        s.owner[i] = best;
    }

    // The members of each cluster, in point order, side by side in one buffer.
    const size_t count = s.clusters.size();
    s.offsets.resize(count);
    int offset = 0;
    for (size_t c = 0; c < count; ++c) {
        s.offsets[c] = offset;
        offset += s.clusters[c].size;
    }
    auto buffer = std::make_shared<std::vector<int>>(n);
    int* members = buffer->data();
    for (size_t i = 0; i < n; ++i)
        members[s.offsets[size_t(s.owner[i])]++] = int(i);

    QList<MarkerCluster> result(static_cast<qsizetype>(count));
    MarkerCluster* out = result.data();
    std::shared_ptr<const std::vector<int>> shared = std::move(buffer);
    for (size_t c = 0; c < count; ++c) {
        const Scratch::Forming& f = s.clusters[c];
        const int first = s.offsets[c] - f.size;
        MarkerCluster& cluster = out[c];
        cluster.members = ClusterMembers(shared, first, f.size);
        cluster.bounds = f.bounds;
        if (f.size == 1) {
            // A cluster of one sits exactly on its marker.
            const int only = (*shared)[size_t(first)];
            cluster.center = points[only];
            cluster.unitCenter = unit[size_t(only)];
        } else {
            cluster.unitCenter = QPointF(f.sumX / f.size, f.sumY / f.size);
            cluster.center = WebMercator::fromUnit(cluster.unitCenter);
        }
    }
    return result;
}

}  // namespace talvine::map
