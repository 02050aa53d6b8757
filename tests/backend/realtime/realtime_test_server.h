#pragma once

// A bare HTTP server in front of one RealtimeHub: WebSocket upgrades go through the hub's
// handshake check (accepted ones are handed to the hub), everything else is 404. Lets a test
// stop and start "the server" around a hub of its own.

#include "realtime/realtime_hub.h"

#include <QAbstractHttpServer>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QTcpSocket>
#include <QUrlQuery>

namespace talvine::testing {

class RealtimeTestServer : public QAbstractHttpServer {
public:
    explicit RealtimeTestServer(backend::RealtimeHub& hub) : m_hub(hub) { hub.attach(*this); }

protected:
    bool handleRequest(const QHttpServerRequest& request, QTcpSocket*) override
    {
        m_refusal.reset();
        if (request.value("upgrade").compare("websocket", Qt::CaseInsensitive) != 0) {
            m_refusal = backend::ApiResponse::json(404, QJsonObject{{"error", "Not found"}});
            return false;
        }
        backend::ApiRequest api;
        api.method = "GET";
        api.path = request.url().path();
        for (const auto& [key, value] : QUrlQuery(request.url()).queryItems(QUrl::FullyDecoded))
            api.query.append({key, value});
        for (const auto& [name, value] : request.headers())
            api.headers.insert(name.toLower(), value);
        m_refusal = m_hub.upgradeRefusal(api);
        return !m_refusal;
    }

    void missingHandler(const QHttpServerRequest& request, QTcpSocket* socket) override
    {
        const backend::ApiResponse response =
            m_refusal.value_or(backend::ApiResponse::json(404, QJsonObject{{"error", "Not found"}}));
        m_refusal.reset();
        makeResponder(request, socket).write(response.body, {{"Content-Type", "application/json"}},
                                             static_cast<QHttpServerResponder::StatusCode>(response.status));
    }

private:
    backend::RealtimeHub& m_hub;
    std::optional<backend::ApiResponse> m_refusal;
};

}  // namespace talvine::testing
