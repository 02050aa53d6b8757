#include "shared/services/app_image_cache.h"

#include "imagecache/cache_manager.h"

#include <chrono>

namespace talvine {

imagecache::CacheManager& AppImageCacheManager::instance() {
  static imagecache::CacheManager& cache = imagecache::CacheManager::shared(imagecache::CacheConfig{
      QStringLiteral("talvine_image_cache_v1"), std::chrono::days(14), 400});
  return cache;
}

}  // namespace talvine
