/*
 * Test doubles for the HTTP layer. FakeTransport stands in for HttpTransport: it appends each
 * request to `requests`, then answers from `handler`. The free helpers build responses (a bare
 * status, or a JSON body) and read back what a request carried. A test sets handler, drives the
 * code under test, then inspects `requests` or requestsTo().
 */
#pragma once

#include "supabase/http_transport.h"

#include <QCoroTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrlQuery>
#include <functional>

namespace talvine::supabase::testing {

inline HttpResponse status(int code)
{
    HttpResponse r;
    r.status = code;
    return r;
}

// Answers every request at once from handler, and records it.
class FakeTransport final : public HttpTransport {
public:
    // Until a test replaces it, every request is answered with a bare 404.
    std::function<HttpResponse(const HttpRequest&)> handler = [](const HttpRequest&) { return status(404); };
    QList<HttpRequest> requests;
    int asyncDelayMs = -1;  // >= 0: answer after this many real milliseconds, not at once

    QCoro::Task<HttpResponse> send(HttpRequest request) override
    {
        // The request is recorded before any delay, so a test sees it even while its answer is
        // still pending.
        requests.append(request);
        if (asyncDelayMs >= 0)
            co_await QCoro::sleepFor(std::chrono::milliseconds(asyncDelayMs));
        co_return handler(request);
    }

    // Only the end of the URL path is matched, and the query is not part of path(). So requests
    // that differ only in their query all match.
    QList<HttpRequest> requestsTo(const QString& pathSuffix) const
    {
        QList<HttpRequest> out;
        for (const auto& r : requests)
            if (r.url.path().endsWith(pathSuffix))
                out.append(r);
        return out;
    }
};

inline HttpResponse jsonResponse(int status, const QJsonValue& body, HttpHeaders headers = {})
{
    HttpResponse r;
    r.status = status;
    // A body that is neither an object nor an array leaves the body empty, yet the JSON
    // Content-Type is still added.
    if (body.isObject())
        r.body = QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
    else if (body.isArray())
        r.body = QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact);
    headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
    r.headers = headers;
    return r;
}

inline QJsonObject bodyOf(const HttpRequest& r)
{
    // A body that is not a JSON object, such as an empty body or an array, yields an empty object.
    return QJsonDocument::fromJson(r.body).object();
}

inline QString queryValue(const HttpRequest& r, const QString& key)
{
    // Gives an empty string when the key is absent.
    return QUrlQuery(r.url).queryItemValue(key, QUrl::FullyDecoded);
}

}  // namespace talvine::supabase::testing
