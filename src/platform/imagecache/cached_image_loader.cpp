#include "imagecache/cached_image_loader.h"

#include "imagecache/image_memory_cache.h"

#include <QCoroFuture>
#include <QImageReader>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace talvine::imagecache {

QString CachedImageLoader::memoryKey(const CacheManager& cache, const QString& key)
{
    return cache.config().key + QLatin1Char('\n') + key;
}

std::optional<QImage> CachedImageLoader::peek(const CacheManager& cache, const QUrl& url, const QString& key)
{
    return ImageMemoryCache::instance().find(memoryKey(cache, key.isEmpty() ? url.toString() : key));
}

QCoro::Task<QImage> CachedImageLoader::decodeFile(QString path)
{
    // The future is a named local: g++ 12 destroys lambda temporaries of a co_await expression twice.
    QFuture<QImage> decoding = QtConcurrent::run([path] {
        QImageReader reader(path);
        reader.setAutoTransform(true);
        return reader.read();
    });
    co_return co_await decoding;
}

QCoro::Task<QImage> CachedImageLoader::decodeBytes(QByteArray bytes)
{
    QFuture<QImage> decoding = QtConcurrent::run([bytes] { return QImage::fromData(bytes); });
    co_return co_await decoding;
}

QCoro::Task<QImage> CachedImageLoader::load(CacheManager& cache, QUrl url, QString key, RequestHeaders headers)
{
    CacheManager::checkAddress(url);
    if (key.isEmpty())
        key = url.toString();
    const QString memory = memoryKey(cache, key);
    if (auto hit = ImageMemoryCache::instance().find(memory))
        co_return *hit;
    QPointer<CacheManager> manager(&cache);
    CachedFile file = co_await cache.getSingleFile(url, key, headers);
    QImage image = co_await decodeFile(file.path);
    if (image.isNull() && !file.fromNetwork && manager) {
        // The file on disk is unreadable (damaged or removed behind our back): fetch it again.
        co_await manager->removeFile(key);
        if (manager) {
            file = co_await manager->downloadFile(url, key, headers);
            image = co_await decodeFile(file.path);
        }
    }
    if (image.isNull()) {
        if (manager)
            co_await manager->removeFile(key);  // a failure is never kept
        throw CacheError(CacheError::Kind::Decode,
                         QStringLiteral("The file at %1 is not an image").arg(url.toString(QUrl::RemoveUserInfo)));
    }
    ImageMemoryCache::instance().insert(memory, image);
    co_return image;
}

}  // namespace talvine::imagecache
