/*
 * Accepts TCP connections, wraps each in an HttpConnection, and routes complete requests to the
 * service mounted at the longest matching prefix. decide runs on each request head to pick the
 * mount's body policy, or hands a WebSocket upgrade to checkUpgrade. onRequest builds the
 * ApiRequest and runs the service either inline or on the mount's pool, posting the answer back to
 * this thread. Connections are tracked by numeric id, so an answer that arrives after its client
 * left is dropped.
 */
#include "core/backend_server.h"

#include <QJsonObject>
#include <QLoggingCategory>
#include <QTcpServer>
#include <QTcpSocket>
#include <QWebSocket>

#include <algorithm>
#include <exception>

namespace talvine::backend {
namespace {

Q_LOGGING_CATEGORY(lcServer, "talvine.backend.server")

QString decodeComponent(QByteArray raw)
{
    // Pluses become spaces before percent-decoding, so a literal plus must arrive as %2B.
    raw.replace('+', ' ');
    return QString::fromUtf8(QByteArray::fromPercentEncoding(raw));
}

QString decodedPath(const QUrl& url)
{
    // Prefixes are compared against the decoded path, so an encoded slash such as %2F counts as a
    // real separator.
    return QString::fromUtf8(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toUtf8()));
}

ApiResponse noRoute()
{
    return ApiResponse::json(404, QJsonObject{{"message", "no Route matched with those values"}});
}

}  // namespace

BackendServer::BackendServer(HttpLimits limits, QObject* parent)
    : QObject(parent),
      m_limits(limits),
      m_webSockets(QStringLiteral("talvine-local-backend"), QWebSocketServer::NonSecureMode)
{
    // The WebSocket handshake timeout reuses the HTTP header timeout.
    m_webSockets.setHandshakeTimeout(m_limits.headerTimeoutMs);
    connect(&m_webSockets, &QWebSocketServer::newConnection, this, &BackendServer::newWebSocketConnection);
}

BackendServer::~BackendServer()
{
    // The pools go first: their threads finish the requests they run, whose answers then find
    // no connection.
    m_mounts.clear();
    for (HttpConnection* connection : std::as_const(m_connections))
        delete connection;
    m_connections.clear();
}

void BackendServer::addService(const QString& prefix, std::shared_ptr<ApiService> service, MountOptions options)
{
    // Matching is by exact prefix string, so mounting a prefix again replaces its service and
    // options instead of adding a second mount.
    auto existing = std::find_if(m_mounts.begin(), m_mounts.end(), [&](const Mount& m) { return m.prefix == prefix; });
    if (existing != m_mounts.end()) {
        existing->service = std::move(service);
        existing->options = std::move(options);
    } else {
        m_mounts.push_back({prefix, std::move(service), std::move(options)});
    }
    // Longest prefix first.
    std::sort(m_mounts.begin(), m_mounts.end(),
              [](const Mount& a, const Mount& b) { return a.prefix.size() > b.prefix.size(); });
}

void BackendServer::addUpgradeCheck(const QString& prefix, UpgradeCheck check)
{
    // Checks stay in insertion order, and checkUpgrade uses the first one whose prefix matches.
    m_upgradeChecks.emplace_back(prefix, std::move(check));
}

std::optional<ApiResponse> BackendServer::checkUpgrade(const QUrl& url, QHash<QByteArray, QByteArray> headers) const
{
    const QString path = decodedPath(url);
    for (const auto& [prefix, check] : m_upgradeChecks) {
        // A prefix matches the whole path or ends at a segment boundary, so /realtime does not
        // match /realtimeX.
        if (path != prefix && !path.startsWith(prefix + QLatin1Char('/')))
            continue;
        ApiRequest request;
        request.method = "GET";
        // Unlike dispatch, the check receives the whole decoded path, not the part below the
        // prefix.
        request.path = path;
        request.query = decodeQuery(url.query(QUrl::FullyEncoded).toUtf8());
        request.headers = std::move(headers);
        try {
            // A check returning nullopt lets the upgrade through; an exception it throws becomes a
            // 500 refusal.
            return check(request);
        } catch (const std::exception& error) {
            qCWarning(lcServer) << "upgrade check failed:" << prefix << error.what();
            return ApiResponse::json(500, QJsonObject{{"message", "An unexpected error occurred"}});
        }
    }
    // When no check matches, the upgrade is refused with 404.
    return noRoute();
}

void BackendServer::keepAlive(std::shared_ptr<void> object)
{
    m_kept.push_back(std::move(object));
}

void BackendServer::bind(QTcpServer* tcp)
{
    tcp->setParent(this);
    connect(tcp, &QTcpServer::newConnection, this, [this, tcp] {
        // Drains every queued connection, since one newConnection signal may stand for several.
        while (tcp->hasPendingConnections())
            onConnection(tcp->nextPendingConnection());
    });
}

quint16 BackendServer::listen(const QHostAddress& address, quint16 port)
{
    auto* tcp = new QTcpServer(this);
    if (!tcp->listen(address, port)) {
        delete tcp;
        // A return of 0 means failure; with port 0, a successful listen reports the port actually
        // chosen.
        return 0;
    }
    bind(tcp);
    return tcp->serverPort();
}

bool BackendServer::hasPendingWebSocketConnections() const
{
    return m_webSockets.hasPendingConnections();
}

std::unique_ptr<QWebSocket> BackendServer::nextPendingWebSocketConnection()
{
    return std::unique_ptr<QWebSocket>(m_webSockets.nextPendingConnection());
}

QList<std::pair<QString, QString>> BackendServer::decodeQuery(const QByteArray& rawQuery)
{
    QList<std::pair<QString, QString>> result;
    for (const QByteArray& part : rawQuery.split('&')) {
        // Empty pieces from && or a trailing & are skipped; a key without = gets an empty value.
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

const BackendServer::Mount* BackendServer::mountFor(const QString& path, QString* rest) const
{
    for (const Mount& mount : m_mounts) {
        // m_mounts is sorted longest first, so the first hit is the longest prefix.
        if (!path.startsWith(mount.prefix))
            continue;
        QString below = path.mid(mount.prefix.size());
        // Rejects partial segments, e.g. prefix /auth against path /authx.
        if (!below.isEmpty() && !below.startsWith(QLatin1Char('/')))
            continue;
        // All leading slashes go, so /auth/v1//user yields user, and the bare prefix yields an
        // empty rest.
        while (below.startsWith(QLatin1Char('/')))
            below.remove(0, 1);
        if (rest)
            *rest = below;
        return &mount;
    }
    return nullptr;
}

ApiResponse BackendServer::run(ApiService& service, const ApiRequest& request, const QString& prefix)
{
    // Standard exceptions and any other thrown value end in the same 500; only the log line
    // differs.
    try {
        return service.handle(request);
    } catch (const std::exception& error) {
        qCWarning(lcServer) << "request failed:" << request.method << prefix << error.what();
    } catch (...) {
        qCWarning(lcServer) << "request failed:" << request.method << prefix;
    }
    return ApiResponse::json(500, QJsonObject{{"message", "An unexpected error occurred"}});
}

ApiResponse BackendServer::dispatch(const QByteArray& method, const QUrl& url, QHash<QByteArray, QByteArray> headers,
                                    QByteArray body) const
{
    QString rest;
    const Mount* mount = mountFor(decodedPath(url), &rest);
    if (!mount)
        return noRoute();
    ApiRequest request;
    request.method = method;
    request.path = rest;
    request.query = decodeQuery(url.query(QUrl::FullyEncoded).toUtf8());
    request.headers = std::move(headers);
    request.body = std::move(body);
    return run(*mount->service, request, mount->prefix);
}

void BackendServer::onConnection(QTcpSocket* socket)
{
    if (!socket)
        return;
    // Ids only grow, so a late answer for a closed connection can never reach a newer client.
    const quint64 id = m_nextConnectionId++;
    // The callbacks decide each head, deliver each complete request under this id, and hand an
    // upgraded socket to the WebSocket server.
    auto* connection = new HttpConnection(
        socket, m_limits, [this](const HttpRequestHead& head) { return decide(head); },
        [this, id](HttpConnection*, HttpRequest request) { onRequest(id, std::move(request)); },
        [this](QTcpSocket* upgraded) { m_webSockets.handleConnection(upgraded); });
    m_connections.insert(id, connection);
    // deleteLater defers deletion to the event loop, so the connection is not destroyed inside its
    // own signal emission.
    connect(connection, &HttpConnection::finished, this, [this, id] {
        if (HttpConnection* done = m_connections.take(id))
            done->deleteLater();
    });
}

HeadDecision BackendServer::decide(const HttpRequestHead& head) const
{
    HeadDecision decision;
    // Only an Upgrade header equal to websocket, ignoring case and surrounding spaces, takes the
    // upgrade path.
    if (head.headers.value("upgrade").trimmed().compare("websocket", Qt::CaseInsensitive) == 0) {
        if (const auto refusal = checkUpgrade(head.url, head.headers)) {
            decision.kind = HeadDecision::Kind::refuse;
            decision.refusal = *refusal;
        } else {
            decision.kind = HeadDecision::Kind::upgrade;
        }
        return decision;
    }
    // Without a mount the decision keeps its defaults, and onRequest later answers 404.
    if (const Mount* mount = mountFor(decodedPath(head.url), nullptr)) {
        decision.body = mount->options.body;
        decision.tooLarge = mount->options.tooLarge;
    }
    return decision;
}

void BackendServer::onRequest(quint64 connectionId, HttpRequest http)
{
    QString rest;
    const Mount* mount = mountFor(decodedPath(http.head.url), &rest);
    if (!mount)
        return answer(connectionId, noRoute());
    ApiRequest request;
    request.method = http.head.method;
    request.path = rest;
    request.query = decodeQuery(http.head.url.query(QUrl::FullyEncoded).toUtf8());
    request.headers = std::move(http.head.headers);
    request.body = std::move(http.body);
    request.bodyFile = std::move(http.bodyFile);
    // Without a pool the service runs on the server's thread and is answered at once.
    if (!mount->options.pool) {
        answer(connectionId, run(*mount->service, request, mount->prefix));
        return;
    }
    mount->options.pool->post(
        [this, connectionId, service = mount->service, prefix = mount->prefix, request = std::move(request)] {
            ApiResponse response = run(*service, request, prefix);
            // The answer is queued back to the server's thread, where m_connections is read and
            // the connection responds.
            QMetaObject::invokeMethod(
                this, [this, connectionId, response = std::move(response)] { answer(connectionId, response); },
                Qt::QueuedConnection);
        });
}

void BackendServer::answer(quint64 connectionId, const ApiResponse& response)
{
    // The client may have gone while its request ran.
    if (HttpConnection* connection = m_connections.value(connectionId))
        connection->respond(response);
}

}  // namespace talvine::backend
