#pragma once

#include "core/api_request.h"
#include "core/api_response.h"
#include "core/api_service.h"
#include "core/http_connection.h"
#include "core/worker_pool.h"

#include <QHash>
#include <QHostAddress>
#include <QObject>
#include <QUrl>
#include <QWebSocketServer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QTcpServer;
class QTcpSocket;
class QWebSocket;

namespace talvine::backend {

// How a service is mounted: the threads its requests run on (none: the server's own thread, for
// services that never wait), how its bodies are taken in, and its own answer to a body larger
// than that allows (a plain 413 otherwise).
struct MountOptions {
    std::shared_ptr<WorkerPool> pool;
    BodyPolicy body;
    std::function<ApiResponse()> tooLarge;
};

// The HTTP front of the backend: routes each request to the service mounted at the longest
// matching path prefix ("/auth/v1", "/rest/v1", ...) and answers it on its connection. Heads,
// bodies and silences are bounded by HttpLimits and the mount's BodyPolicy before a service sees
// anything. A service's work runs on its mount's pool, so a slow request holds only the threads
// of its own service, never the server's thread. A WebSocket upgrade is let through only when the
// upgrade check mounted at its prefix accepts it; the accepted socket then waits in
// nextPendingWebSocketConnection(). Other upgrades get the check's refusal, or 404.
class BackendServer : public QObject {
    Q_OBJECT

public:
    explicit BackendServer(HttpLimits limits = {}, QObject* parent = nullptr);
    ~BackendServer() override;

    // Mounts service below prefix (no trailing slash). A later mount of the same prefix replaces it.
    void addService(const QString& prefix, std::shared_ptr<ApiService> service, MountOptions options = {});

    // The check of WebSocket upgrades below prefix: given the handshake (path is the whole path,
    // query decoded), nothing to let it through or the answer that refuses it.
    using UpgradeCheck = std::function<std::optional<ApiResponse>(const ApiRequest&)>;
    void addUpgradeCheck(const QString& prefix, UpgradeCheck check);

    // Whether an upgrade handshake may go through, or the answer that refuses it.
    std::optional<ApiResponse> checkUpgrade(const QUrl& url, QHash<QByteArray, QByteArray> headers) const;

    // Keeps an object (e.g. a WebSocket hub) alive as long as the server.
    void keepAlive(std::shared_ptr<void> object);

    // Serves the connections of tcp (which becomes the server's child).
    void bind(QTcpServer* tcp);
    // Listens on address:port (0 for any free port); answers the port, 0 when it cannot listen.
    quint16 listen(const QHostAddress& address, quint16 port = 0);

    // The WebSocket connections whose upgrade was accepted, oldest first.
    bool hasPendingWebSocketConnections() const;
    std::unique_ptr<QWebSocket> nextPendingWebSocketConnection();

    // Routes one request (the whole path and raw query of url) and runs it here; an exception
    // from a service becomes a 500.
    ApiResponse dispatch(const QByteArray& method, const QUrl& url, QHash<QByteArray, QByteArray> headers,
                         QByteArray body) const;

    // Splits a raw query ("a=1&b=x%20y+z") into decoded pairs in order ('+' is a space).
    static QList<std::pair<QString, QString>> decodeQuery(const QByteArray& rawQuery);

signals:
    void newWebSocketConnection();

private:
    struct Mount {
        QString prefix;
        std::shared_ptr<ApiService> service;
        MountOptions options;
    };

    // The mount serving a decoded path and the path below its prefix.
    const Mount* mountFor(const QString& path, QString* rest) const;
    static ApiResponse run(ApiService& service, const ApiRequest& request, const QString& prefix);
    void onConnection(QTcpSocket* socket);
    HeadDecision decide(const HttpRequestHead& head) const;
    void onRequest(quint64 connectionId, HttpRequest request);
    void answer(quint64 connectionId, const ApiResponse& response);

    HttpLimits m_limits;
    std::vector<Mount> m_mounts;
    std::vector<std::pair<QString, UpgradeCheck>> m_upgradeChecks;
    std::vector<std::shared_ptr<void>> m_kept;
    QWebSocketServer m_webSockets;
    QHash<quint64, HttpConnection*> m_connections;
    quint64 m_nextConnectionId = 1;
};

}  // namespace talvine::backend
