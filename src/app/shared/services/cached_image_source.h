#pragma once

#include <QString>
#include <QUrl>

namespace talvine::imagecache {
class CacheManager;
class CachedNetworkImage;
}  // namespace talvine::imagecache

namespace talvine {

// Where a cached network image view loads a picture from: the address, the cache key and the
// file cache that holds it.
struct CachedImageSource {
    QUrl url;
    QString cacheKey;
    imagecache::CacheManager* cache = nullptr;

    // Points the view at this source.
    void applyTo(imagecache::CachedNetworkImage& view) const;

    friend bool operator==(const CachedImageSource&, const CachedImageSource&) = default;
};

}  // namespace talvine
