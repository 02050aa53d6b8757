#pragma once

#include "clock/clock_timer.h"
#include "supabase/postgres_change_payload.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

namespace talvine::supabase {

class RealtimeClient;

enum class RealtimeSubscribeStatus { subscribed, channelError, closed, timedOut };

// A realtime channel named by the caller (SupabaseClient::channel(name)), listening to
// database changes:
//
//   client.channel("chat_" + userId)
//       .onPostgresChanges(PostgresChangeEvent::all, "public", "messages",
//                          PostgresChangeFilter{PostgresChangeFilterType::eq, "receiver_id", userId},
//                          [](const PostgresChangePayload& change) { ... })
//       .subscribe([](RealtimeSubscribeStatus status, const QString& error) { ... });
//
// Listeners are added before subscribe(). As long as it is subscribed the channel joins again by
// itself, with the back-off and the newest access token: after a socket reconnect, a server-side
// crash (phx_error), a close by the server (phx_close), a refused or timed-out join, or bindings
// the server answered differently. Each join reports subscribed again; losing the channel
// reports channelError (or closed). Only unsubscribe() gives it up. Owned by the realtime
// client: SupabaseClient::removeChannel() ends it.
class RealtimeChannel final : public QObject {
    Q_OBJECT
public:
    enum class State { closed, joining, joined, leaving, errored };
    using ChangeCallback = std::function<void(const PostgresChangePayload&)>;
    using StatusCallback = std::function<void(RealtimeSubscribeStatus, const QString& error)>;

    static constexpr qint64 kJoinTimeoutMs = 10'000;

    RealtimeChannel(RealtimeClient* client, QString name);
    ~RealtimeChannel() override;

    RealtimeChannel& onPostgresChanges(PostgresChangeEvent event, const QString& schema, const QString& table,
                                       std::optional<PostgresChangeFilter> filter, ChangeCallback callback);
    RealtimeChannel& subscribe(StatusCallback callback = {});
    // Leaves the channel; the status callback then hears closed.
    void unsubscribe();

    QString name() const { return m_name; }
    QString topic() const { return QStringLiteral("realtime:") + m_name; }
    State state() const { return m_state; }

private:
    friend class RealtimeClient;
    struct Binding {
        PostgresChangeEvent event;
        QString schema;
        QString table;
        QString filter;
        ChangeCallback callback;
        std::optional<qint64> id;
    };

    void join();
    void rejoinLater();
    QCoro::Task<> rejoinWithFreshToken();
    void handleMessage(const QString& joinRef, const QString& ref, const QString& event, const QJsonObject& payload);
    void handleJoinReply(const QJsonObject& payload);
    void socketClosed();
    void socketOpened();
    void pushAccessToken(const QString& token);
    void report(RealtimeSubscribeStatus status, const QString& error = {});
    QJsonObject joinPayload() const;

    RealtimeClient* m_client;
    QString m_name;
    State m_state = State::closed;
    QList<Binding> m_bindings;
    StatusCallback m_statusCallback;
    bool m_wanted = false;  // subscribe() called and not unsubscribed
    QString m_joinRef;
    QString m_leaveRef;
    int m_rejoinTries = 0;
    ClockTimer m_joinTimer;
    ClockTimer m_rejoinTimer;
};

}  // namespace talvine::supabase
