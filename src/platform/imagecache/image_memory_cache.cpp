/*
 * Keeps decoded images in a QCache whose costs are kilobytes: the byte bound becomes a kilobyte
 * bound, and each image costs its size rounded up to whole kilobytes, never less than 1.
 */
#include "imagecache/image_memory_cache.h"

#include <algorithm>

namespace talvine::imagecache {

// The bound is at least 1 kilobyte: 64 MB gives 65536, and a bound under 1024 bytes still gives 1.
ImageMemoryCache::ImageMemoryCache(qint64 maxBytes) : m_images(qsizetype(std::max<qint64>(1, maxBytes / 1024))) {}

ImageMemoryCache& ImageMemoryCache::instance()
{
    static ImageMemoryCache cache;
    return cache;
}

std::optional<QImage> ImageMemoryCache::find(const QString& key) const
{
    // QImage is implicitly shared, so this copy shares its pixels with the one the cache keeps.
    if (const QImage* image = m_images.object(key))
        return *image;
    return std::nullopt;
}

void ImageMemoryCache::insert(const QString& key, const QImage& image)
{
    // Null images are never stored.
    if (image.isNull())
        return;
    // Rounded up: a 100×100 ARGB32 image of 40000 bytes costs (40000 + 1023) / 1024 = 40.
    m_images.insert(key, new QImage(image), std::max<qsizetype>(1, (image.sizeInBytes() + 1023) / 1024));
}

void ImageMemoryCache::remove(const QString& key)
{
    m_images.remove(key);
}

void ImageMemoryCache::clear()
{
    // Bumped as well as emptied, so a load that started earlier can see that its result belongs to
    // a cleared cache.
    ++m_generation;
    m_images.clear();
}

}  // namespace talvine::imagecache
