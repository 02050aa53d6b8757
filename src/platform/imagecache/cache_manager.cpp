/*
 * Keeps named file caches whose entries live in memory in m_entries and are mirrored, without
 * waiting, into a CacheIndex that writes files and rows on its own thread. Every public call first
 * awaits ensureLoaded, which merges the index's opening result exactly once; lookups then choose
 * between serving the stored file and downloading it. Downloads for one key share a promise held
 * in m_pending, and store has the index write the file before the entry becomes visible. After
 * each load and store, enforceLimits drops stale and least recently touched entries, while
 * m_emptied lets emptyCache fail downloads that began before it.
 */
#include "imagecache/cache_manager.h"

#include "clock/clock.h"
#include "imagecache/cache_address.h"
#include "imagecache/limited_download.h"

#include <QCoreApplication>
#include <QCoroFuture>
#include <QDir>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUuid>
#include <algorithm>

namespace talvine::imagecache {

namespace {

// Function-local statics are built on first use, so these shared tables exist before any shared()
// call whatever the static initialisation order.
CacheManager::Environment& sharedEnvironment()
{
    static CacheManager::Environment environment;
    return environment;
}

QHash<QString, QPointer<CacheManager>>& sharedInstances()
{
    // Holds QPointers: once an instance is deleted its slot reads null, and shared() builds a
    // fresh one for that key.
    static QHash<QString, QPointer<CacheManager>> instances;
    return instances;
}

QString defaultBaseDirectory()
{
    // Falls back to the generic cache location plus the application name when the per-application
    // location is empty.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::CacheLocation);
    if (dir.isEmpty())
        dir = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation))
                  .filePath(QCoreApplication::applicationName());
    return dir;
}

// A file name of our own making; only a short alphanumeric suffix of the address survives.
QString newFileName(const QString& url)
{
    QString name = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString suffix = QFileInfo(QUrl(url).path()).suffix().toLower();
    static const QRegularExpression plain(QStringLiteral("^[a-z0-9]{1,5}$"));
    if (plain.match(suffix).hasMatch())
        name += QLatin1Char('.') + suffix;
    return name;
}

}  // namespace

CacheManager::CacheManager(CacheConfig config, plugins::Sqlite* sqlite, QNetworkAccessManager* network, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_network(network)
{
    // An empty key falls back to the default cache's key, so the folder and index file names
    // always have a key part.
    if (m_config.key.isEmpty())
        m_config.key = defaultConfig().key;
    const QString base = m_config.baseDirectory.isEmpty() ? defaultBaseDirectory() : m_config.baseDirectory;
    m_directory = QDir(base).filePath(m_config.key);
    m_indexPath = QDir(base).filePath(m_config.key + QStringLiteral(".db"));
    // A manager created here is parented to this object, so it is deleted with the cache.
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    m_index = std::make_unique<CacheIndex>(sqlite, m_indexPath, m_directory);
    // Opening starts at once on the index thread; callers only meet its result in ensureLoaded.
    m_loading = m_index->open();
}

CacheManager::~CacheManager() = default;

void CacheManager::setSharedEnvironment(Environment environment)
{
    sharedEnvironment() = environment;
}

CacheManager& CacheManager::shared(const CacheConfig& config)
{
    auto& instances = sharedInstances();
    // operator[] inserts a null slot for an unseen key, so one lookup both finds and reserves it.
    // Only the key is compared, so a later config with other settings gets the existing instance.
    QPointer<CacheManager>& slot = instances[config.key];
    if (!slot) {
        // The environment is read when an instance is created; changing it afterwards leaves
        // existing instances as they are.
        const Environment env = sharedEnvironment();
        // Parented to the application object, so shared instances live until that object is
        // destroyed.
        slot = new CacheManager(config, env.sqlite, env.network, QCoreApplication::instance());
    }
    return *slot;
}

CacheManager& CacheManager::defaultInstance()
{
    return shared(defaultConfig());
}

CacheConfig CacheManager::defaultConfig()
{
    CacheConfig config;
    config.key = QStringLiteral("default_image_cache");
    // 24 × 30 hours is 30 days without use before an entry is stale.
    config.stalePeriod = std::chrono::hours(24 * 30);
    config.maxObjects = 200;
    // 200 × 1024 × 1024 bytes is 200 MiB.
    config.maxBytes = 200 * 1024 * 1024;
    config.downloads = DownloadLimits::pictures();
    return config;
}

void CacheManager::checkAddress(const QUrl& url)
{
    const QString scheme = url.scheme().toLower();
    if (!url.isValid() || (scheme != QLatin1String("http") && scheme != QLatin1String("https"))
        || url.host().isEmpty()) {
        throw CacheError(
            CacheError::Kind::UnsupportedAddress,
            QStringLiteral("Only http and https addresses can be fetched: \"%1\"").arg(displayAddress(url)));
    }
}

QDateTime CacheManager::now() const
{
    // Every freshness and staleness comparison in this file reads the time through here, in UTC,
    // from the Clock's epoch milliseconds.
    return QDateTime::fromMSecsSinceEpoch(Clock::instance().epochMs(), Qt::UTC);
}

QCoro::Task<void> CacheManager::ensureLoaded()
{
    // Fast path after the first merge; before it, any number of callers may be awaiting the same
    // m_loading future.
    if (m_loaded)
        co_return;
    QPointer<CacheManager> self(this);
    const CacheIndex::Loaded loaded = co_await m_loading;
    // A second waiter resumes after the first has merged, so the m_loaded check keeps the rows
    // from being merged and trimmed twice. The QPointer check covers a manager deleted during the
    // wait.
    if (!self || m_loaded)
        co_return;
    m_loaded = true;
    m_persistent = loaded.persistent;
    m_rebuilt = loaded.rebuilt;
    for (const CacheEntry& e : loaded.entries) {
        // Entries written while the index was loading are newer than what the disk held.
        if (!m_entries.contains(e.key))
            m_entries.insert(e.key, e);
    }
    // The loaded rows may already exceed the limits or include stale entries, and they are trimmed
    // here.
    enforceLimits();
}

CachedFile CacheManager::toFile(const CacheEntry& entry, bool fromNetwork) const
{
    CachedFile file;
    file.key = entry.key;
    file.path = QDir(m_directory).filePath(entry.relativePath);
    file.url = entry.url;
    file.validTill = entry.validTill;
    file.fromNetwork = fromNetwork;
    return file;
}

// Updates the in-memory time at once; the index write is queued and not awaited.
void CacheManager::touch(CacheEntry& entry)
{
    entry.touched = now();
    m_index->touch(entry.key, entry.touched);
}

QCoro::Task<CachedFile> CacheManager::getSingleFile(QUrl url, QString key, RequestHeaders headers,
                                                    std::optional<DownloadLimits> limits)
{
    // Checked before the await, so an unsupported address throws without waiting for the index.
    checkAddress(url);
    key = storedCacheKey(key.isEmpty() ? url.toString() : key);
    QPointer<CacheManager> self(this);
    co_await ensureLoaded();
    if (!self)
        throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was closed"));
    auto it = m_entries.find(key);
    // Fresh means validTill is strictly after now. A stale entry stays in m_entries until a
    // download replaces it or the limits remove it.
    if (it != m_entries.end() && it->validTill > now()) {
        touch(*it);
        co_return toFile(*it, false);
    }
    co_return co_await downloadFile(url, key, headers, limits);
}

QCoro::Task<CachedFile> CacheManager::downloadFile(QUrl url, QString key, RequestHeaders headers,
                                                   std::optional<DownloadLimits> limits)
{
    checkAddress(url);
    key = storedCacheKey(key.isEmpty() ? url.toString() : key);
    QPointer<CacheManager> self(this);
    co_await ensureLoaded();
    if (!self)
        throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was closed"));
    // value() gives an invalid future when no download runs for the key, so this caller starts
    // one; otherwise it joins the running one.
    QFuture<CachedFile> pending = m_pending.value(key).future;
    if (!pending.isValid()) {
        // The promise is shared with runDownload, whose task is not awaited here; callers see its
        // outcome only through the future.
        auto promise = std::make_shared<QPromise<CachedFile>>();
        promise->start();
        pending = promise->future();
        // Each download gets a new id, so runDownload removes only its own m_pending entry.
        const quint64 id = ++m_downloadCounter;
        m_pending.insert(key, {id, pending});
        // The request's limits win; without them the config's download limits apply.
        runDownload(promise, id, url, key, headers, limits.value_or(m_config.downloads));
    }
    co_return co_await pending;
}

QCoro::Task<void> CacheManager::runDownload(std::shared_ptr<QPromise<CachedFile>> promise, quint64 id, QUrl url,
                                            QString key, RequestHeaders headers, DownloadLimits limits)
{
    QPointer<CacheManager> self(this);
    // Snapshot compared after the fetch: any emptyCache call in between increments m_emptied, and
    // the fetched bytes are then discarded with a Storage error.
    const quint64 emptied = m_emptied;
    // Only this download's own entry is removed (a later one may have taken the key since).
    auto finishPending = [&] {
        // self is checked first because this lambda may run after the manager has been deleted.
        if (self && m_pending.value(key).id == id)
            m_pending.remove(key);
    };
    try {
        if (!m_network)
            throw CacheError(CacheError::Kind::Network, QStringLiteral("No network access"));
        QNetworkRequest request(url);
        // Header names and values are passed through unchanged as raw headers.
        for (auto h = headers.cbegin(); h != headers.cend(); ++h)
            request.setRawHeader(h.key(), h.value());
        // The fetch is bounded by limits; its errors fall to the catch below and reach every
        // caller that joined this download.
        const QByteArray bytes = co_await fetchLimited(*m_network, request, limits);
        if (!self)
            throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was closed"));
        if (m_emptied != emptied)
            throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was emptied during the download"));
        CachedFile file = co_await store(key, displayAddress(url), bytes, true);
        // The pending entry is dropped before the promise finishes, on failure as well, so nothing
        // failed stays joinable and the next request for the key starts a new download.
        finishPending();
        promise->addResult(file);
        promise->finish();
    } catch (...) {
        finishPending();
        promise->setException(std::current_exception());
        promise->finish();
    }
}

QCoro::Task<CachedFile> CacheManager::store(QString key, QString url, QByteArray bytes, bool fromNetwork)
{
    QPointer<CacheManager> self(this);
    CacheEntry entry;
    entry.key = key;
    entry.url = url;
    entry.relativePath = newFileName(url);
    entry.touched = now();
    // The entry stays fresh for stalePeriod's count, taken as seconds, from the moment it is
    // stored.
    entry.validTill = entry.touched.addSecs(m_config.stalePeriod.count());
    entry.length = bytes.size();
    // The entry joins m_entries only after the index reports the write succeeded, so no lookup can
    // hand out a file that is not yet on disk.
    QFuture<bool> writing = m_index->store(entry, bytes);
    const bool written = co_await writing;
    if (!self)
        throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was closed"));
    if (!written)
        throw CacheError(CacheError::Kind::Storage,
                         QStringLiteral("Could not write the cache file for %1").arg(displayAddress(QUrl(url))));
    const auto old = m_entries.constFind(key);
    // A replaced entry's file is removed on its own. The keys list is empty because the key's row
    // now describes the new file.
    if (old != m_entries.cend() && old->relativePath != entry.relativePath)
        m_index->remove(QStringList(), QStringList{old->relativePath});
    m_entries.insert(key, entry);
    // Limits are checked with the new entry counted. Being the newest, it comes at or near the
    // front of the order.
    enforceLimits();
    co_return toFile(entry, fromNetwork);
}

QCoro::Task<std::optional<CachedFile>> CacheManager::getFileFromCache(QString key)
{
    key = storedCacheKey(key);
    QPointer<CacheManager> self(this);
    co_await ensureLoaded();
    // A manager deleted during loading gives no file rather than an error.
    if (!self)
        co_return std::nullopt;
    auto it = m_entries.find(key);
    if (it == m_entries.end())
        co_return std::nullopt;
    // Stale entries are returned as well, and reading one still counts as a use for the limits.
    touch(*it);
    co_return toFile(*it, false);
}

QCoro::Task<CachedFile> CacheManager::putFile(QUrl url, QByteArray bytes, QString key)
{
    // putFile does not call checkAddress: nothing is fetched, so any address is accepted for
    // reference.
    key = storedCacheKey(key.isEmpty() ? url.toString() : key);
    QPointer<CacheManager> self(this);
    co_await ensureLoaded();
    if (!self)
        throw CacheError(CacheError::Kind::Storage, QStringLiteral("The cache was closed"));
    co_return co_await store(key, displayAddress(url), bytes, false);
}

QCoro::Task<void> CacheManager::removeFile(QString key)
{
    key = storedCacheKey(key);
    QPointer<CacheManager> self(this);
    co_await ensureLoaded();
    if (!self)
        co_return;
    const auto it = m_entries.constFind(key);
    if (it == m_entries.cend())
        co_return;
    const QString path = it->relativePath;
    // Erased before the index removal is awaited, so lookups made during the wait already miss the
    // entry.
    m_entries.erase(it);
    const QStringList keys{key};
    const QStringList files{path};
    QFuture<void> removing = m_index->remove(keys, files);
    co_await removing;
}

QCoro::Task<void> CacheManager::emptyCache()
{
    // The first increment comes before waiting for the load, so downloads started earlier fail
    // their emptied check. The second, after the wait, also catches downloads begun while the
    // index was loading.
    ++m_emptied;
    QPointer<CacheManager> self(this);
    co_await ensureLoaded();
    if (!self)
        co_return;
    ++m_emptied;
    m_entries.clear();
    QFuture<void> clearing = m_index->clear();
    co_await clearing;
}

qint64 CacheManager::totalBytes() const
{
    qint64 total = 0;
    // Sums only what m_entries holds in memory; no file sizes are read from disk.
    for (const CacheEntry& e : m_entries)
        total += e.length;
    return total;
}

void CacheManager::enforceLimits()
{
    // For example, with a 30-day stale period an entry last touched 31 days ago falls before the
    // cutoff and is removed whatever the other limits allow.
    const QDateTime cutoff = now().addSecs(-m_config.stalePeriod.count());
    QList<const CacheEntry*> order;
    order.reserve(m_entries.size());
    for (const CacheEntry& e : std::as_const(m_entries))
        order.append(&e);
    // Newest first: they are kept while they fit the limits.
    std::sort(order.begin(), order.end(),
              [](const CacheEntry* a, const CacheEntry* b) { return a->touched > b->touched; });
    // A negative maxObjects counts as zero, which removes every entry. A maxBytes of zero or less
    // means there is no byte limit.
    const int maxObjects = std::max(0, m_config.maxObjects);
    const qint64 maxBytes = m_config.maxBytes;
    int kept = 0;
    qint64 keptBytes = 0;
    QStringList keys;
    QStringList files;
    for (const CacheEntry* e : std::as_const(order)) {
        // Whatever nobody used for a stale period goes, and everything beyond the count or bytes.
        const bool fits = kept < maxObjects && (maxBytes <= 0 || keptBytes + e->length <= maxBytes);
        // An entry that does not fit is skipped without ending the scan. With maxObjects 5 and
        // maxBytes 10, lengths 4, 8 and 3 in newest-first order keep 4, drop 8 (12 would exceed
        // 10) and keep 3 (7 in total).
        if (fits && e->touched >= cutoff) {
            ++kept;
            keptBytes += e->length;
        } else {
            keys.append(e->key);
            files.append(e->relativePath);
        }
    }
    if (keys.isEmpty())
        return;
    for (const QString& key : std::as_const(keys))
        m_entries.remove(key);
    // The index removal is queued and not awaited; the entries are already gone from memory.
    m_index->remove(keys, files);
}

}  // namespace talvine::imagecache
