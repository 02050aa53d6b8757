#pragma once

#include "clock/clock_timer.h"
#include "supabase/realtime_channel.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>

class QWebSocket;

namespace talvine::supabase {

// The realtime socket (Phoenix protocol, vsn 2.0.0) shared by every channel of a client:
// heartbeat every 25 s with timeout detection, reconnect with back-off and rejoin of every
// channel, the access token sent on join and pushed again when it changes, incoming messages of
// at most kMaxIncomingMessageBytes, and at most kMaxBufferedPushes pushes held while offline.
class RealtimeClient final : public QObject {
    Q_OBJECT
public:
    struct Config {
        QUrl realtimeUrl;  // <project>/realtime/v1 (http/https; the socket uses ws/wss)
        QString anonKey;
        // Reads the current access token before each heartbeat (may refresh the session).
        std::function<QCoro::Task<QString>()> accessTokenProvider;
    };

    static constexpr qint64 kHeartbeatMs = 25'000;
    // The largest message taken from the server; a larger one closes the socket.
    static constexpr qint64 kMaxIncomingMessageBytes = 5 * 1024 * 1024;
    // The most pushes held while the socket is not connected (the oldest go first). Joins are
    // not among them: a channel joins when the socket opens.
    static constexpr int kMaxBufferedPushes = 100;
    static constexpr qint64 kIdleDisconnectMs = 2 * kHeartbeatMs;

    explicit RealtimeClient(Config config, QObject* parent = nullptr);
    ~RealtimeClient() override;

    RealtimeChannel* channel(const QString& name);
    void removeChannel(RealtimeChannel* channel);
    QList<RealtimeChannel*> channels() const;

    // The token joins carry; pushed to every joined channel when it changes.
    void setAuth(const QString& token);
    QString accessToken() const { return m_accessToken; }

    bool isConnected() const;
    void connectSocket();
    void disconnectSocket();

    // Delays before reconnect attempt n (1 s, 2 s, 5 s, then 10 s) and rejoin attempt n
    // (1 s, 2 s, 5 s, then 10 s).
    static qint64 reconnectDelayMs(int tries);
    static qint64 rejoinDelayMs(int tries);

    QUrl socketUrl() const;

signals:
    void connectedChanged(bool connected);

private:
    friend class RealtimeChannel;
    QString push(const QString& joinRef, const QString& topic, const QString& event, const QJsonObject& payload);
    QString makeRef();
    void onConnected();
    void onDisconnected();
    void onText(const QString& text);
    void heartbeat();
    QCoro::Task<> refreshToken();
    void scheduleReconnect();
    void maybeDisconnectWhenIdle();

    Config m_config;
    QWebSocket* m_socket = nullptr;
    QList<RealtimeChannel*> m_channels;
    QStringList m_sendBuffer;
    QString m_accessToken;
    quint64 m_ref = 0;
    QString m_pendingHeartbeat;
    bool m_wantConnected = false;
    int m_reconnectTries = 0;
    ClockTimer m_heartbeatTimer;
    ClockTimer m_reconnectTimer;
    ClockTimer m_idleTimer;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace talvine::supabase
