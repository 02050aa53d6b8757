/*
 * Creates, on first use, the two process-wide objects that map tile loading goes through: a
 * network access manager and a shared image cache. The cache is configured once with its key, a
 * 30-day staleness, limits on objects and bytes, and the tile download limits.
 */
#include "shared/services/map_tile_network.h"

#include "imagecache/cache_manager.h"

#include <QNetworkAccessManager>

#include <chrono>

namespace talvine {

QNetworkAccessManager& MapTileNetwork::network()
{
    // Never deleted, so the reference handed out stays valid for the rest of the process.
    static QNetworkAccessManager* const network = new QNetworkAccessManager;
    return *network;
}

imagecache::CacheManager& MapTileNetwork::diskCache()
{
    // The lambda runs only on the first call, through function-local static initialization; later
    // calls return the same cache.
    static imagecache::CacheManager& cache = []() -> imagecache::CacheManager& {
        imagecache::CacheConfig config;
        config.key = QStringLiteral("talvine_map_tiles_v1");
        // Tiles change rarely; a month-old tile is fetched again.
        config.stalePeriod = std::chrono::days(30);
        config.maxObjects = 3000;
        // 150 MB expressed in bytes.
        config.maxBytes = 150 * 1024 * 1024;
        config.downloads = imagecache::DownloadLimits::tiles();
        return imagecache::CacheManager::shared(config);
    }();
    return cache;
}

}  // namespace talvine
