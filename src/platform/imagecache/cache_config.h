#pragma once

#include "imagecache/download_limits.h"

#include <QString>
#include <chrono>

namespace talvine::imagecache {

// How one named file cache behaves. The key names both its folder and its SQLite index file.
struct CacheConfig {
    QString key;
    // An entry is fresh for this long after it was downloaded; afterwards it is fetched again.
    // Entries nobody used for this long are dropped when the cache tidies itself.
    std::chrono::seconds stalePeriod = std::chrono::hours(24 * 30);
    // At most this many files; beyond it the least recently used entries are evicted.
    int maxObjects = 200;
    // And at most this many bytes of files, evicted the same way.
    qint64 maxBytes = 200 * 1024 * 1024;
    // What one download may bring and take, unless a request asks for other limits.
    DownloadLimits downloads = DownloadLimits::pictures();
    // Where the folder and the index live; empty means the XDG cache location of the application.
    QString baseDirectory;
};

}  // namespace talvine::imagecache
