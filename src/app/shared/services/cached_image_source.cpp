/*
 * Passes the url, cache key and cache to the view's setSource.
 */
#include "shared/services/cached_image_source.h"

#include "imagecache/cached_network_image.h"

namespace talvine {

void CachedImageSource::applyTo(imagecache::CachedNetworkImage& view) const
{
    view.setSource(url, cacheKey, cache);
}

}  // namespace talvine
