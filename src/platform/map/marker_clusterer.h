#pragma once

#include "map/lat_lng.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <vector>

namespace talvine::map {

struct ClusterOptions {
    // Clusters are formed at zoom levels up to this one; deeper, every marker stands alone.
    int maxClusterZoom = 13;
    // Markers closer than this many logical pixels join one cluster.
    double radius = 40;
};

// A group of markers at one zoom level (a single marker is a group of one).
struct MarkerCluster {
    QList<int> members;  // indices into the points given to the clusterer
    LatLng center;       // mean of the members' projected positions
    LatLngBounds bounds;
    int count() const { return int(members.size()); }
};

// Greedy grid clustering per zoom level: markers are taken in order; each joins the nearest
// cluster whose first marker lies within the radius (in pixels of that level), or starts one.
// Levels are computed on first use and kept until the points or options change.
class MarkerClusterer {
public:
    void setPoints(const QList<LatLng>& points);
    void setOptions(const ClusterOptions& options);
    const ClusterOptions& options() const { return m_options; }
    int pointCount() const { return int(m_points.size()); }

    // The level used for a fractional zoom: the next whole level up.
    static int levelFor(double zoom);
    const QList<MarkerCluster>& clustersAt(double zoom);
    // Computes a level afresh (no cache); what a zoom change costs the first time.
    QList<MarkerCluster> compute(int level) const;
    void clearCache() { m_levels.clear(); }

private:
    QList<LatLng> m_points;
    std::vector<QPointF> m_unit;  // positions in the unit square of the world
    ClusterOptions m_options;
    QHash<int, QList<MarkerCluster>> m_levels;
};

}  // namespace talvine::map
