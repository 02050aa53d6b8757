// The app's image cache and the avatar image source built on it.
#include "shared/models/profile_contract.h"
#include "shared/services/app_image_cache.h"

#include "imagecache/cache_manager.h"

#include "wait_for_task.h"

#include <QFileInfo>
#include <QHttpServer>
#include <QHttpServerResponse>
#include <QtTest>

using namespace talvine;

class TestAppImageCache : public QObject {
    Q_OBJECT

private slots:
    // The app's cache must be one object for every caller and separate from the library's default
    // instance. Its configured key also names its directory and appears in its index path.
    void isOneSharedCacheWithItsOwnSettings()
    {
        imagecache::CacheManager& cache = AppImageCacheManager::instance();
        QCOMPARE(&AppImageCacheManager::instance(), &cache);
        QVERIFY(&cache != &imagecache::CacheManager::defaultInstance());
        QCOMPARE(cache.config().key, QStringLiteral("talvine_image_cache_v1"));
        QCOMPARE(cache.config().stalePeriod, std::chrono::seconds(1209600));
        QCOMPARE(cache.config().maxObjects, 400);
        QCOMPARE(QFileInfo(cache.directory()).fileName(), QStringLiteral("talvine_image_cache_v1"));
        QVERIFY(cache.indexPath().contains(QStringLiteral("talvine_image_cache_v1")));
    }

    void avatarSourceUsesTheVersionedAddressAsKey()
    {
        // The address loses its surrounding spaces and the version goes on as a v query item after
        // the existing one. Key and download address come out as the same string.
        const auto source = avatarImageProviderForProfile(QStringLiteral(" https://cdn.example.com/a.png?size=64 "),
                                                          QStringLiteral("abc"));
        QVERIFY(source);
        QCOMPARE(source->cacheKey, QStringLiteral("https://cdn.example.com/a.png?size=64&v=abc"));
        QCOMPARE(source->url, QUrl(QStringLiteral("https://cdn.example.com/a.png?size=64&v=abc")));
        QCOMPARE(source->cache, &AppImageCacheManager::instance());
        // A missing version or a blank address gives no source at all.
        QVERIFY(!avatarImageProviderForProfile(QStringLiteral("a.png"), QString()));
        QVERIFY(!avatarImageProviderForProfile(QStringLiteral("  "), QStringLiteral("abc")));
    }

    // A newer profile version is a new address, so a new download and a new entry.
    void newVersionIsFetchedAgain()
    {
        // Counts hits on the local server, so a result served from disk shows as no new request.
        int requests = 0;
        QHttpServer server;
        server.route("/avatar.png", [&requests] {
            ++requests;
            return QHttpServerResponse("image/png", QByteArray("not really a png"));
        });
        // Port 0 lets the system pick a free port; listen answers 0 on failure, which the next
        // check catches.
        const quint16 port = server.listen(QHostAddress::LocalHost, 0);
        QVERIFY(port != 0);
        const QString address = QStringLiteral("http://127.0.0.1:%1/avatar.png").arg(port);
        imagecache::CacheManager& cache = AppImageCacheManager::instance();

        // Each load builds a fresh source for the given version and waits for the file through the
        // cache and key that source carries.
        const auto load = [&](const QString& updatedAt) {
            const auto source = avatarImageProviderForProfile(address, updatedAt);
            return testing::waitForTask(source->cache->getSingleFile(source->url, source->cacheKey));
        };
        const imagecache::CachedFile first = load(QStringLiteral("2024-05-01T10:00:00Z"));
        const imagecache::CachedFile again = load(QStringLiteral("2024-05-01T10:00:00Z"));
        // Same version, same key: the second load is read from disk, so the server saw one request
        // and only the first result came from the network.
        QCOMPARE(requests, 1);
        QVERIFY(first.fromNetwork);
        QVERIFY(!again.fromNetwork);
        const imagecache::CachedFile newer = load(QStringLiteral("2024-06-01T10:00:00Z"));
        QCOMPARE(requests, 2);
        // A newer version changes the key, so the cache misses and downloads again, storing the
        // file under the app cache directory.
        QVERIFY(newer.key != first.key);
        QVERIFY(newer.path.startsWith(cache.directory()));
    }
};

QTEST_MAIN(TestAppImageCache)
#include "tst_app_image_cache.moc"
