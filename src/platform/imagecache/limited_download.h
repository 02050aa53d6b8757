#pragma once

#include "imagecache/download_limits.h"

#include <QByteArray>
#include <QCoroTask>
#include <QNetworkRequest>

#include <functional>

class QNetworkAccessManager;
class QNetworkReply;

namespace talvine::imagecache {

// Fetches one address into memory within its limits: an answer whose Content-Length passes the
// cap is aborted as soon as its headers arrive, a body that grows past the cap as soon as it
// does, and the whole transfer when it outlasts the time limit (measured on Clock::instance()).
// The body is read as it arrives, never buffered beyond the cap.
//
//   const QByteArray bytes = co_await fetchLimited(network, QNetworkRequest(url), DownloadLimits::pictures());
//
// Throws CacheError: Network (no answer), HttpStatus (not 2xx), TooLarge, TimedOut. Error texts
// name the address without its query. `started` (optional) receives the reply at once, for a
// caller that may abort it; the reply is gone when the task ends.
QCoro::Task<QByteArray> fetchLimited(QNetworkAccessManager& network, QNetworkRequest request, DownloadLimits limits,
                                     std::function<void(QNetworkReply*)> started = {});

}  // namespace talvine::imagecache
