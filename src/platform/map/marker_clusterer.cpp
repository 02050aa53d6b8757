#include "map/marker_clusterer.h"

#include "map/web_mercator.h"

#include <cmath>
#include <unordered_map>

namespace talvine::map {

void MarkerClusterer::setPoints(const QList<LatLng>& points)
{
    m_points = points;
    m_unit.clear();
    m_unit.reserve(points.size());
    for (const LatLng& p : points)
        m_unit.push_back(WebMercator::toUnit(p));
    m_levels.clear();
}

void MarkerClusterer::setOptions(const ClusterOptions& options)
{
    m_options = options;
    m_levels.clear();
}

int MarkerClusterer::levelFor(double zoom)
{
    return int(std::ceil(zoom - 1e-9));
}

const QList<MarkerCluster>& MarkerClusterer::clustersAt(double zoom)
{
    const int level = levelFor(zoom);
    auto it = m_levels.find(level);
    if (it == m_levels.end())
        it = m_levels.insert(level, compute(level));
    return *it;
}

QList<MarkerCluster> MarkerClusterer::compute(int level) const
{
    const qsizetype n = m_points.size();
    QList<MarkerCluster> result;
    if (level > m_options.maxClusterZoom || m_options.radius <= 0) {
        result.reserve(n);
        for (int i = 0; i < n; ++i) {
            MarkerCluster c;
            c.members = {i};
            c.center = m_points[i];
            c.bounds.extend(m_points[i]);
            result.append(c);
        }
        return result;
    }

    const double scale = WebMercator::worldSize(level);
    const double r = m_options.radius;
    const double r2 = r * r;
    // Clusters as plain arrays: anchor (level pixels of the first member), sum of member unit
    // positions, member count, and a chain through the grid cell of the anchor.
    std::vector<QPointF> anchor;
    std::vector<QPointF> sum;
    std::vector<int> size;
    std::vector<int> nextInCell;
    std::vector<int> owner(static_cast<size_t>(n));
    anchor.reserve(size_t(n));
    sum.reserve(size_t(n));
    size.reserve(size_t(n));
    nextInCell.reserve(size_t(n));
    // Grid of cells one radius wide: the first cluster anchored in each (then nextInCell).
    std::unordered_map<quint64, int> head;
    head.reserve(size_t(n));
    auto cellKey = [](qint64 cx, qint64 cy) { return (quint64(quint32(cx)) << 32) | quint32(cy); };

    for (int i = 0; i < n; ++i) {
        const QPointF p = m_unit[size_t(i)] * scale;
        const qint64 cx = qint64(std::floor(p.x() / r));
        const qint64 cy = qint64(std::floor(p.y() / r));
        int best = -1;
        double bestD = r2;
        for (qint64 dx = -1; dx <= 1; ++dx) {
            for (qint64 dy = -1; dy <= 1; ++dy) {
                const auto cell = head.find(cellKey(cx + dx, cy + dy));
                if (cell == head.end())
                    continue;
                for (int c = cell->second; c >= 0; c = nextInCell[size_t(c)]) {
                    const QPointF d = anchor[size_t(c)] - p;
                    const double d2 = d.x() * d.x() + d.y() * d.y();
                    if (d2 < bestD) {
                        bestD = d2;
                        best = c;
                    }
                }
            }
        }
        if (best < 0) {
            best = int(anchor.size());
            anchor.push_back(p);
            sum.push_back(QPointF());
            size.push_back(0);
            auto [slot, inserted] = head.try_emplace(cellKey(cx, cy), best);
            nextInCell.push_back(inserted ? -1 : slot->second);
            if (!inserted)
                slot->second = best;
        }
        sum[size_t(best)] += m_unit[size_t(i)];
        ++size[size_t(best)];
        owner[size_t(i)] = best;
    }

    const size_t count = anchor.size();
    result.resize(qsizetype(count));
    for (size_t c = 0; c < count; ++c) {
        result[qsizetype(c)].members.reserve(size[c]);
        result[qsizetype(c)].center = size[c] == 1 ? LatLng() : WebMercator::fromUnit(sum[c] / double(size[c]));
    }
    for (int i = 0; i < n; ++i) {
        MarkerCluster& c = result[owner[size_t(i)]];
        c.members.append(i);
        c.bounds.extend(m_points[i]);
    }
    // A cluster of one sits exactly on its marker.
    for (size_t c = 0; c < count; ++c) {
        if (size[c] == 1)
            result[qsizetype(c)].center = m_points[result[qsizetype(c)].members.first()];
    }
    return result;
}

}  // namespace talvine::map
