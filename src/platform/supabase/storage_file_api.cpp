/*
 * Builds and sends the storage service's object requests for one bucket: upload, bulk delete and
 * public address. Paths are normalised by cleanPath and percent-encoded one segment at a time
 * under the bucket name. Requests go through the shared context's send function. Every answer
 * passes through checkedBody, which turns a transport failure or a non-success status into a
 * StorageException before any JSON is read.
 */
#include "supabase/storage_file_api.h"

#include "supabase/query_string.h"
#include "supabase/storage_exception.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

namespace talvine::supabase {

StorageFileApi::StorageFileApi(std::shared_ptr<const StorageContext> context, QString bucket)
    : m_context(std::move(context)), m_bucket(std::move(bucket))
{}

QString StorageFileApi::cleanPath(const QString& path)
{
    // Splitting with SkipEmptyParts and rejoining drops leading, trailing and repeated slashes:
    // "//cv//x.pdf/" becomes "cv/x.pdf", and an empty or all-slash path becomes an empty string.
    return path.split(QLatin1Char('/'), Qt::SkipEmptyParts).join(QLatin1Char('/'));
}

QString StorageFileApi::encodedObjectPath(const QString& path) const
{
    // The bucket is the first segment. Each path segment is encoded on its own, so '/' stays a
    // separator while spaces, '?' and '#' are escaped: bucket "uploads" with "cv/my cv.pdf" gives
    // "uploads/cv/my%20cv.pdf".
    QStringList segments{QString::fromLatin1(QUrl::toPercentEncoding(m_bucket))};
    for (const QString& segment : cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts))
        segments.append(QString::fromLatin1(QUrl::toPercentEncoding(segment)));
    return segments.join(QLatin1Char('/'));
}

QCoro::Task<QString> StorageFileApi::upload(QString path, QByteArray data, QString contentType, bool upsert,
                                            QString cacheControl) const
{
    HttpRequest req;
    req.method = "POST";
    req.url = buildUrl(m_context->storageUrl, QLatin1String("object/") + encodedObjectPath(path));
    req.setHeader("x-upsert", upsert ? "true" : "false");
    // cacheControl is a bare number of seconds placed after max-age, so the default "3600" sends
    // "max-age=3600".
    req.setHeader("cache-control", "max-age=" + cacheControl.toUtf8());
    req.setHeader("content-type", contentType.toUtf8());
    req.body = std::move(data);
    // The shared context is copied into the coroutine frame before suspending, so the context and
    // its send function stay alive until the answer arrives.
    auto context = m_context;
    const HttpResponse response = co_await context->send(std::move(req));
    const QJsonDocument doc = checkedBody(response);
    // A missing "Key" member gives an empty string, not an error.
    co_return doc.object().value(QLatin1String("Key")).toString();
}

QJsonDocument StorageFileApi::checkedBody(const HttpResponse& response)
{
    // Status 0 means no HTTP answer arrived, so only the transport's error text is available and
    // the code fields stay empty.
    if (response.status == 0)
        throw StorageException(response.errorText, QString(), QString(), QString(), 0);
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (!response.ok()) {
        // A failed answer without a JSON object falls back to the reason phrase, or to text like
        // "HTTP 502 error" when that is empty, with the status as the code.
        if (!doc.isObject())
            throw StorageException(response.reasonPhrase.isEmpty()
                                       ? QString::fromLatin1("HTTP %1 error").arg(response.status)
                                       : QString::fromUtf8(response.reasonPhrase),
                                   QString::number(response.status), QString(), QString(), response.status);
        const QJsonObject body = doc.object();
        QString message;
        // The first of these members that holds a string becomes the message; if none does, the
        // raw body text is used.
        for (const char* key : {"msg", "message", "error_description", "error"})
            if (body.value(QLatin1String(key)).isString()) {
                message = body.value(QLatin1String(key)).toString();
                break;
            }
        if (message.isEmpty())
            message = QString::fromUtf8(response.body);
        // statusCode may be a JSON number or a string, so it goes through QVariant. The fallbacks
        // are "code" and then the HTTP status, so {"statusCode":"404"} on a 400 answer reports
        // "404".
        QString statusCode = body.value(QLatin1String("statusCode")).toVariant().toString();
        if (statusCode.isEmpty())
            statusCode = body.value(QLatin1String("code")).toString();
        if (statusCode.isEmpty())
            statusCode = QString::number(response.status);
        throw StorageException(message, statusCode, body.value(QLatin1String("error")).toString(),
                               body.value(QLatin1String("code")).toString(), response.status);
    }
    return doc;
}

QCoro::Task<QJsonArray> StorageFileApi::remove(QStringList paths) const
{
    // Paths are cleaned but not percent-encoded here, since they travel in the JSON body rather
    // than in the URL.
    QJsonArray prefixes;
    for (const QString& path : paths)
        prefixes.append(cleanPath(path));
    HttpRequest req;
    req.method = "DELETE";
    req.url = buildUrl(m_context->storageUrl,
                       QLatin1String("object/") + QString::fromLatin1(QUrl::toPercentEncoding(m_bucket)));
    req.setHeader("content-type", "application/json");
    req.body = QJsonDocument(QJsonObject{{QStringLiteral("prefixes"), prefixes}}).toJson(QJsonDocument::Compact);
    auto context = m_context;
    const HttpResponse response = co_await context->send(std::move(req));
    const QJsonDocument doc = checkedBody(response);
    // A successful answer that is not a JSON array yields an empty array.
    co_return doc.array();
}

QUrl StorageFileApi::getPublicUrl(const QString& path) const
{
    // Only the address is built, with no request, so nothing checks that the object exists.
    return buildUrl(m_context->storageUrl, QLatin1String("object/public/") + encodedObjectPath(path));
}

}  // namespace talvine::supabase
