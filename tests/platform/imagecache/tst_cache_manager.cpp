#include "image_test_server.h"
#include "wait_for_task.h"

#include "clock/manual_clock.h"
#include "fake_plugins.h"
#include "imagecache/cache_manager.h"
#include "imagecache/cached_image_loader.h"
#include "imagecache/image_memory_cache.h"

#include <QCoroTask>
#include <QDir>
#include <QFile>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QtTest>
#include <memory>

using namespace talvine::imagecache;
using talvine::ManualClock;
using talvine::testing::FakeSqlite;
using talvine::testing::ImageTestServer;

namespace {

constexpr qint64 kDayMs = 24 * 3600 * 1000;

template <class T> T await(QCoro::Task<T>&& task)
{
    return talvine::testing::waitForTask(std::move(task));
}

// Runs the task and returns the error it ends with (the test fails when it succeeds).
template <class T> std::optional<CacheError> failure(QCoro::Task<T>&& task)
{
    try {
        talvine::testing::waitForTask(std::move(task));
    } catch (const CacheError& e) {
        return e;
    }
    return std::nullopt;
}

int filesIn(const QString& dir)
{
    return int(QDir(dir).entryList(QDir::Files | QDir::Hidden).size());
}

}  // namespace

class TestCacheManager : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImageTestServer> m_server;
    FakeSqlite m_sqlite;
    std::unique_ptr<ManualClock> m_clock;

    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(m_clock->epochMs(), Qt::UTC); }

    std::unique_ptr<CacheManager> makeCache(int maxObjects = 10, bool withPlugin = true)
    {
        CacheConfig config;
        config.key = QStringLiteral("test_cache_v1");
        config.stalePeriod = std::chrono::hours(24 * 14);
        config.maxObjects = maxObjects;
        config.baseDirectory = m_dir->path();
        return std::make_unique<CacheManager>(config, withPlugin ? &m_sqlite : nullptr);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<ImageTestServer>();
        QVERIFY(m_server->port() != 0);
        m_clock
            = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        ImageMemoryCache::instance().clear();
    }

    void freshHitComesFromDiskAndSurvivesRestart_data()
    {
        QTest::addColumn<bool>("withPlugin");
        QTest::newRow("sqlite plugin") << true;
        QTest::newRow("own QSQLITE connection") << false;
    }

    void freshHitComesFromDiskAndSurvivesRestart()
    {
        QFETCH(bool, withPlugin);
        const QUrl url = m_server->url(QStringLiteral("a.png"));
        {
            auto cache = makeCache(10, withPlugin);
            const CachedFile first = await(cache->getSingleFile(url));
            QVERIFY(first.fromNetwork);
            QVERIFY(QFile::exists(first.path));
            QVERIFY(first.path.startsWith(cache->directory()));
            QCOMPARE(first.validTill, now().addDays(14));
            m_clock->advance(13 * kDayMs);
            const CachedFile second = await(cache->getSingleFile(url));
            QVERIFY(!second.fromNetwork);
            QCOMPARE(second.path, first.path);
            QVERIFY(QFile::exists(cache->indexPath()));
        }
        // A new manager over the same folder reads the index back.
        auto reopened = makeCache(10, withPlugin);
        const CachedFile third = await(reopened->getSingleFile(url));
        QVERIFY(!third.fromNetwork);
        QVERIFY(!reopened->indexWasRebuilt());
        QCOMPARE(m_server->hits(QStringLiteral("a.png")), 1);
    }

    void staleEntryIsFetchedAgain()
    {
        auto cache = makeCache();
        const QUrl url = m_server->url(QStringLiteral("b.png"));
        const CachedFile first = await(cache->getSingleFile(url));
        m_clock->advance(14 * kDayMs + 1000);
        const CachedFile second = await(cache->getSingleFile(url));
        QVERIFY(second.fromNetwork);
        QCOMPARE(m_server->hits(QStringLiteral("b.png")), 2);
        QCOMPARE(second.validTill, now().addDays(14));
        // The stale file made way for the new one.
        QTRY_COMPARE(filesIn(cache->directory()), 1);
        QTRY_VERIFY(!QFile::exists(first.path));
    }

    void leastRecentlyUsedEntriesAreEvictedAtTheLimit()
    {
        auto cache = makeCache(3);
        QHash<QString, CachedFile> files;
        for (const char* name : {"1.png", "2.png", "3.png"}) {
            files.insert(QLatin1String(name), await(cache->getSingleFile(m_server->url(QLatin1String(name)))));
            m_clock->advance(60'000);
        }
        // Using 1 makes 2 the least recently used.
        QVERIFY(!await(cache->getSingleFile(m_server->url(QStringLiteral("1.png")))).fromNetwork);
        m_clock->advance(60'000);
        await(cache->getSingleFile(m_server->url(QStringLiteral("4.png"))));
        QCOMPARE(cache->entryCount(), 3);
        QVERIFY(!await(cache->getFileFromCache(m_server->url(QStringLiteral("2.png")).toString())).has_value());
        QTRY_VERIFY(!QFile::exists(files.value(QStringLiteral("2.png")).path));
        QVERIFY(await(cache->getFileFromCache(m_server->url(QStringLiteral("1.png")).toString())).has_value());
        QTRY_COMPARE(filesIn(cache->directory()), 3);

        // The limit also holds for what a later start reads back.
        cache.reset();
        auto smaller = makeCache(2);
        QCOMPARE(await(smaller->getSingleFile(m_server->url(QStringLiteral("4.png")))).fromNetwork, false);
        QCOMPARE(smaller->entryCount(), 2);
    }

    void concurrentRequestsShareOneDownload()
    {
        auto cache = makeCache();
        const QUrl url = m_server->url(QStringLiteral("shared.png"));
        std::vector<QCoro::Task<CachedFile>> tasks;
        for (int i = 0; i < 4; ++i)
            tasks.push_back(cache->getSingleFile(url));
        QList<CachedFile> results;
        for (auto& task : tasks)
            results.append(await(std::move(task)));
        QCOMPARE(m_server->hits(QStringLiteral("shared.png")), 1);
        for (const CachedFile& f : results) {
            QCOMPARE(f.path, results.first().path);
            QVERIFY(f.fromNetwork);
        }
        QCOMPARE(filesIn(cache->directory()), 1);
    }

    void failuresAreNotCached_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("not found") << 404;
        QTest::newRow("server error") << 500;
    }

    void failuresAreNotCached()
    {
        QFETCH(int, status);
        auto cache = makeCache();
        const QString name = QStringLiteral("flaky.png");
        m_server->setStatus(name, status);
        const auto error = failure(cache->getSingleFile(m_server->url(name)));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::HttpStatus);
        QCOMPARE(error->httpStatus(), status);
        QVERIFY(error->message().contains(QString::number(status)));
        QCOMPARE(cache->entryCount(), 0);
        QCOMPARE(filesIn(cache->directory()), 0);

        m_server->clearStatus(name);
        QVERIFY(await(cache->getSingleFile(m_server->url(name))).fromNetwork);
        QCOMPARE(m_server->hits(name), 2);
    }

    void unreachableHostFails()
    {
        auto cache = makeCache();
        const quint16 closedPort = m_server->port();
        m_server.reset();
        const auto error
            = failure(cache->getSingleFile(QUrl(QStringLiteral("http://127.0.0.1:%1/image/x.png").arg(closedPort))));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::Network);
    }

    void emptyingRemovesEverything()
    {
        auto cache = makeCache();
        await(cache->getSingleFile(m_server->url(QStringLiteral("x.png"))));
        await(cache->getSingleFile(m_server->url(QStringLiteral("y.png"))));
        QCOMPARE(filesIn(cache->directory()), 2);
        await(cache->emptyCache());
        QCOMPARE(cache->entryCount(), 0);
        QCOMPARE(filesIn(cache->directory()), 0);
        QVERIFY(await(cache->getSingleFile(m_server->url(QStringLiteral("x.png")))).fromNetwork);
        QCOMPARE(m_server->hits(QStringLiteral("x.png")), 2);
        // Nothing of the emptied entries comes back after a restart.
        cache.reset();
        auto reopened = makeCache();
        QVERIFY(!await(reopened->getFileFromCache(m_server->url(QStringLiteral("y.png")).toString())).has_value());
    }

    void nonHttpAddressesAreRefusedAtOnce_data()
    {
        QTest::addColumn<QString>("address");
        QTest::newRow("file") << QStringLiteral("file:///etc/passwd");
        QTest::newRow("ftp") << QStringLiteral("ftp://127.0.0.1/a.png");
        QTest::newRow("data") << QStringLiteral("data:image/png;base64,AAAA");
        QTest::newRow("relative") << QStringLiteral("avatar.png");
        QTest::newRow("no host") << QStringLiteral("http:///a.png");
        QTest::newRow("empty") << QString();
    }

    void nonHttpAddressesAreRefusedAtOnce()
    {
        QFETCH(QString, address);
        auto cache = makeCache();
        auto task = cache->getSingleFile(QUrl(address));
        // The refusal is there before any event is processed: no request was even started.
        QVERIFY(task.isReady());
        const auto error = failure(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::UnsupportedAddress);
        QVERIFY(error->message().startsWith(QStringLiteral("Only http and https addresses")));
        const auto imageError = failure(CachedImageLoader::load(*cache, QUrl(address)));
        QVERIFY(imageError);
        QCOMPARE(imageError->kind(), CacheError::Kind::UnsupportedAddress);
        QCOMPARE(m_server->totalHits(), 0);
    }

    void damagedIndexIsRebuilt_data()
    {
        QTest::addColumn<QString>("damage");
        QTest::newRow("not a database") << QStringLiteral("garbage");
        QTest::newRow("wrong schema") << QStringLiteral("schema");
        QTest::newRow("truncated database") << QStringLiteral("truncated");
    }

    void damagedIndexIsRebuilt()
    {
        QFETCH(QString, damage);
        QString indexPath;
        QString directory;
        {
            auto cache = makeCache();
            await(cache->getSingleFile(m_server->url(QStringLiteral("old.png"))));
            indexPath = cache->indexPath();
            directory = cache->directory();
        }
        QCOMPARE(filesIn(directory), 1);
        if (damage == QLatin1String("garbage")) {
            QFile f(indexPath);
            QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
            f.write(QByteArray(4096, 'x'));
        } else if (damage == QLatin1String("truncated")) {
            QFile f(indexPath);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.resize(100));
        } else {
            QFile::remove(indexPath);
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("damage"));
            db.setDatabaseName(indexPath);
            QVERIFY(db.open());
            QSqlQuery(db).exec(QStringLiteral("CREATE TABLE cache_object (something TEXT)"));
            db.close();
            db = QSqlDatabase();
            QSqlDatabase::removeDatabase(QStringLiteral("damage"));
        }
        auto cache = makeCache();
        const CachedFile again = await(cache->getSingleFile(m_server->url(QStringLiteral("old.png"))));
        QVERIFY(cache->indexWasRebuilt());
        QVERIFY(cache->isPersistent());
        QVERIFY(again.fromNetwork);
        // The files of the lost index were cleared away; only the new download is left.
        QCOMPARE(filesIn(directory), 1);
        cache.reset();
        auto reopened = makeCache();
        QVERIFY(!await(reopened->getSingleFile(m_server->url(QStringLiteral("old.png")))).fromNetwork);
        QVERIFY(!reopened->indexWasRebuilt());
    }

    void putFileAndRemoveFile()
    {
        auto cache = makeCache();
        const QUrl url(QStringLiteral("https://tiles.example/1/2/3.png"));
        const CachedFile put = await(cache->putFile(url, QByteArrayLiteral("bytes"), QStringLiteral("tile:1/2/3")));
        QVERIFY(!put.fromNetwork);
        QFile f(put.path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArrayLiteral("bytes"));
        f.close();
        QVERIFY(put.path.endsWith(QStringLiteral(".png")));
        QVERIFY(await(cache->getFileFromCache(QStringLiteral("tile:1/2/3"))).has_value());
        await(cache->removeFile(QStringLiteral("tile:1/2/3")));
        QVERIFY(!await(cache->getFileFromCache(QStringLiteral("tile:1/2/3"))).has_value());
        QVERIFY(!QFile::exists(put.path));
    }

    void fileNamesNeverComeFromTheAddress()
    {
        auto cache = makeCache();
        const CachedFile f = await(cache->getSingleFile(
            QUrl(m_server->url(QStringLiteral("escape.png")).toString() + QStringLiteral("?name=../../escape"))));
        QCOMPARE(QFileInfo(f.path).absolutePath(), QDir(cache->directory()).absolutePath());
        QVERIFY(!QFileInfo(f.path).fileName().contains(QStringLiteral("escape")));
    }

    void memoryCacheSitsInFrontAndClearsApart()
    {
        auto cache = makeCache();
        const QUrl url = m_server->url(QStringLiteral("mem.png"));
        const QImage first = await(CachedImageLoader::load(*cache, url));
        QCOMPARE(first.size(), QSize(8, 8));
        QCOMPARE(first.pixelColor(0, 0), ImageTestServer::colorFor(QStringLiteral("mem.png")));
        QVERIFY(CachedImageLoader::peek(*cache, url).has_value());
        ImageMemoryCache::instance().clear();
        QVERIFY(!CachedImageLoader::peek(*cache, url).has_value());
        // Decoded again from the file: no second download.
        QCOMPARE(await(CachedImageLoader::load(*cache, url)).size(), QSize(8, 8));
        QCOMPARE(m_server->hits(QStringLiteral("mem.png")), 1);
        // Emptying the files leaves the memory cache alone, and the other way round.
        await(cache->emptyCache());
        QVERIFY(CachedImageLoader::peek(*cache, url).has_value());
    }

    void bodyThatIsNotAnImageFailsAndIsNotKept()
    {
        auto cache = makeCache();
        m_server->setBody(QStringLiteral("page.png"), QByteArrayLiteral("<html>not a picture</html>"));
        const auto error = failure(CachedImageLoader::load(*cache, m_server->url(QStringLiteral("page.png"))));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::Decode);
        QCOMPARE(cache->entryCount(), 0);
        QTRY_COMPARE(filesIn(cache->directory()), 0);
    }

    void damagedFileOnDiskIsFetchedAgain()
    {
        auto cache = makeCache();
        const QUrl url = m_server->url(QStringLiteral("broken.png"));
        const CachedFile f = await(cache->getSingleFile(url));
        QFile file(f.path);
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("zz");
        file.close();
        const QImage image = await(CachedImageLoader::load(*cache, url));
        QCOMPARE(image.size(), QSize(8, 8));
        QCOMPARE(m_server->hits(QStringLiteral("broken.png")), 2);
    }

    void sharedInstancesAreOnePerKey()
    {
        CacheManager::setSharedEnvironment({&m_sqlite, nullptr});
        CacheConfig config;
        config.key = QStringLiteral("shared_test_cache");
        CacheManager& a = CacheManager::shared(config);
        config.maxObjects = 5;
        CacheManager& b = CacheManager::shared(config);
        QCOMPARE(&a, &b);
        QCOMPARE(a.config().maxObjects, 200);
        QVERIFY(&CacheManager::defaultInstance() != &a);
        QCOMPARE(CacheManager::defaultInstance().config().key, CacheManager::defaultConfig().key);
        // Files go under the XDG cache location.
        const QString xdg = qEnvironmentVariable("XDG_CACHE_HOME");
        if (!xdg.isEmpty())
            QVERIFY(a.directory().startsWith(xdg));
        QVERIFY(a.directory().endsWith(QStringLiteral("/shared_test_cache")));
        QVERIFY(a.indexPath().endsWith(QStringLiteral("/shared_test_cache.db")));
    }
};

QTEST_MAIN(TestCacheManager)
#include "tst_cache_manager.moc"
