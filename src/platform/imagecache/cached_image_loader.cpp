/*
 * Shares one download and one decode among concurrent image requests through a process-wide flight
 * table keyed by memory key. load answers from the memory cache when it can; otherwise it joins
 * the flight for its key or starts runLoad. runLoad fetches the file through a CacheManager,
 * decodes it asynchronously and fills the memory cache. A file read from disk that will not decode
 * is removed and downloaded once more, and a final failure removes the stored file before the
 * error reaches every waiter.
 */
#include "imagecache/cached_image_loader.h"

#include "imagecache/cache_address.h"
#include "imagecache/image_memory_cache.h"

#include <QCoroFuture>
#include <QHash>
#include <QPointer>
#include <QPromise>

#include <memory>

namespace talvine::imagecache {

namespace {

struct Flight {
    quint64 id = 0;
    QFuture<QImage> future;
};

QHash<QString, Flight>& flights()
{
    // A static table shared by all callers. Flights remove themselves when they end, so its size
    // is the number of loads running.
    static QHash<QString, Flight> table;
    return table;
}

// Gives each flight an id, so runLoad removes only the table entry it created.
quint64 g_flightCounter = 0;

CacheError decodeFailure(const DecodedImage& decoded, const QUrl& url)
{
    // tooLarge reports the source dimensions; every other outcome that is not decoded is reported
    // as Decode.
    if (decoded.outcome == DecodedImage::Outcome::tooLarge) {
        const QSize size = decoded.sourceSize;
        return CacheError(CacheError::Kind::TooLarge,
                          QStringLiteral("The picture at %1 is too large to show (%2 × %3)")
                              .arg(displayAddress(url))
                              .arg(size.width())
                              .arg(size.height()));
    }
    return CacheError(CacheError::Kind::Decode,
                      QStringLiteral("The file at %1 is not an image").arg(displayAddress(url)));
}

// The download and decode behind one flight; ends the flight with its picture or its error.
QCoro::Task<void> runLoad(std::shared_ptr<QPromise<QImage>> promise, quint64 id, QString memory,
                          QPointer<CacheManager> manager, QUrl url, QString key, DecodeOptions options,
                          RequestHeaders headers)
{
    auto finishFlight = [&] {
        if (flights().value(memory).id == id)
            flights().remove(memory);
    };
    // Read before any await: if the memory cache's generation changes during the load, the picture
    // is still returned but not stored.
    const quint64 generation = ImageMemoryCache::instance().generation();
    try {
        if (!manager)
            throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was closed"));
        CachedFile file = co_await manager->getSingleFile(url, key, headers);
        DecodedImage decoded = co_await ImageDecoder::decodeFileAsync(file.path, options);
        // Only copies read from disk get a second try. A freshly downloaded file that will not
        // decode, or any tooLarge result, goes straight to the failure below.
        if (decoded.outcome == DecodedImage::Outcome::notAnImage && !file.fromNetwork && manager) {
            // The file on disk is unreadable (damaged or removed behind our back): fetch it again.
            co_await manager->removeFile(key);
            // The manager may have been deleted while removeFile ran.
            if (manager) {
                file = co_await manager->downloadFile(url, key, headers);
                decoded = co_await ImageDecoder::decodeFileAsync(file.path, options);
            }
        }
        if (decoded.outcome != DecodedImage::Outcome::decoded) {
            if (manager)
                co_await manager->removeFile(key);  // a failure is never kept
            throw decodeFailure(decoded, url);
        }
        // A picture of a session the memory cache was emptied for is handed over, not kept.
        if (ImageMemoryCache::instance().generation() == generation)
            ImageMemoryCache::instance().insert(memory, decoded.image);
        finishFlight();
        promise->addResult(decoded.image);
        promise->finish();
    } catch (...) {
        finishFlight();
        promise->setException(std::current_exception());
        promise->finish();
    }
}

}  // namespace

QString CachedImageLoader::memoryKey(const CacheManager& cache, const QString& key, const DecodeOptions& options)
{
    const QSize t = options.target;
    // For example, cache key "default_image_cache" with target 300×200 and Qt::KeepAspectRatio (1)
    // gives "default_image_cache\n<stored key>\n300x200/1"; the newlines keep the cache key, the
    // entry key and the size apart.
    return cache.config().key + QLatin1Char('\n') + storedCacheKey(key)
        + QStringLiteral("\n%1x%2/%3").arg(t.width()).arg(t.height()).arg(int(options.mode));
}

std::optional<QImage> CachedImageLoader::peek(const CacheManager& cache, const QUrl& url, const QString& key,
                                              const DecodeOptions& options)
{
    // An empty key falls back to the address text, as in load, so both compute the same memory
    // key.
    return ImageMemoryCache::instance().find(memoryKey(cache, key.isEmpty() ? url.toString() : key, options));
}

int CachedImageLoader::loadsInFlight()
{
    return int(flights().size());
}

QCoro::Task<QImage> CachedImageLoader::load(CacheManager& cache, QUrl url, QString key, DecodeOptions options,
                                            RequestHeaders headers)
{
    // Throws before any table entry exists, so a bad address never starts a flight.
    CacheManager::checkAddress(url);
    if (key.isEmpty())
        key = url.toString();
    const QString memory = memoryKey(cache, key, options);
    if (auto hit = ImageMemoryCache::instance().find(memory))
        co_return *hit;
    // An invalid future means no flight is running for this key and size, so this call starts one;
    // otherwise it joins the running one.
    QFuture<QImage> shared = flights().value(memory).future;
    if (!shared.isValid()) {
        auto promise = std::make_shared<QPromise<QImage>>();
        promise->start();
        shared = promise->future();
        const quint64 id = ++g_flightCounter;
        flights().insert(memory, {id, shared});
        runLoad(promise, id, memory, QPointer<CacheManager>(&cache), url, key, options, headers);
    }
    co_return co_await shared;
}

}  // namespace talvine::imagecache
