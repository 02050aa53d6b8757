#pragma once

#include "imagecache/cache_manager.h"
#include "imagecache/image_decoder.h"

#include <QImage>

namespace talvine::imagecache {

// Loads a decoded image through a file cache, with the process-wide memory cache in front. The
// picture is decoded for the size it is shown at (the options' target), off the UI thread; the
// memory cache keeps one decode per key and size. Requests for the same key and size made while
// one is running share it: one download, one decode. Throws CacheError on failure: Decode when
// the file is not a picture, TooLarge when it passes the pixel budget or the allocation limit.
class CachedImageLoader {
public:
    // The key under which the memory cache holds the image of (cache, key) decoded with options.
    static QString memoryKey(const CacheManager& cache, const QString& key, const DecodeOptions& options = {});
    // The image if it is already decoded in memory for these options.
    static std::optional<QImage> peek(const CacheManager& cache, const QUrl& url, const QString& key = {},
                                      const DecodeOptions& options = {});
    static QCoro::Task<QImage> load(CacheManager& cache, QUrl url, QString key = {}, DecodeOptions options = {},
                                    RequestHeaders headers = {});
    // Loads running now (shared by every request of their key and size).
    static int loadsInFlight();
};

}  // namespace talvine::imagecache
