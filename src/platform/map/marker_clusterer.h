#pragma once

#include "map/lat_lng.h"

#include <QHash>
#include <QList>
#include <QPointF>
#include <QtGlobal>
#include <memory>
#include <vector>

namespace talvine::map {

struct ClusterOptions {
    // Clusters are formed at zoom levels up to this one; deeper, every marker stands alone.
    int maxClusterZoom = 13;
    // Markers closer than this many logical pixels join one cluster.
    double radius = 40;
    friend bool operator==(const ClusterOptions&, const ClusterOptions&) = default;
};

// The markers of one cluster: indices into the points given to the clusterer, in ascending
// order. All clusters of a level share one buffer of indices, so copying a cluster (or a whole
// level) copies no indices.
class ClusterMembers {
public:
    ClusterMembers() = default;
    ClusterMembers(std::shared_ptr<const std::vector<int>> buffer, int offset, int size)
        : m_buffer(std::move(buffer)), m_offset(offset), m_size(size)
    {}

    const int* begin() const { return m_buffer ? m_buffer->data() + m_offset : nullptr; }
    const int* end() const { return begin() + m_size; }
    int size() const { return m_size; }
    bool isEmpty() const { return m_size == 0; }
    int first() const { return *begin(); }
    int operator[](int i) const { return begin()[i]; }
    bool contains(int index) const;
    QList<int> toList() const { return QList<int>(begin(), end()); }
    operator QList<int>() const { return toList(); }

private:
    std::shared_ptr<const std::vector<int>> m_buffer;
    int m_offset = 0;
    int m_size = 0;
};

// A group of markers at one zoom level (a single marker is a group of one).
struct MarkerCluster {
    ClusterMembers members;
    LatLng center;  // mean of the members' projected positions
    QPointF unitCenter;  // the same in the unit square of the world (cheap to place on screen)
    LatLngBounds bounds;
    int count() const { return members.size(); }
};

// Greedy grid clustering per zoom level: markers are taken in order; each joins the nearest
// cluster whose first marker lies within the radius (in pixels of that level), or starts one.
// A level costs one pass over the points with a hash of grid cells twice the radius wide (four
// cells looked at per point); with many points that is more than a frame. So whenever the points
// or options change, every clustered level is prepared on a pool thread, the levels nearest the
// one last asked for first, and a zoom change only takes the prepared level. A level asked for before it is prepared is
// computed on the spot, with the same result. Levels taken are kept until the points or options change.
class MarkerClusterer {
public:
    MarkerClusterer();
    ~MarkerClusterer();
    MarkerClusterer(const MarkerClusterer&) = delete;
    MarkerClusterer& operator=(const MarkerClusterer&) = delete;

    void setPoints(const QList<LatLng>& points);
    void setOptions(const ClusterOptions& options);
    const ClusterOptions& options() const { return m_input->options; }
    int pointCount() const { return int(m_input->points.size()); }
    // Each point's position in the unit square of the world, in order.
    const std::vector<QPointF>& unitPoints() const { return m_input->unit; }

    // The level used for a fractional zoom: the next whole level up.
    static int levelFor(double zoom);
    const QList<MarkerCluster>& clustersAt(double zoom);
    // Whether the preparation of the current points and options has finished.
    bool isPrepared() const;
    // Computes a level afresh on the calling thread (neither kept nor taken from the prepared).
    QList<MarkerCluster> compute(int level) const;
    // Forgets the levels taken so far; the prepared ones stay.
    void clearCache() { m_levels.clear(); }

private:
    // What the levels are computed from.
    struct Input {
        QList<LatLng> points;
        std::vector<QPointF> unit;  // positions in the unit square of the world
        std::shared_ptr<const std::vector<int>> identity;  // 0 .. n-1, the members of the singles
        ClusterOptions options;
    };
    struct Scratch;
    struct Preparation;

    static QList<MarkerCluster> cluster(const Input& input, int level, Scratch& scratch);
    static QList<MarkerCluster> singles(const Input& input);
    void prepare();
    void release();

    std::shared_ptr<const Input> m_input;  // never changed once made: the preparation reads it
    std::shared_ptr<Preparation> m_preparation;
    QHash<int, QList<MarkerCluster>> m_levels;
    int m_lastLevel = 0;  // the level last asked for: the preparation starts there
    std::unique_ptr<Scratch> m_scratch;
};

}  // namespace talvine::map
