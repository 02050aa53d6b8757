#pragma once

#include "core/api_request.h"
#include "core/api_response.h"
#include "core/api_service.h"

#include <QAbstractHttpServer>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvine::backend {

// The HTTP front of the backend: routes each request to the service mounted at the longest
// matching path prefix ("/auth/v1", "/rest/v1", ...). A WebSocket upgrade is let through only
// when the upgrade check mounted at its prefix accepts it; the accepted socket then goes to whoever
// connects to newWebSocketConnection() of httpServer(). Other upgrades get the check's refusal,
// or 404.
class BackendServer : public QAbstractHttpServer {
    Q_OBJECT

public:
    explicit BackendServer(QObject* parent = nullptr);
    ~BackendServer() override;

    // Mounts service below prefix (no trailing slash). A later mount of the same prefix replaces it.
    void addService(const QString& prefix, std::shared_ptr<ApiService> service);

    // The check of WebSocket upgrades below prefix: given the handshake (path is the whole path,
    // query decoded), nothing to let it through or the answer that refuses it.
    using UpgradeCheck = std::function<std::optional<ApiResponse>(const ApiRequest&)>;
    void addUpgradeCheck(const QString& prefix, UpgradeCheck check);

    // Whether an upgrade handshake may go through, or the answer that refuses it.
    std::optional<ApiResponse> checkUpgrade(const QUrl& url, QHash<QByteArray, QByteArray> headers) const;

    // Keeps an object (e.g. a WebSocket hub) alive as long as the server.
    void keepAlive(std::shared_ptr<void> object);

    // The underlying server, for WebSocket upgrades.
    QAbstractHttpServer* httpServer() { return this; }

    // Routes one request (the whole path and raw query of url) and returns the answer; an
    // exception from a service becomes a 500.
    ApiResponse dispatch(const QByteArray& method, const QUrl& url, QHash<QByteArray, QByteArray> headers,
                         QByteArray body) const;

    // Splits a raw query ("a=1&b=x%20y+z") into decoded pairs in order ('+' is a space).
    static QList<std::pair<QString, QString>> decodeQuery(const QByteArray& rawQuery);

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket* socket) override;
    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override;

private:
    struct Mount {
        QString prefix;
        std::shared_ptr<ApiService> service;
    };
    std::vector<Mount> m_mounts;
    std::vector<std::pair<QString, UpgradeCheck>> m_upgradeChecks;
    std::optional<ApiResponse> m_pendingRefusal;
    std::vector<std::shared_ptr<void>> m_kept;
};

}  // namespace talvine::backend
