#pragma once

// A named file cache for network resources (images, documents) with its index in SQLite.
//
//   using namespace talvine::imagecache;
//   CacheManager::setSharedEnvironment({sqlitePlugin, &networkAccessManager});
//   CacheManager& cache = CacheManager::shared({"my_cache_v1", std::chrono::days(14), 400});
//   CachedFile file = co_await cache.getSingleFile(QUrl("https://host/a.png"));   // throws CacheError
//   co_await cache.emptyCache();
//
// Files live in <cache dir>/<key>/ and the index in <cache dir>/<key>.db. A fresh entry is served
// from disk; a stale one is downloaded again; beyond maxObjects files or maxBytes bytes the least
// recently used entries go. Concurrent requests for one key share one download; failures are
// never cached. Downloads stay within their limits (the config's, or the request's). Only http
// and https addresses are fetched. Keys and addresses are kept without their query (see
// cache_address.h); the folders are the user's alone (0700). Everything is called on the thread
// that owns the manager.

#include "imagecache/cache_config.h"
#include "imagecache/cache_entry.h"
#include "imagecache/cache_error.h"
#include "imagecache/cache_index.h"

#include <QCoroTask>
#include <QHash>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QUrl>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace talvine::plugins {
class Sqlite;
}

namespace talvine::imagecache {

using RequestHeaders = QMap<QByteArray, QByteArray>;

class CacheManager : public QObject {
    Q_OBJECT
public:
    // What shared instances are built with (set once at start-up, before the first use).
    struct Environment {
        plugins::Sqlite* sqlite = nullptr;
        QNetworkAccessManager* network = nullptr;
    };

    // sqlite opens the index (null: a QSQLITE connection of our own); network fetches (null: an
    // access manager owned by the cache).
    CacheManager(CacheConfig config, plugins::Sqlite* sqlite, QNetworkAccessManager* network = nullptr,
                 QObject* parent = nullptr);
    ~CacheManager() override;

    static void setSharedEnvironment(Environment environment);
    // The one instance for config.key, created on first use (later calls ignore the other settings).
    static CacheManager& shared(const CacheConfig& config);
    // The cache of network images that name no cache of their own.
    static CacheManager& defaultInstance();
    static CacheConfig defaultConfig();

    const CacheConfig& config() const { return m_config; }
    QString directory() const { return m_directory; }
    QString indexPath() const { return m_indexPath; }

    // The file for the address: from disk when fresh, else downloaded. key defaults to the address.
    // limits: this request's download limits instead of the config's.
    QCoro::Task<CachedFile> getSingleFile(QUrl url, QString key = {}, RequestHeaders headers = {},
                                          std::optional<DownloadLimits> limits = std::nullopt);
    // Downloads even when a fresh entry exists (joining a download already running for the key).
    QCoro::Task<CachedFile> downloadFile(QUrl url, QString key = {}, RequestHeaders headers = {},
                                         std::optional<DownloadLimits> limits = std::nullopt);
    // The entry on disk for key, fresh or stale, without any network access.
    QCoro::Task<std::optional<CachedFile>> getFileFromCache(QString key);
    // Stores bytes fetched elsewhere under key (the address is kept for reference).
    QCoro::Task<CachedFile> putFile(QUrl url, QByteArray bytes, QString key = {});
    QCoro::Task<void> removeFile(QString key);
    // Removes every entry and file. Downloads still running are not kept: their callers get a
    // Storage error, so nothing fetched for an earlier session lands after the emptying.
    QCoro::Task<void> emptyCache();

    // Entries currently indexed (for diagnostics and tests).
    int entryCount() const { return int(m_entries.size()); }
    // Bytes of the files currently indexed.
    qint64 totalBytes() const;
    // Whether a usable index file backs the cache (false only when no database could be opened).
    bool isPersistent() const { return m_persistent; }
    bool indexWasRebuilt() const { return m_rebuilt; }

    // Throws CacheError::UnsupportedAddress unless url is an absolute http or https address.
    static void checkAddress(const QUrl& url);

private:
    QDateTime now() const;
    QCoro::Task<void> ensureLoaded();
    CachedFile toFile(const CacheEntry& entry, bool fromNetwork) const;
    QCoro::Task<void> runDownload(std::shared_ptr<QPromise<CachedFile>> promise, quint64 id, QUrl url, QString key,
                                  RequestHeaders headers, DownloadLimits limits);
    QCoro::Task<CachedFile> store(QString key, QString url, QByteArray bytes, bool fromNetwork);
    void touch(CacheEntry& entry);
    void enforceLimits();

    CacheConfig m_config;
    QString m_directory;
    QString m_indexPath;
    QPointer<QNetworkAccessManager> m_network;
    std::unique_ptr<CacheIndex> m_index;
    QFuture<CacheIndex::Loaded> m_loading;
    bool m_loaded = false;
    bool m_persistent = true;
    bool m_rebuilt = false;
    QHash<QString, CacheEntry> m_entries;
    struct Pending {
        quint64 id = 0;
        QFuture<CachedFile> future;
    };
    QHash<QString, Pending> m_pending;
    quint64 m_downloadCounter = 0;
    quint64 m_emptied = 0;  // counts emptyCache() calls
};

}  // namespace talvine::imagecache
