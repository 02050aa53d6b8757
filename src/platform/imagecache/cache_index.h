#pragma once

#include "imagecache/cache_entry.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QThreadPool>
#include <memory>

namespace talvine::plugins {
class Sqlite;
}

namespace talvine::imagecache {

// The SQLite index of one file cache. Every database call runs, in submission order, on one
// private thread that owns the connection, so the UI thread never waits on disk.
// A damaged index (not a database, wrong schema, unreadable) is deleted and built anew together
// with an empty cache folder; if even that fails the cache keeps working from memory only.
class CacheIndex {
public:
    struct Loaded {
        QList<CacheEntry> entries;  // rows whose files exist
        bool rebuilt = false;  // the index was damaged and has been started afresh
        bool persistent = true;  // false when no database could be opened at all
    };

    // sqlite may be null: the index then opens a QSQLITE connection itself.
    CacheIndex(plugins::Sqlite* sqlite, QString databasePath, QString directory);
    ~CacheIndex();

    CacheIndex(const CacheIndex&) = delete;
    CacheIndex& operator=(const CacheIndex&) = delete;

    // Opens (repairing when needed), drops rows whose files are gone and files no row names.
    QFuture<Loaded> open();
    // Writes the file of the entry, then its row; false when the file could not be written.
    QFuture<bool> store(const CacheEntry& entry, const QByteArray& bytes);
    QFuture<void> touch(const QString& key, const QDateTime& when);
    // Removes the rows of keys and the named files.
    QFuture<void> remove(const QStringList& keys, const QStringList& relativePaths);
    // Removes every row and every file of the folder.
    QFuture<void> clear();

private:
    struct Connection;
    QThreadPool m_thread;
    std::shared_ptr<Connection> m_connection;
};

}  // namespace talvine::imagecache
