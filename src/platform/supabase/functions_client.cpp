/*
 * Calls an edge function. It builds the request from the name, body and headers, sends it through
 * the context's send function, and turns the answer into a FunctionResponse or a
 * FunctionException. The answer body is decoded as JSON when its media type is application/json,
 * and is kept as text otherwise.
 */
#include "supabase/functions_client.h"

#include "supabase/function_exception.h"
#include "supabase/query_string.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace talvine::supabase {

namespace {

QByteArray mediaType(const QByteArray& contentType)
{
    // Drops parameters, spaces and case, so "Application/JSON; charset=utf-8" gives
    // "application/json".
    return contentType.split(';').value(0).trimmed().toLower();
}

QJsonValue decode(const HttpResponse& response)
{
    if (mediaType(response.header("Content-Type")) == "application/json") {
        const QJsonDocument doc = QJsonDocument::fromJson(response.body);
        if (doc.isObject())
            return doc.object();
        if (doc.isArray())
            return doc.array();
        // QJsonDocument only holds an object or an array, so a bare scalar body such as 42 or "ok"
        // is wrapped as [42] to parse, and element 0 is the value.
        const QJsonDocument wrapped = QJsonDocument::fromJson("[" + response.body + "]");
        if (wrapped.isArray())
            return wrapped.array().at(0);
    }
    // Used when the media type is not JSON or the body does not parse.
    return QString::fromUtf8(response.body);
}

}  // namespace

QCoro::Task<FunctionResponse> FunctionsClient::invoke(QString name, QJsonValue body, HttpHeaders headers,
                                                      QByteArray method) const
{
    HttpRequest req;
    req.method = method;
    // The name is percent-encoded as one path segment, so a '/' in it does not add a path level.
    req.url = buildUrl(m_context->functionsUrl, QString::fromLatin1(QUrl::toPercentEncoding(name)));
    req.headers = headers;
    // An undefined body sends no body. A string goes as text and anything else as compact JSON,
    // and a Content-Type header the caller set is kept.
    if (!body.isUndefined()) {
        if (body.isString()) {
            req.body = body.toString().toUtf8();
            if (!req.hasHeader("Content-Type"))
                req.setHeader("Content-Type", "text/plain");
        } else {
            req.body = body.isArray() ? QJsonDocument(body.toArray()).toJson(QJsonDocument::Compact)
                                      : QJsonDocument(body.toObject()).toJson(QJsonDocument::Compact);
            if (!req.hasHeader("Content-Type"))
                req.setHeader("Content-Type", "application/json");
        }
    }
    // A local copy of the shared context keeps it alive across the suspension, even if this client
    // is destroyed meanwhile.
    auto context = m_context;
    const HttpResponse response = co_await context->send(std::move(req));
    // Status 0 means no answer came; the transport's error text becomes the details.
    if (response.status == 0)
        throw FunctionException(QLatin1String("Failed to send a request to the Edge Function"), 0,
                                QJsonValue(response.errorText), QString(), false, QByteArray());
    const QJsonValue details = decode(response);
    const QString reason = QString::fromUtf8(response.reasonPhrase);
    // Checked before the status, so a relay failure is reported as one whatever status it carries.
    if (response.header("x-relay-error") == "true")
        throw FunctionException(QLatin1String("Relay Error invoking the Edge Function"), response.status, details,
                                reason, true, response.body);
    if (!response.ok())
        throw FunctionException(QLatin1String("Edge Function returned a non-2xx status code"), response.status, details,
                                reason, false, response.body);
    co_return FunctionResponse{response.status, details, response.body, response.header("Content-Type")};
}

}  // namespace talvine::supabase
