/*
 * Drives CacheManager and CachedImageLoader end to end against local HTTP servers, with a
 * ManualClock in charge of time. Freshness, staleness and download deadlines are tested by moving
 * time rather than waiting. init gives each slot a new temporary folder, server and clock, and an
 * empty ImageMemoryCache. makeCache builds managers over that folder, so a second manager on it
 * shows what a restart reads back. Results are taken with await and errors with failure, both
 * through waitForTask. Checks on files that should disappear use QTRY_ so the event loop runs
 * until they do.
 */
#include "endless_http_server.h"
#include "huge_picture.h"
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
using talvine::testing::EndlessHttpServer;
using talvine::testing::FakeSqlite;
using talvine::testing::ImageTestServer;

namespace {

// One day in milliseconds, 86'400'000, for moving the clock by days.
constexpr qint64 kDayMs = 24 * 3600 * 1000;

// Rethrows whatever the task ends with, so any failure fails the slot.
template <class T> T await(QCoro::Task<T>&& task)
{
    return talvine::testing::waitForTask(std::move(task));
}

// Runs the task and returns the error it ends with (the test fails when it succeeds).
template <class T> std::optional<CacheError> failure(QCoro::Task<T>&& task)
{
    // Only CacheError is caught; any other exception escapes and fails the test. A success returns
    // nullopt, which the QVERIFY(error) after each call turns into a failure.
    try {
        talvine::testing::waitForTask(std::move(task));
    } catch (const CacheError& e) {
        return e;
    }
    return std::nullopt;
}

// Counts regular files, hidden ones included, but not folders. A folder that does not exist counts
// as 0.
int filesIn(const QString& dir)
{
    return int(QDir(dir).entryList(QDir::Files | QDir::Hidden).size());
}

}  // namespace

// The enums must be metatypes to serve as QTest data columns.
Q_DECLARE_METATYPE(talvine::testing::EndlessHttpServer::Mode)
Q_DECLARE_METATYPE(talvine::imagecache::CacheError::Kind)

class TestCacheManager : public QObject {
    Q_OBJECT

private:
    // Replaced in init for each slot, so no slot sees another's files, hits or time; m_sqlite is
    // the one member kept across slots.
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ImageTestServer> m_server;
    FakeSqlite m_sqlite;
    std::unique_ptr<ManualClock> m_clock;

    // The manual clock's time as a UTC date, for comparing with validTill.
    QDateTime now() const { return QDateTime::fromMSecsSinceEpoch(m_clock->epochMs(), Qt::UTC); }

    // The key is fixed, so every manager made in one slot uses the same folder and index; that is
    // how the reopen checks work. The stale period of 14 days matches the now().addDays(14)
    // checks. Passing withPlugin false gives the manager a null plugin, the case the data rows
    // call its own QSQLITE connection.
    std::unique_ptr<CacheManager> makeCache(int maxObjects = 10, bool withPlugin = true,
                                            qint64 maxBytes = 100 * 1024 * 1024)
    {
        CacheConfig config;
        config.key = QStringLiteral("test_cache_v1");
        config.stalePeriod = std::chrono::hours(24 * 14);
        config.maxObjects = maxObjects;
        config.maxBytes = maxBytes;
        config.baseDirectory = m_dir->path();
        return std::make_unique<CacheManager>(config, withPlugin ? &m_sqlite : nullptr);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_server = std::make_unique<ImageTestServer>();
        QVERIFY(m_server->port() != 0);
        // The clock starts at a fixed instant, so the dates the tests compare are the same on
        // every run.
        m_clock
            = std::make_unique<ManualClock>(QDateTime(QDate(2026, 3, 1), QTime(12, 0), Qt::UTC).toMSecsSinceEpoch());
        // The memory cache is a process-wide instance; without clearing, an image decoded in one
        // slot would answer in the next.
        ImageMemoryCache::instance().clear();
    }

    void freshHitComesFromDiskAndSurvivesRestart_data()
    {
        QTest::addColumn<bool>("withPlugin");
        QTest::newRow("sqlite plugin") << true;
        QTest::newRow("own QSQLITE connection") << false;
    }

    // The first request goes to the network and is valid for 14 days. Thirteen days later it is
    // still fresh, so it comes from disk with the same path. A new manager finds it through the
    // index on disk, so the server is hit once in all.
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
        // This is one second past the 14-day stale period, so the entry must be fetched again,
        // with validTill counted from the new time.
        m_clock->advance(14 * kDayMs + 1000);
        const CachedFile second = await(cache->getSingleFile(url));
        QVERIFY(second.fromNetwork);
        QCOMPARE(m_server->hits(QStringLiteral("b.png")), 2);
        QCOMPARE(second.validTill, now().addDays(14));
        // The stale file made way for the new one.
        QTRY_COMPARE(filesIn(cache->directory()), 1);
        QTRY_VERIFY(!QFile::exists(first.path));
    }

    // Trace: 1, 2 and 3 are stored a minute apart, and 1 is used again a minute later. Fetching 4
    // then exceeds the limit of 3 and evicts 2, the least recently used. Reopening with a limit of
    // 2 still finds 4 on disk without the network, and the limit is applied to what is read back.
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
        // getFileFromCache takes the key as a string, here the address's toString().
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

    // All four requests start before any is awaited, so they meet one download in flight: one hit,
    // one path, one file, and each result reports fromNetwork.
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

    // An error status fails with HttpStatus, carries the code and mentions it in the message. No
    // entry or file is left behind. Once the status is cleared, the next request goes to the
    // network again (two hits), which shows the failure was not kept.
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
        // Destroying the server closes its port, so the request is refused and must fail as
        // Network.
        m_server.reset();
        const auto error
            = failure(cache->getSingleFile(QUrl(QStringLiteral("http://127.0.0.1:%1/image/x.png").arg(closedPort))));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::Network);
    }

    // emptyCache clears entries and files. A later request downloads again, hitting the server
    // twice for x. A reopened manager does not find y, so the emptying reached the index on disk.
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
        // An empty QString makes an empty QUrl.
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

    // Three kinds of damage are made to a closed index. It is overwritten with 4096 bytes of 'x',
    // or cut to 100 bytes, or replaced by a database whose cache_object table has the wrong
    // column. The manager must rebuild it and still report isPersistent. It must clear away the
    // files of the lost entries so only the new download is left. A later reopen then reads the
    // rebuilt index without rebuilding again.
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
            // The last handle is dropped before removeDatabase; QSqlDatabase warns about and keeps
            // a connection that is still in use.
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
        // putFile stores the given bytes under its own key instead of the address. The file name
        // still ends with the address's .png, and the result is not marked fromNetwork. removeFile
        // drops both the entry and the file.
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
        // The query tries to climb out of the folder. The file must land directly in the cache
        // directory, with a name that contains nothing of the query.
        const CachedFile f = await(cache->getSingleFile(
            QUrl(m_server->url(QStringLiteral("escape.png")).toString() + QStringLiteral("?name=../../escape"))));
        QCOMPARE(QFileInfo(f.path).absolutePath(), QDir(cache->directory()).absolutePath());
        QVERIFY(!QFileInfo(f.path).fileName().contains(QStringLiteral("escape")));
    }

    // load decodes the image and keeps it in ImageMemoryCache, and peek looks only there. After
    // the memory cache is cleared, load decodes again from the file on disk without a second
    // download. emptyCache leaves the memory cache untouched.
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
        // The body is served under a .png name but cannot be decoded, so it must fail as Decode
        // and the downloaded file must go away.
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
        // Two bytes overwrite the stored PNG. The loader cannot decode them and fetches the file
        // again, giving a second hit and a good 8×8 image.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("zz");
        file.close();
        const QImage image = await(CachedImageLoader::load(*cache, url));
        QCOMPARE(image.size(), QSize(8, 8));
        QCOMPARE(m_server->hits(QStringLiteral("broken.png")), 2);
    }

    // shared hands out one manager per key, and a second call with other settings gets the same
    // one. maxObjects stays 200 from the first call's config, which never set it, and the later 5
    // is ignored. defaultInstance is a different manager under defaultConfig's key. The XDG prefix
    // is checked only when the variable is set.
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

    void downloadsStopAtTheirLimits_data()
    {
        QTest::addColumn<EndlessHttpServer::Mode>("mode");
        QTest::addColumn<qint64>("announced");
        QTest::addColumn<bool>("waitsForTheDeadline");
        QTest::addColumn<CacheError::Kind>("kind");
        // The limits used are 256 KiB and 20 s. A body that never ends and an announced
        // 100'000'000 bytes both end as TooLarge without moving time. Silence after the headers
        // and no answer at all need the clock moved past the deadline and end as TimedOut.
        QTest::newRow("a body that never ends")
            << EndlessHttpServer::Mode::endlessBody << qint64(0) << false << CacheError::Kind::TooLarge;
        QTest::newRow("a length over the cap, announced")
            << EndlessHttpServer::Mode::announcedLength << qint64(100'000'000) << false << CacheError::Kind::TooLarge;
        QTest::newRow("headers, then silence")
            << EndlessHttpServer::Mode::silentBody << qint64(0) << true << CacheError::Kind::TimedOut;
        QTest::newRow("no answer at all")
            << EndlessHttpServer::Mode::noAnswer << qint64(0) << true << CacheError::Kind::TimedOut;
    }

    void downloadsStopAtTheirLimits()
    {
        QFETCH(EndlessHttpServer::Mode, mode);
        QFETCH(qint64, announced);
        QFETCH(bool, waitsForTheDeadline);
        QFETCH(CacheError::Kind, kind);
        EndlessHttpServer server(mode, announced);
        QVERIFY(server.port() != 0);
        auto cache = makeCache();
        // The second field is timeoutMs, 20'000 ms, which the slot reads back below.
        const DownloadLimits limits{256 * 1024, 20'000};
        auto task = cache->getSingleFile(server.url(QStringLiteral("/avatar.png?token=SECRET")), {}, {}, limits);
        // The deadline follows the ManualClock. Waiting for the request first makes sure it is on
        // the wire. Advancing one millisecond past timeoutMs then fires the deadline without 20 s
        // of real time.
        if (waitsForTheDeadline) {
            QTRY_COMPARE(server.requests(), 1);
            QVERIFY(!task.isReady());
            m_clock->advance(limits.timeoutMs + 1);
        }
        const auto error = failure(std::move(task));
        QVERIFY(error);
        QCOMPARE(error->kind(), kind);
        // The token in the query must not reach the error message.
        QVERIFY2(!error->message().contains(QStringLiteral("SECRET")), qPrintable(error->message()));
        // The connection is given up, and nothing of it is kept.
        QTRY_VERIFY(server.clientClosed());
        QCOMPARE(cache->entryCount(), 0);
        QCOMPARE(filesIn(cache->directory()), 0);
    }

    // Tokens in the query must stay out of the key, the url and the path of an entry. Yet two
    // tokens on one address make two entries, and the same token finds its entry again. Error
    // messages, both for a 404 and for a refused ftp address, must not show the token. Finally the
    // index and its journal and WAL files, when present, are read for any trace of it.
    void signedAddressesLeaveNoTokenBehind()
    {
        // The temporary manager is destroyed at the end of this statement, before the one in the
        // block opens the same index.
        const QString indexPath = makeCache()->indexPath();
        {
            auto cache = makeCache();
            QUrl first = m_server->url(QStringLiteral("doc.png"));
            first.setQuery(QStringLiteral("token=SECRET-ONE"));
            QUrl second = first;
            second.setQuery(QStringLiteral("token=SECRET-TWO"));
            const CachedFile a = await(cache->getSingleFile(first));
            QVERIFY(!a.key.contains(QStringLiteral("SECRET")));
            QVERIFY(!a.url.contains(QStringLiteral("SECRET")));
            QVERIFY(!a.path.contains(QStringLiteral("SECRET")));
            // Two signed forms of one address are two entries; the same one is found again.
            QVERIFY(await(cache->getSingleFile(second)).fromNetwork);
            QVERIFY(!await(cache->getSingleFile(first)).fromNetwork);
            QVERIFY(await(cache->getFileFromCache(first.toString())).has_value());
            QCOMPARE(m_server->hits(QStringLiteral("doc.png")), 2);

            m_server->setStatus(QStringLiteral("gone.png"), 404);
            QUrl gone = m_server->url(QStringLiteral("gone.png"));
            gone.setQuery(QStringLiteral("token=SECRET-THREE"));
            const auto error = failure(cache->getSingleFile(gone));
            QVERIFY(error);
            QVERIFY2(!error->message().contains(QStringLiteral("SECRET")), qPrintable(error->message()));
            const auto refused = failure(cache->getSingleFile(QUrl(QStringLiteral("ftp://h/x.png?token=SECRET"))));
            QVERIFY(refused && !refused->message().contains(QStringLiteral("SECRET")));
        }
        // Not a byte of a token in the index on disk.
        for (const char* suffix : {"", "-journal", "-wal"}) {
            QFile f(indexPath + QLatin1String(suffix));
            if (f.open(QIODevice::ReadOnly))
                QVERIFY2(!f.readAll().contains("SECRET"), suffix);
        }
    }

    // Both the cache folder and the folder that holds the index must give the owner read, write
    // and execute, and give group and others nothing.
    void cacheFoldersAreTheUsersAlone()
    {
        auto cache = makeCache();
        await(cache->getSingleFile(m_server->url(QStringLiteral("private.png"))));
        const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup
            | QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;
        const QFileDevice::Permissions owner = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner;
        for (const QString& folder : {cache->directory(), QFileInfo(cache->indexPath()).absolutePath()}) {
            const QFileDevice::Permissions p = QFileInfo(folder).permissions();
            QVERIFY2((p & others) == 0, qPrintable(folder));
            QVERIFY2((p & owner) == owner, qPrintable(folder));
        }
    }

    // Each body is 1000 bytes against a 3000-byte limit. After five downloads only k3, k4 and k5
    // fit, exactly 3000 bytes, so k1 and k2 were evicted as the least recently used.
    void filesAreBoundedInBytes()
    {
        auto cache = makeCache(100, true, 3000);
        for (const char* name : {"k1.png", "k2.png", "k3.png", "k4.png", "k5.png"}) {
            m_server->setBody(QLatin1String(name), QByteArray(1000, 'b'));
            await(cache->getSingleFile(m_server->url(QLatin1String(name))));
            m_clock->advance(60'000);
        }
        // The three most recently used fit; the older ones went.
        QCOMPARE(cache->entryCount(), 3);
        QVERIFY(cache->totalBytes() <= 3000);
        QVERIFY(!await(cache->getFileFromCache(m_server->url(QStringLiteral("k2.png")).toString())).has_value());
        QVERIFY(await(cache->getFileFromCache(m_server->url(QStringLiteral("k5.png")).toString())).has_value());
        QTRY_COMPARE(filesIn(cache->directory()), 3);
    }

    void emptyingDropsDownloadsInFlight()
    {
        auto cache = makeCache();
        // The index is already loaded, so the next request is truly in flight when emptyCache
        // runs, as the isReady check confirms.
        await(cache->getSingleFile(m_server->url(QStringLiteral("before.png"))));  // the index is loaded
        auto running = cache->getSingleFile(m_server->url(QStringLiteral("during.png")));
        QVERIFY(!running.isReady());
        await(cache->emptyCache());
        // A download dropped by emptyCache fails as Storage, and neither an entry nor its file is
        // kept.
        const auto error = failure(std::move(running));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::Storage);
        QCOMPARE(cache->entryCount(), 0);
        QTRY_COMPARE(filesIn(cache->directory()), 0);
    }

    void picturesAreDecodedForTheirTarget_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<QSize>("target");
        QTest::addColumn<bool>("cover");
        QTest::addColumn<QSize>("decoded");
        // Cover fills the target and inside fits within it. So 5600×2800 covering 48×48 gives
        // 96×48, and inside it gives 48×24. A picture smaller than its target is not scaled up,
        // and with no target the full size is kept.
        QTest::newRow("5600 square for a 48 avatar") << QSize(5600, 5600) << QSize(48, 48) << true << QSize(48, 48);
        QTest::newRow("wide, covering a square") << QSize(5600, 2800) << QSize(48, 48) << true << QSize(96, 48);
        QTest::newRow("wide, inside a square") << QSize(5600, 2800) << QSize(48, 48) << false << QSize(48, 24);
        QTest::newRow("smaller than its view") << QSize(20, 10) << QSize(48, 48) << true << QSize(20, 10);
        QTest::newRow("no target") << QSize(300, 200) << QSize() << true << QSize(300, 200);
    }

    void picturesAreDecodedForTheirTarget()
    {
        QFETCH(QSize, picture);
        QFETCH(QSize, target);
        QFETCH(bool, cover);
        QFETCH(QSize, decoded);
        auto cache = makeCache();
        const QString name = QStringLiteral("pic-%1x%2.png").arg(picture.width()).arg(picture.height());
        m_server->setBody(name, talvine::testing::hugePicture(picture));
        DecodeOptions options;
        options.target = target;
        options.mode = cover ? Qt::KeepAspectRatioByExpanding : Qt::KeepAspectRatio;
        // Far below what the full picture would take: it is never decoded at its own size.
        options.allocationLimitMb = 16;
        const QImage image = await(CachedImageLoader::load(*cache, m_server->url(name), {}, options));
        QCOMPARE(image.size(), decoded);
        QCOMPARE(CachedImageLoader::peek(*cache, m_server->url(name), {}, options)->size(), decoded);
        // The memory cache may hold only the decoded image, 4 bytes a pixel plus a little slack.
        QVERIFY(ImageMemoryCache::instance().totalBytes() <= qint64(decoded.width()) * decoded.height() * 4 + 1024);
    }

    void picturesOverTheirBudgetAreRefused_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<qint64>("maxPixels");
        QTest::addColumn<int>("allocationLimitMb");
        // 3000×3000 is 9'000'000 pixels, over the budget of 4'000'000. In the BMP row the pixel
        // budget is far above the picture, so only the 8 MB allocation limit can refuse it.
        QTest::newRow("more pixels than the budget")
            << QStringLiteral("many.png") << QSize(3000, 3000) << qint64(4'000'000) << 64;
        // BMP is decoded whole before any scaling: its full size must fit the limit.
        QTest::newRow("a decode past the allocation limit")
            << QStringLiteral("whole.bmp") << QSize(1500, 1500) << qint64(50'000'000) << 8;
    }

    void picturesOverTheirBudgetAreRefused()
    {
        QFETCH(QString, name);
        QFETCH(QSize, picture);
        QFETCH(qint64, maxPixels);
        QFETCH(int, allocationLimitMb);
        auto cache = makeCache();
        m_server->setBody(name,
                          talvine::testing::hugePicture(picture, name.endsWith(QLatin1String(".bmp")) ? "BMP" : "PNG"));
        DecodeOptions options;
        options.target = QSize(48, 48);
        options.maxPixels = maxPixels;
        options.allocationLimitMb = allocationLimitMb;
        QUrl url = m_server->url(name);
        url.setQuery(QStringLiteral("token=SECRET"));
        const auto error = failure(CachedImageLoader::load(*cache, url, {}, options));
        QVERIFY(error);
        QCOMPARE(error->kind(), CacheError::Kind::TooLarge);
        // Both rows must end as TooLarge with "too large to show" in the message and no token.
        QVERIFY2(error->message().contains(QStringLiteral("too large to show")), qPrintable(error->message()));
        QVERIFY(!error->message().contains(QStringLiteral("SECRET")));
        // Refused once, not fetched again and again, and not kept.
        QCOMPARE(m_server->hits(name), 1);
        QCOMPARE(cache->entryCount(), 0);
        QCOMPARE(ImageMemoryCache::instance().count(), 0);
    }

    // Both loads start before the event loop runs, so they share one load in flight. Equal
    // constBits show a single decode is shared, and the count drops back to 0 once both are done.
    void requestsAtOnceShareOneLoad()
    {
        auto cache = makeCache();
        const QUrl url = m_server->url(QStringLiteral("together.png"));
        DecodeOptions options;
        options.target = QSize(4, 4);
        auto first = CachedImageLoader::load(*cache, url, {}, options);
        auto second = CachedImageLoader::load(*cache, url, {}, options);
        QCOMPARE(CachedImageLoader::loadsInFlight(), 1);
        const QImage a = await(std::move(first));
        const QImage b = await(std::move(second));
        QCOMPARE(a.size(), QSize(4, 4));
        QVERIFY(a.constBits() == b.constBits());  // one decode, shared
        QCOMPARE(m_server->hits(QStringLiteral("together.png")), 1);
        QCOMPARE(CachedImageLoader::loadsInFlight(), 0);
    }
};

QTEST_MAIN(TestCacheManager)
#include "tst_cache_manager.moc"
