#pragma once

#include "imagecache/cache_manager.h"

#include <QImage>

namespace talvine::imagecache {

// Loads a decoded image through a file cache, with the process-wide memory cache in front.
// Decoding runs off the UI thread. Throws CacheError on failure.
class CachedImageLoader {
public:
    // The key under which the memory cache holds the image of (cache, key).
    static QString memoryKey(const CacheManager& cache, const QString& key);
    // The image if it is already decoded in memory.
    static std::optional<QImage> peek(const CacheManager& cache, const QUrl& url, const QString& key = {});
    static QCoro::Task<QImage> load(CacheManager& cache, QUrl url, QString key = {}, RequestHeaders headers = {});
    // Decodes a file off the UI thread; a null image when it is not a readable picture.
    static QCoro::Task<QImage> decodeFile(QString path);
    static QCoro::Task<QImage> decodeBytes(QByteArray bytes);
};

}  // namespace talvine::imagecache
