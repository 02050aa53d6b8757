#pragma once

namespace talvine::imagecache {
class CacheManager;
}

namespace talvine {

// The app's own image file cache: avatars and document images, kept for 14 days, at most 400
// files and 100 MB, each download within the limits of a picture, under the name
// "talvine_image_cache_v1". The session boundary empties it when the
// signed-in user changes; other network images use the default cache.
class AppImageCacheManager {
public:
    // The shared cache, created on first use.
    static imagecache::CacheManager& instance();
};

}  // namespace talvine
