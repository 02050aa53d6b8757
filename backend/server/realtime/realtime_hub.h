#pragma once

#include "core/api_request.h"
#include "core/api_response.h"
#include "core/database.h"
#include "core/jwt.h"
#include "core/worker_pool.h"
#include "realtime/phoenix_message.h"
#include "realtime/postgres_changes.h"

#include <QHash>
#include <QJsonObject>
#include <QMutex>
#include <QObject>
#include <QSqlDriver>
#include <QString>
#include <QTimer>

#include <map>
#include <memory>
#include <optional>
#include <vector>

class QWebSocket;

namespace talvine::backend {

class BackendServer;
struct ServiceContext;

// The realtime service at /realtime/v1/websocket: Phoenix channels (framing 1.0.0 and 2.0.0)
// whose joins bind to database changes. Capture triggers record each change in realtime.changes
// and notify 'talvine_realtime' with its id; the hub reads the change and pushes it to every
// joined channel with a matching binding whose token may read the row, judged by the row-level
// rules under that token's claims (read and judged on a worker thread of the hub's own, in the
// order of the notifications). A DELETE cannot be judged so (the row is gone): it carries only
// the row's primary key and reaches the bindings whose filter that key passes.
class RealtimeHub : public QObject {
    Q_OBJECT

public:
    static constexpr int kIdleTimeoutMs = 60'000;
    static constexpr qint64 kMaxFrameBytes = 5 * 1024 * 1024;
    static constexpr int kListenRetryMs = 2'000;
    static constexpr int kPruneIntervalMs = 60'000;

    // database runs the reads and the visibility checks; listenSettings opens the connection that
    // waits for notifications; jwt checks the keys and the channels' tokens.
    RealtimeHub(Database& database, DatabaseSettings listenSettings, const Jwt& jwt, QObject* parent = nullptr);
    ~RealtimeHub() override;

    // The hub of a running server: listening for changes and taking the server's accepted
    // WebSocket connections.
    static std::shared_ptr<RealtimeHub> install(ServiceContext& context);

    // Starts listening for changes (retrying while the database cannot be reached).
    void start();
    bool isListening() const { return m_listening; }

    // The handshake of a WebSocket upgrade (request.path is the whole path): nothing to accept
    // it, or the refusal to answer with (401 {"error": ...} for a missing or bad key).
    std::optional<ApiResponse> upgradeRefusal(const ApiRequest& request) const;

    // Takes the accepted WebSocket connections of server.
    void attach(BackendServer& server);

    // Serves one accepted connection. Its address is checked again; a refused one is closed.
    void accept(std::unique_ptr<QWebSocket> socket);

    int connectionCount() const { return int(m_connections.size()); }

    // Reads, delivers and forgets the captured change with this id (what a notification does).
    void deliverChange(qint64 changeId);

private:
    struct Channel;
    struct Connection;
    struct TokenCheck {
        QJsonObject claims;
        QString error;  // empty when the token is good
    };

    // A channel listening when a change was notified, and what it is to be sent.
    struct Listener {
        Connection* connection;
        QString topic;
        std::optional<QString> joinRef;
        QList<PostgresChangesBinding> bindings;
        QJsonObject claims;
    };
    struct Push {
        Connection* connection;
        QString topic;
        std::optional<QString> joinRef;
        PhoenixMessage message;
    };

    TokenCheck checkToken(const QByteArray& token) const;
    void onFrame(Connection& connection, const QString& text);
    void handleJoin(Connection& connection, const PhoenixMessage& message);
    void handleAccessToken(Connection& connection, Channel& channel, const PhoenixMessage& message);
    void handleLeave(Connection& connection, const PhoenixMessage& message);
    void subscribe(Connection& connection, Channel& channel);
    void finishSubscribe(Connection* connection, const QString& topic, const std::optional<QString>& joinRef,
                         QString problem);
    // The channel of that topic and join, if its connection and it are still there.
    Channel* channelOf(Connection* connection, const QString& topic, const std::optional<QString>& joinRef);
    void armExpiry(Connection& connection, Channel& channel);
    void closeChannel(Connection& connection, const QString& topic, const QString& systemError);
    void send(Connection& connection, const PhoenixMessage& message);
    void drop(Connection* connection);

    void openListener();
    void onNotification(const QString& name, QSqlDriver::NotificationSource source, const QVariant& payload);
    // These run on the worker.
    void loadTables();
    std::optional<CapturedTable> table(const QString& schema, const QString& name, bool reloadOnMiss);
    bool hasTablesIn(const QString& schema);
    QList<Push> judge(qint64 changeId, const QList<Listener>& listeners);
    std::optional<CapturedChange> readChange(qint64 changeId);
    QList<bool> visibleTo(const CapturedChange& change, const CapturedTable& table, const QList<QJsonObject>& readers);
    void prune();

    Database& m_database;
    DatabaseSettings m_listenSettings;
    const Jwt& m_jwt;
    QString m_listenConnection;
    bool m_listening = false;
    QTimer m_listenRetry;
    QTimer m_pruneTimer;
    QMutex m_tablesMutex;
    QHash<QString, CapturedTable> m_tables;  // by "schema.table"
    std::vector<std::unique_ptr<Connection>> m_connections;
    // Runs the hub's database work, off the server's thread.
    std::unique_ptr<WorkerPool> m_worker;
};

}  // namespace talvine::backend
