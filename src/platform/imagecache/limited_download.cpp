/*
 * Runs one GET within a byte cap and a deadline. Handlers on the reply read the body into a shared
 * Transfer as it arrives. When the announced length or the body passes the cap, or the Clock timer
 * fires, they record why and abort. Once the reply finishes, the recorded reason is checked first,
 * then a network error, then the HTTP status, and any bytes still buffered are read last.
 */
#include "imagecache/limited_download.h"

#include "clock/clock.h"
#include "imagecache/cache_address.h"
#include "imagecache/cache_error.h"

#include <QCoroNetworkReply>
#include <QNetworkAccessManager>
#include <QNetworkReply>

#include <memory>

namespace talvine::imagecache {

namespace {

// One decimal: 8388608 bytes gives "8.0".
QString megabytes(qint64 bytes)
{
    return QString::number(double(bytes) / (1024.0 * 1024.0), 'f', 1);
}

}  // namespace

QCoro::Task<QByteArray> fetchLimited(QNetworkAccessManager& network, QNetworkRequest request, DownloadLimits limits,
                                     std::function<void(QNetworkReply*)> started)
{
    const QUrl url = request.url();
    enum class Stop { none, tooLarge, timedOut };
    struct Transfer {
        QByteArray body;
        Stop stop = Stop::none;
    };
    // Shared because the handlers and the deadline callback each capture a copy of the pointer.
    auto transfer = std::make_shared<Transfer>();
    QNetworkReply* reply = network.get(request);
    // The reply is released through deleteLater when the task ends, whether it returns or throws.
    std::unique_ptr<QNetworkReply, void (*)(QNetworkReply*)> guard(reply, [](QNetworkReply* r) { r->deleteLater(); });
    const qint64 cap = limits.maxBytes;
    auto stop = [reply, transfer](Stop why) {
        // Only the first reason counts: a second call, such as the timer after an over-cap body,
        // neither overwrites it nor aborts again.
        if (transfer->stop != Stop::none)
            return;
        transfer->stop = why;
        reply->abort();
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, cap, stop] {
        const QVariant length = reply->header(QNetworkRequest::ContentLengthHeader);
        // A cap of 0 means no cap; an answer without Content-Length passes here and is checked as
        // its body arrives.
        if (cap > 0 && length.isValid() && length.toLongLong() > cap)
            stop(Stop::tooLarge);
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [reply, cap, stop, transfer] {
        if (transfer->stop != Stop::none)
            return;
        // With a cap of 100 and 60 bytes held, room is 40 and 41 bytes are read, so a 101st byte
        // shows the body is too large. Without a cap, everything available is read.
        const qint64 room = cap > 0 ? cap - transfer->body.size() : reply->bytesAvailable();
        // One byte past the cap is enough to know the body is too large.
        transfer->body += reply->read(std::max<qint64>(0, room) + 1);
        if (cap > 0 && transfer->body.size() > cap)
            stop(Stop::tooLarge);
    });
    ClockTimer deadline;
    if (limits.timeoutMs > 0)
        deadline = Clock::instance().callAfter(limits.timeoutMs, [stop] { stop(Stop::timedOut); });
    if (started)
        started(reply);
    // A reply that has already finished is not awaited.
    if (!reply->isFinished())
        co_await reply;
    deadline.reset();

    const QString address = displayAddress(url);
    // Stop reasons are checked before the reply's error, because an aborted reply also reports
    // one.
    if (transfer->stop == Stop::tooLarge)
        throw CacheError(CacheError::Kind::TooLarge,
                         QStringLiteral("Could not load %1: larger than %2 MB").arg(address, megabytes(cap)));
    if (transfer->stop == Stop::timedOut)
        throw CacheError(CacheError::Kind::TimedOut,
                         QStringLiteral("Could not load %1: no answer within %2 s")
                             .arg(address)
                             .arg(limits.timeoutMs / 1000.0, 0, 'g', 3));
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Only a failure without an HTTP status is a network error; an error answer that has a status
    // goes to the status check.
    if (reply->error() != QNetworkReply::NoError && status == 0) {
        // Qt's texts may quote the whole address; only its safe form is shown.
        QString reason = reply->errorString();
        reason.replace(url.toString(QUrl::FullyEncoded), address).replace(url.toString(), address);
        throw CacheError(CacheError::Kind::Network, QStringLiteral("Could not load %1: %2").arg(address, reason));
    }
    if (status < 200 || status > 299)
        throw CacheError(CacheError::Kind::HttpStatus,
                         QStringLiteral("Could not load %1: HTTP status %2").arg(address).arg(status), status);
    // Bytes still buffered after the last readyRead are appended here and checked against the cap
    // once more.
    transfer->body += reply->readAll();
    if (cap > 0 && transfer->body.size() > cap)
        throw CacheError(CacheError::Kind::TooLarge,
                         QStringLiteral("Could not load %1: larger than %2 MB").arg(address, megabytes(cap)));
    co_return transfer->body;
}

}  // namespace talvine::imagecache
