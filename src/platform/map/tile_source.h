#pragma once

#include "clock/clock_timer.h"
#include "map/tile_id.h"
#include "map/tile_layer.h"

#include <QCache>
#include <QCoroTask>
#include <QHash>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <functional>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace talvine::imagecache {
class CacheManager;
}

namespace talvine::map {

// Loads the tiles of one layer: memory cache, then the disk cache (optional), then the network.
// request() states which tiles are wanted now: duplicates are merged, tiles no longer wanted are
// cancelled, and a failed tile is asked for again only after a delay that grows with each failure
// (2 s doubling up to 60 s). tileReady() tells the view to repaint.
class TileSource : public QObject {
    Q_OBJECT
public:
    TileSource(TileLayer layer, QNetworkAccessManager* network, imagecache::CacheManager* diskCache = nullptr,
               QObject* parent = nullptr);
    ~TileSource() override;

    const TileLayer& layer() const { return m_layer; }
    void setHighDensity(bool highDensity);
    bool highDensity() const { return m_highDensity; }
    void setMaxConcurrentRequests(int count) { m_maxConcurrent = std::max(1, count); }
    // Decoded tiles kept in memory, bounded by their size (default 64 MiB).
    void setMemoryCapacity(qint64 bytes) { m_memory.setMaxCost(qsizetype(std::max<qint64>(1, bytes / 1024))); }

    std::optional<QImage> cached(const TileId& tile) const;
    void insert(const TileId& tile, const QImage& image);

    void request(const QList<TileId>& wanted);

    int inFlightCount() const { return int(m_inFlight.size()); }
    int queuedCount() const { return int(m_queue.size()); }
    int networkRequestCount() const { return m_networkRequests; }
    bool isFailed(const TileId& tile) const { return m_failures.contains(tile.wrapped()); }

signals:
    void tileReady(talvine::map::TileId tile);
    void tileFailed(talvine::map::TileId tile);
    // A failed tile may be asked for again.
    void retryDue();

private:
    struct Flight {
        QPointer<QNetworkReply> reply;
        bool cancelled = false;
    };
    struct Failure {
        int attempts = 0;
        qint64 retryAt = 0;
    };

    void pump();
    QCoro::Task<void> load(TileId tile, std::shared_ptr<Flight> flight);
    void fail(const TileId& tile);
    void scheduleRetry();
    void keep(const TileId& tile, const QImage& image);

    TileLayer m_layer;
    QPointer<QNetworkAccessManager> m_network;
    QPointer<imagecache::CacheManager> m_disk;
    bool m_highDensity = false;
    int m_maxConcurrent = 6;
    QCache<TileId, QImage> m_memory;  // cost in KiB
    QHash<TileId, std::shared_ptr<Flight>> m_inFlight;
    QList<TileId> m_queue;
    QSet<TileId> m_wanted;
    QHash<TileId, Failure> m_failures;
    ClockTimer m_retry;  // for the earliest failure's retry
    int m_networkRequests = 0;
};

}  // namespace talvine::map
