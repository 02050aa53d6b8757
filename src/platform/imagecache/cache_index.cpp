/*
 * Keeps a cache's SQLite index and its folder of files in step on one dedicated worker thread.
 * Each CacheIndex method copies its arguments into a task on a one-thread pool and returns a
 * QFuture. Tasks run in the order they were submitted, on the thread that opened the connection.
 * open() validates or rebuilds the index, loads the rows whose files exist and deletes files that
 * no row names. Until open() has made the connection usable, row writes are skipped, while file
 * writes and removals still run.
 */
#include "imagecache/cache_index.h"

#include "plugins/sqlite.h"

#include <QAtomicInteger>
#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSet>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <QtConcurrent/QtConcurrentRun>

namespace talvine::imagecache {

namespace {

Q_LOGGING_CATEGORY(lcImageCache, "talvine.imagecache")

QAtomicInteger<quint64> g_connectionCounter;

// valid_till and touched hold milliseconds since the epoch, as put() writes them and open() reads
// them in UTC.
const char kCreateTable[] = "CREATE TABLE IF NOT EXISTS cache_object ("
                            " key TEXT PRIMARY KEY NOT NULL,"
                            " url TEXT NOT NULL,"
                            " relative_path TEXT NOT NULL,"
                            " valid_till INTEGER NOT NULL,"
                            " touched INTEGER NOT NULL,"
                            " length INTEGER NOT NULL)";

// Runs one statement and logs the driver's error text on failure; callers learn only success or
// failure.
bool exec(QSqlDatabase& db, const QString& sql)
{
    QSqlQuery q(db);
    if (!q.exec(sql)) {
        qCWarning(lcImageCache) << "image cache index:" << q.lastError().text();
        return false;
    }
    return true;
}

// Folders of a cache hold what other users' accounts showed this user: they are the user's alone.
void makePrivateDirectory(const QString& path)
{
    // mkpath also succeeds when the folder exists, and the permissions are set on every call, so
    // an existing folder is narrowed to owner-only too.
    QDir().mkpath(path);
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
}

}  // namespace

// Lives on the index thread only (created, used and closed there).
struct CacheIndex::Connection {
    // When set, the database opens through it; otherwise it opens through the QSQLITE driver
    // directly.
    plugins::Sqlite* sqlite = nullptr;
    QString path;
    QString directory;
    // The QSqlDatabase connection name, such as imagecache.3 for the third index made in the
    // process.
    QString name;
    // Set by open(); while false, put, touch and removeKeys return at once.
    bool usable = false;

    // Passing false fetches the named connection without opening it, so a closed connection is not
    // reopened here.
    QSqlDatabase database() const { return QSqlDatabase::database(name, false); }

    bool openDatabase()
    {
        makePrivateDirectory(QFileInfo(path).absolutePath());
        QSqlDatabase db;
        if (sqlite) {
            db = sqlite->open(path, name);
        } else {
            // Reuses a connection already registered under this name rather than adding a second
            // one.
            db = QSqlDatabase::contains(name) ? QSqlDatabase::database(name, false)
                                              : QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name);
            db.setDatabaseName(path);
            db.open();
        }
        if (!db.isOpen()) {
            qCWarning(lcImageCache) << "image cache index: cannot open" << path << db.lastError().text();
            return false;
        }
        return true;
    }

    // Checks that the file is a database with the expected table; creates the table when new.
    bool validate()
    {
        QSqlDatabase db = database();
        QSqlQuery check(db);
        // A sound database answers a single row "ok"; an error or any other answer counts as
        // damage.
        if (!check.exec(QStringLiteral("PRAGMA quick_check")) || !check.next()
            || check.value(0).toString() != QLatin1String("ok")) {
            return false;
        }
        // Releases the check's result before the next statement runs on the connection.
        check.finish();
        if (!exec(db, QString::fromLatin1(kCreateTable)))
            return false;
        QSqlQuery probe(db);
        // Selecting every column catches an old table with other columns, which CREATE TABLE IF
        // NOT EXISTS leaves untouched.
        return probe.exec(
            QStringLiteral("SELECT key, url, relative_path, valid_till, touched, length FROM cache_object LIMIT 1"));
    }

    void closeDatabase()
    {
        {
            // This handle must go out of scope before removeDatabase, or Qt reports the connection
            // as still in use.
            QSqlDatabase db = database();
            if (db.isValid())
                db.close();
        }
        if (QSqlDatabase::contains(name))
            QSqlDatabase::removeDatabase(name);
    }

    void deleteDatabaseFiles()
    {
        // Removes the journal, WAL and shared-memory side files as well, so the rebuilt database
        // starts with none of the old file's state.
        for (const char* suffix : {"", "-journal", "-wal", "-shm"})
            QFile::remove(path + QLatin1String(suffix));
    }

    Loaded open()
    {
        Loaded loaded;
        makePrivateDirectory(directory);
        // A damaged or unopenable index is deleted and made again once; if that fails too, the
        // cache runs without an index on disk.
        usable = openDatabase() && validate();
        if (!usable) {
            qCWarning(lcImageCache) << "image cache index: rebuilding damaged index" << path;
            loaded.rebuilt = true;
            closeDatabase();
            deleteDatabaseFiles();
            usable = openDatabase() && validate();
        }
        // Tells the caller whether row writes will reach disk.
        loaded.persistent = usable;

        // Relative paths of the rows kept; used below to find files that no row names.
        QSet<QString> named;
        if (usable) {
            QSqlDatabase db = database();
            QSqlQuery q(db);
            QStringList missing;
            if (q.exec(
                    QStringLiteral("SELECT key, url, relative_path, valid_till, touched, length FROM cache_object"))) {
                while (q.next()) {
                    CacheEntry e;
                    e.key = q.value(0).toString();
                    e.url = q.value(1).toString();
                    e.relativePath = q.value(2).toString();
                    e.validTill = QDateTime::fromMSecsSinceEpoch(q.value(3).toLongLong(), Qt::UTC);
                    e.touched = QDateTime::fromMSecsSinceEpoch(q.value(4).toLongLong(), Qt::UTC);
                    e.length = q.value(5).toLongLong();
                    // Only a plain file name inside the folder is accepted: empty names, names
                    // with '/' and names starting with '.' (such as "..") are dropped together
                    // with their row.
                    const bool safeName = !e.relativePath.isEmpty() && !e.relativePath.contains(QLatin1Char('/'))
                        && !e.relativePath.startsWith(QLatin1Char('.'));
                    // Rows whose file is gone are gathered in missing and deleted once the query
                    // is done.
                    if (safeName && QFileInfo::exists(QDir(directory).filePath(e.relativePath))) {
                        named.insert(e.relativePath);
                        loaded.entries.append(e);
                    } else {
                        missing.append(e.key);
                    }
                }
            }
            // Finishes the query before removeKeys runs statements on the same connection.
            q.finish();
            if (!missing.isEmpty())
                removeKeys(missing);
        }
        // Files that no row names are left-overs of a lost index or an interrupted write.
        const QStringList files = QDir(directory).entryList(QDir::Files | QDir::Hidden);
        // With an unusable index, named is empty, so every file in the folder is deleted.
        for (const QString& file : files) {
            if (!named.contains(file))
                QFile::remove(QDir(directory).filePath(file));
        }
        return loaded;
    }

    void put(const CacheEntry& e)
    {
        if (!usable)
            return;
        QSqlDatabase db = database();
        QSqlQuery q(db);
        // INSERT OR REPLACE makes a second store of the same key overwrite its row.
        q.prepare(
            QStringLiteral("INSERT OR REPLACE INTO cache_object (key, url, relative_path, valid_till, touched, length)"
                           " VALUES (?, ?, ?, ?, ?, ?)"));
        q.addBindValue(e.key);
        q.addBindValue(e.url);
        q.addBindValue(e.relativePath);
        q.addBindValue(e.validTill.toMSecsSinceEpoch());
        q.addBindValue(e.touched.toMSecsSinceEpoch());
        q.addBindValue(e.length);
        if (!q.exec())
            qCWarning(lcImageCache) << "image cache index: cannot store entry:" << q.lastError().text();
    }

    // Updates only the last-use time; a key without a row changes nothing.
    void touch(const QString& key, const QDateTime& when)
    {
        if (!usable)
            return;
        QSqlDatabase db = database();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("UPDATE cache_object SET touched = ? WHERE key = ?"));
        q.addBindValue(when.toMSecsSinceEpoch());
        q.addBindValue(key);
        if (!q.exec())
            qCWarning(lcImageCache) << "image cache index: cannot touch entry:" << q.lastError().text();
    }

    void removeKeys(const QStringList& keys)
    {
        if (!usable || keys.isEmpty())
            return;
        QSqlDatabase db = database();
        // All deletions share one transaction; a failing statement is logged and the rest still
        // run before the commit.
        db.transaction();
        QSqlQuery q(db);
        q.prepare(QStringLiteral("DELETE FROM cache_object WHERE key = ?"));
        for (const QString& key : keys) {
            q.addBindValue(key);
            if (!q.exec())
                qCWarning(lcImageCache) << "image cache index: cannot remove entry:" << q.lastError().text();
        }
        db.commit();
    }

    // Writes the file first and adds the row only after the write succeeded, so a failed write
    // adds no row; returns false when writing fails.
    bool store(const CacheEntry& e, const QByteArray& bytes)
    {
        makePrivateDirectory(directory);
        // QSaveFile writes to a temporary file and renames it on commit, so a failed or short
        // write leaves any existing file as it was.
        QSaveFile file(QDir(directory).filePath(e.relativePath));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
            qCWarning(lcImageCache) << "image cache: cannot write" << file.fileName() << file.errorString();
            return false;
        }
        put(e);
        return true;
    }

    // A file that is already missing is skipped silently, since QFile::remove just returns false.
    void removeFiles(const QStringList& relativePaths)
    {
        for (const QString& file : relativePaths)
            QFile::remove(QDir(directory).filePath(file));
    }

    // Empties the table when usable and deletes every file in the folder, hidden ones included,
    // whether or not a row names it.
    void clear()
    {
        if (usable) {
            QSqlDatabase db = database();
            exec(db, QStringLiteral("DELETE FROM cache_object"));
        }
        removeFiles(QDir(directory).entryList(QDir::Files | QDir::Hidden));
    }
};

CacheIndex::CacheIndex(plugins::Sqlite* sqlite, QString databasePath, QString directory)
    : m_connection(std::make_shared<Connection>())
{
    m_connection->sqlite = sqlite;
    m_connection->path = std::move(databasePath);
    m_connection->directory = std::move(directory);
    // Pre-increment numbers names from 1: the first index is imagecache.1.
    m_connection->name = QStringLiteral("imagecache.%1").arg(++g_connectionCounter);
    // One thread that never expires: the connection must stay on the thread that opened it.
    m_thread.setMaxThreadCount(1);
    // The idle thread is never retired, so every later task runs on the same thread as open().
    m_thread.setExpiryTimeout(-1);
}

CacheIndex::~CacheIndex()
{
    // The close is queued behind every task already submitted, and waitForDone waits for them all,
    // so the connection is removed on its own thread before the object goes.
    auto c = m_connection;
    (void)QtConcurrent::run(&m_thread, [c] { c->closeDatabase(); });
    m_thread.waitForDone();
}

QFuture<CacheIndex::Loaded> CacheIndex::open()
{
    // Each task holds its own copy of the shared_ptr, so the Connection lives as long as any
    // queued task.
    auto c = m_connection;
    return QtConcurrent::run(&m_thread, [c] { return c->open(); });
}

QFuture<bool> CacheIndex::store(const CacheEntry& entry, const QByteArray& bytes)
{
    auto c = m_connection;
    // Entry and bytes are copied into the task, so the caller may change or drop its own values
    // after the call.
    return QtConcurrent::run(&m_thread, [c, entry, bytes] { return c->store(entry, bytes); });
}

QFuture<void> CacheIndex::touch(const QString& key, const QDateTime& when)
{
    auto c = m_connection;
    return QtConcurrent::run(&m_thread, [c, key, when] { c->touch(key, when); });
}

QFuture<void> CacheIndex::remove(const QStringList& keys, const QStringList& relativePaths)
{
    auto c = m_connection;
    // Rows are deleted before files within one task; with a single thread no other task runs in
    // between.
    return QtConcurrent::run(&m_thread, [c, keys, relativePaths] {
        c->removeKeys(keys);
        c->removeFiles(relativePaths);
    });
}

// Queued like the others, so it runs after every store submitted before it.
QFuture<void> CacheIndex::clear()
{
    auto c = m_connection;
    return QtConcurrent::run(&m_thread, [c] { c->clear(); });
}

}  // namespace talvine::imagecache
