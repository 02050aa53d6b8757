/*
 * Configures the app's image cache on the first call (14 days, 400 objects, 100 MiB, picture
 * download limits). A function-local static keeps the returned manager reference, so later calls
 * skip the setup.
 */
#include "shared/services/app_image_cache.h"

#include "imagecache/cache_manager.h"

#include <chrono>

namespace talvine {

imagecache::CacheManager& AppImageCacheManager::instance()
{
    static imagecache::CacheManager& cache = []() -> imagecache::CacheManager& {
        imagecache::CacheConfig config;
        config.key = QStringLiteral("talvine_image_cache_v1");
        config.stalePeriod = std::chrono::days(14);
        config.maxObjects = 400;
        config.maxBytes = 100 * 1024 * 1024;
        config.downloads = imagecache::DownloadLimits::pictures();
        return imagecache::CacheManager::shared(config);
    }();
    return cache;
}

}  // namespace talvine
