#pragma once

#include <QDateTime>
#include <QString>

namespace talvine::imagecache {

// One row of a cache's index: which file holds the bytes of which key.
struct CacheEntry {
    QString key;
    QString url;
    QString relativePath;  // file name inside the cache folder (never derived from the key)
    QDateTime validTill;  // fresh until then
    QDateTime touched;  // last use, for least-recently-used eviction
    qint64 length = 0;
};

// What a lookup or a download gives its caller.
struct CachedFile {
    QString key;
    QString path;  // absolute path of the file on disk
    QString url;
    QDateTime validTill;
    bool fromNetwork = false;  // downloaded by this request (or the one it shared)
};

}  // namespace talvine::imagecache
