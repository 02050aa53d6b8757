#pragma once

#include <QString>
#include <QUrl>

namespace talvine::imagecache {

// Addresses of pictures and documents may be signed: their query holds a token. What a cache
// keeps (its keys, the addresses in its index) and what its errors say never carry that query.

// The key as a cache keeps it: the text after the first '?' is replaced by a digest of it, so
// two versions of an address stay apart while no token is written to disk. A fragment goes.
// A key made by it is left as it is.
QString storedCacheKey(const QString& key);
// The address as errors and the index show it: no user, password, query or fragment.
QString displayAddress(const QUrl& url);

}  // namespace talvine::imagecache
