#include "core/backend_server.h"

#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpSocket>

#include <algorithm>
#include <exception>

namespace talvine::backend {
namespace {

Q_LOGGING_CATEGORY(lcServer, "talvine.backend.server")

QByteArray methodName(QHttpServerRequest::Method method)
{
    switch (method) {
    case QHttpServerRequest::Method::Get: return "GET";
    case QHttpServerRequest::Method::Put: return "PUT";
    case QHttpServerRequest::Method::Delete: return "DELETE";
    case QHttpServerRequest::Method::Post: return "POST";
    case QHttpServerRequest::Method::Head: return "HEAD";
    case QHttpServerRequest::Method::Options: return "OPTIONS";
    case QHttpServerRequest::Method::Patch: return "PATCH";
    case QHttpServerRequest::Method::Connect: return "CONNECT";
    case QHttpServerRequest::Method::Trace: return "TRACE";
    default: return "UNKNOWN";
    }
}

QString decodeComponent(QByteArray raw)
{
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

ApiResponse noRoute()
{
    return ApiResponse::json(404, QJsonObject{{"message", "no Route matched with those values"}});
}

}  // namespace

BackendServer::BackendServer(QObject* parent) : QAbstractHttpServer(parent) {}

BackendServer::~BackendServer() = default;

void BackendServer::addService(const QString& prefix, std::shared_ptr<ApiService> service)
{
    auto existing = std::find_if(m_mounts.begin(), m_mounts.end(), [&](const Mount& m) { return m.prefix == prefix; });
    if (existing != m_mounts.end())
        existing->service = std::move(service);
    else
        m_mounts.push_back({prefix, std::move(service)});
    // Longest prefix first.
    std::sort(m_mounts.begin(), m_mounts.end(),
              [](const Mount& a, const Mount& b) { return a.prefix.size() > b.prefix.size(); });
}

void BackendServer::addUpgradeCheck(const QString& prefix, UpgradeCheck check)
{
    m_upgradeChecks.emplace_back(prefix, std::move(check));
}

std::optional<ApiResponse> BackendServer::checkUpgrade(const QUrl& url, QHash<QByteArray, QByteArray> headers) const
{
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    for (const auto& [prefix, check] : m_upgradeChecks) {
        if (path != prefix && !path.startsWith(prefix + QLatin1Char('/')))
            continue;
        ApiRequest request;
        request.method = "GET";
        request.path = path;
        request.query = decodeQuery(url.query(QUrl::FullyEncoded).toUtf8());
        request.headers = std::move(headers);
        try {
            return check(request);
        } catch (const std::exception& error) {
            qCWarning(lcServer) << "upgrade check failed:" << prefix << error.what();
            return ApiResponse::json(500, QJsonObject{{"message", "An unexpected error occurred"}});
        }
    }
    return noRoute();
}

void BackendServer::keepAlive(std::shared_ptr<void> object)
{
    m_kept.push_back(std::move(object));
}

QList<std::pair<QString, QString>> BackendServer::decodeQuery(const QByteArray& rawQuery)
{
    QList<std::pair<QString, QString>> result;
    for (const QByteArray& part : rawQuery.split('&')) {
        if (part.isEmpty())
            continue;
        const auto equals = part.indexOf('=');
        if (equals < 0)
            result.append({decodeComponent(part), QString()});
        else
            result.append({decodeComponent(part.left(equals)), decodeComponent(part.mid(equals + 1))});
    }
    return result;
}

ApiResponse BackendServer::dispatch(const QByteArray& method, const QUrl& url, QHash<QByteArray, QByteArray> headers,
                                    QByteArray body) const
{
    const QString path = QString::fromUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
    for (const Mount& mount : m_mounts) {
        if (!path.startsWith(mount.prefix))
            continue;
        QString rest = path.mid(mount.prefix.size());
        if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('/')))
            continue;
        while (rest.startsWith(QLatin1Char('/')))
            rest.remove(0, 1);
        ApiRequest request;
        request.method = method;
        request.path = rest;
        request.query = decodeQuery(url.query(QUrl::FullyEncoded).toUtf8());
        request.headers = std::move(headers);
        request.body = std::move(body);
        try {
            return mount.service->handle(request);
        } catch (const std::exception& error) {
            qCWarning(lcServer) << "request failed:" << method << mount.prefix << error.what();
        } catch (...) {
            qCWarning(lcServer) << "request failed:" << method << mount.prefix;
        }
        return ApiResponse::json(500, QJsonObject{{"message", "An unexpected error occurred"}});
    }
    return noRoute();
}

bool BackendServer::handleRequest(const QHttpServerRequest& request, QTcpSocket* socket)
{
    QHash<QByteArray, QByteArray> headers;
    for (const auto& [name, value] : request.headers()) {
        const QByteArray key = name.toLower();
        // Repeated headers are joined as HTTP allows.
        if (headers.contains(key))
            headers[key] += ", " + value;
        else
            headers.insert(key, value);
    }
    m_pendingRefusal.reset();
    if (headers.value("upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0) {
        // Answering true lets the server hand the socket to the WebSocket side; false makes it
        // call missingHandler, which answers the refusal.
        m_pendingRefusal = checkUpgrade(request.url(), std::move(headers));
        return !m_pendingRefusal;
    }
    const QByteArray method = methodName(request.method());
    const ApiResponse response = dispatch(method, request.url(), std::move(headers), request.body());

    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    bool hasLength = false;
    for (const auto& [name, value] : response.headers) {
        responder.writeHeader(name, value);
        hasLength = hasLength || name.compare("content-length", Qt::CaseInsensitive) == 0;
    }
    if (!hasLength)
        responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(method == "HEAD" ? QByteArray() : response.body);
    return true;
}

void BackendServer::missingHandler(const QHttpServerRequest& request, QTcpSocket* socket)
{
    const ApiResponse response = m_pendingRefusal.value_or(noRoute());
    m_pendingRefusal.reset();
    QHttpServerResponder responder = makeResponder(request, socket);
    responder.writeStatusLine(static_cast<QHttpServerResponder::StatusCode>(response.status));
    for (const auto& [name, value] : response.headers)
        responder.writeHeader(name, value);
    responder.writeHeader("Content-Length", QByteArray::number(response.body.size()));
    responder.writeBody(response.body);
}

}  // namespace talvine::backend
