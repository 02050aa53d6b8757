/*
 * Loads one layer's tile images as coroutines, each tracked by a Flight in m_inFlight keyed by the
 * wrapped tile. request() rebuilds the wanted set and the queue and cancels flights no longer
 * wanted. pump() then starts queued loads up to the concurrency limit. Each load tries the disk
 * cache, then the network, and either keeps the decoded image and emits tileReady, or records a
 * failure with a growing retry time and emits tileFailed. Every load that ends without being
 * cancelled calls pump() again to use the freed slot.
 */
#include "map/tile_source.h"

#include "clock/clock.h"
#include "imagecache/cache_manager.h"
#include "imagecache/image_decoder.h"
#include "imagecache/limited_download.h"

#include <QDateTime>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <algorithm>

namespace talvine::map {

namespace {
constexpr qint64 kFirstRetryDelayMs = 2000;
constexpr qint64 kMaxRetryDelayMs = 60000;

// A tile is 256 or 512 pixels square; anything much larger is not a tile.
imagecache::DecodeOptions tileDecoding()
{
    imagecache::DecodeOptions options;
    // Up to 1024×1024 pixels, four times the area of a 512-pixel tile.
    options.maxPixels = 1024 * 1024;
    options.allocationLimitMb = 8;
    return options;
}
}  // namespace

TileSource::TileSource(TileLayer layer, QNetworkAccessManager* network, imagecache::CacheManager* diskCache,
                       QObject* parent)
    : QObject(parent), m_layer(std::move(layer)), m_network(network), m_disk(diskCache), m_memory(64 * 1024)
{}

TileSource::~TileSource()
{
    // Marking each flight cancelled makes a load that resumes later return without touching
    // members, and the abort stops its download.
    for (const auto& flight : std::as_const(m_inFlight)) {
        flight->cancelled = true;
        if (flight->reply)
            flight->reply->abort();
    }
}

void TileSource::setHighDensity(bool highDensity)
{
    if (highDensity == m_highDensity)
        return;
    m_highDensity = highDensity;
    // Images of the other density no longer fit, so they are dropped. Failures are forgotten so
    // every tile may be asked for at once. The disk cache keeps both densities under different
    // keys.
    m_memory.clear();
    m_failures.clear();
}

std::optional<QImage> TileSource::cached(const TileId& tile) const
{
    if (const QImage* image = m_memory.object(tile.wrapped()))
        return *image;
    return std::nullopt;
}

void TileSource::insert(const TileId& tile, const QImage& image)
{
    keep(tile.wrapped(), image);
}

void TileSource::keep(const TileId& tile, const QImage& image)
{
    // The cost is the image size in KiB, at least 1. A 256×256 image at 4 bytes per pixel costs
    // 256, so the default capacity holds 256 such tiles.
    m_memory.insert(tile, new QImage(image), std::max<qsizetype>(1, image.sizeInBytes() / 1024));
}

void TileSource::request(const QList<TileId>& wanted)
{
    m_wanted.clear();
    QList<TileId> order;
    for (const TileId& t : wanted) {
        const TileId w = t.wrapped();
        // Duplicates are merged, including columns that wrap to the same tile. Order keeps each
        // tile's first appearance, which is the order its load starts.
        if (!m_wanted.contains(w)) {
            m_wanted.insert(w);
            order.append(w);
        }
    }
    // Cancel what is no longer on screen.
    for (auto it = m_inFlight.begin(); it != m_inFlight.end();) {
        if (!m_wanted.contains(it.key())) {
            (*it)->cancelled = true;
            if ((*it)->reply)
                (*it)->reply->abort();
            // Erased at once, so finish() in the cancelled load finds nothing to remove. A later
            // request for the tile makes a new Flight.
            it = m_inFlight.erase(it);
        } else {
            ++it;
        }
    }
    m_queue.clear();
    const qint64 t = Clock::instance().now();
    for (const TileId& tile : std::as_const(order)) {
        if (m_memory.contains(tile) || m_inFlight.contains(tile))
            continue;
        const auto failure = m_failures.constFind(tile);
        // A failed tile stays out of the queue until its retryAt passes. Only a later request()
        // call puts it back, which is what retryDue invites.
        if (failure != m_failures.cend() && failure->retryAt > t)
            continue;
        m_queue.append(tile);
    }
    pump();
}

void TileSource::pump()
{
    while (!m_queue.isEmpty() && m_inFlight.size() < m_maxConcurrent) {
        const TileId tile = m_queue.takeFirst();
        auto flight = std::make_shared<Flight>();
        // Inserted before load() runs, because load may end without ever suspending (for example
        // with no network manager) and then calls finish() and pump() itself.
        m_inFlight.insert(tile, flight);
        load(tile, flight);
    }
}

QCoro::Task<void> TileSource::load(TileId tile, std::shared_ptr<Flight> flight)
{
    QPointer<TileSource> self(this);
    const bool hd = m_highDensity;
    const QUrl url = m_layer.tileUrl(tile, hd);
    const QString key = m_layer.cacheKey(tile, hd);
    QPointer<imagecache::CacheManager> disk = m_disk;
    // Removes the entry only while it still holds this flight, so a newer flight for the same
    // tile, started after a cancel and re-request, is left alone.
    auto finish = [&] {
        if (self && m_inFlight.value(tile) == flight)
            m_inFlight.remove(tile);
    };

    if (disk) {
        std::optional<imagecache::CachedFile> hit = co_await disk->getFileFromCache(key);
        // Checked after each resumption. If the source is gone, or the tile was cancelled and its
        // entry already erased, nothing else may be touched.
        if (!self || flight->cancelled)
            co_return;
        // An expired disk copy, or one that fails to decode, falls through to the network.
        if (hit && hit->validTill > QDateTime::currentDateTimeUtc()) {
            const QImage image = (co_await imagecache::ImageDecoder::decodeFileAsync(hit->path, tileDecoding())).image;
            if (!self || flight->cancelled)
                co_return;
            if (!image.isNull()) {
                finish();
                keep(tile, image);
                m_failures.remove(tile);
                emit tileReady(tile);
                pump();
                co_return;
            }
        }
    }
    bool fetchable = true;
    try {
        imagecache::CacheManager::checkAddress(url);  // http and https only
    } catch (const imagecache::CacheError&) {
        fetchable = false;
    }
    if (!m_network || !fetchable) {
        finish();
        fail(tile);
        pump();
        co_return;
    }
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader, m_layer.userAgent());
    // Counts requests actually sent, not disk hits or unfetchable tiles.
    ++m_networkRequests;
    QByteArray bytes;
    bool fetched = false;
    // (Named, not a temporary of the co_await: g++ 12 would destroy it twice.)
    const std::function<void(QNetworkReply*)> started = [flight](QNetworkReply* reply) { flight->reply = reply; };
    try {
        // Within a tile's limits: a tile server that sends without end is cut off.
        bytes = co_await imagecache::fetchLimited(*m_network, request, imagecache::DownloadLimits::tiles(), started);
        fetched = true;
    } catch (const imagecache::CacheError&) {}
    if (!self || flight->cancelled)
        co_return;
    finish();
    if (!fetched) {
        fail(tile);
        pump();
        co_return;
    }
    const QImage image = (co_await imagecache::ImageDecoder::decodeBytesAsync(bytes, tileDecoding())).image;
    if (!self)
        co_return;
    if (image.isNull()) {
        fail(tile);
        pump();
        co_return;
    }
    // Kept in memory and announced before the disk write, so the view can repaint without waiting
    // for the write.
    keep(tile, image);
    m_failures.remove(tile);
    emit tileReady(tile);
    if (disk) {
        try {
            co_await disk->putFile(url, bytes, key);
        } catch (const std::exception&) {
            // The tile is shown; failing to keep it on disk only costs a later download.
        }
    }
    if (self)
        pump();
}

void TileSource::fail(const TileId& tile)
{
    // The first failure of a tile creates its entry with zero attempts.
    Failure& f = m_failures[tile];
    ++f.attempts;
    // Attempts 1, 2 and 3 wait 2, 4 and 8 s, and from the sixth (64 s) the 60 s cap holds. Capping
    // the shift at 10 keeps it from overflowing.
    const qint64 delay = std::min(kMaxRetryDelayMs, kFirstRetryDelayMs << std::min(f.attempts - 1, 10));
    f.retryAt = Clock::instance().now() + delay;
    emit tileFailed(tile);
    scheduleRetry();
}

void TileSource::scheduleRetry()
{
    qint64 earliest = -1;
    for (const Failure& f : std::as_const(m_failures))
        earliest = earliest < 0 ? f.retryAt : std::min(earliest, f.retryAt);
    if (earliest < 0)
        return;
    const qint64 wait = std::clamp<qint64>(earliest - Clock::instance().now(), 0, kMaxRetryDelayMs);
    // One timer serves all failures, aimed at the earliest retry.
    m_retry = Clock::instance().callAfter(wait, [this] { emit retryDue(); });
}

}  // namespace talvine::map
