/*
 * Keeps one realtime channel joined on the client's shared socket and delivers database change
 * events to its listeners. Listeners are added with onPostgresChanges, and subscribe() then sends
 * phx_join carrying every binding. The server's reply must list the same bindings in the same
 * order, and the ids it assigns later route postgres_changes messages to callbacks. Join timeouts,
 * error replies, server closes and lost sockets put the channel in errored, and rejoinLater
 * retries with back-off while m_wanted holds. The client drives the channel through socketOpened,
 * socketClosed, pushAccessToken and handleMessage.
 */
#include "supabase/realtime_channel.h"
#include "supabase/supabase_log.h"

#include "supabase/realtime_client.h"

#include "clock/clock.h"

#include <QDebug>
#include <QJsonArray>
#include <QPointer>

namespace talvine::supabase {

namespace {
QString textOrEmpty(const QJsonValue& v)
{
    return v.isString() ? v.toString() : QString();
}
}  // namespace

RealtimeChannel::RealtimeChannel(RealtimeClient* client, QString name)
    : QObject(nullptr), m_client(client), m_name(std::move(name))
{}

RealtimeChannel::~RealtimeChannel() = default;

// Bindings are read only when a join is built, so listeners added after subscribe() reach the
// server with the next join. The filter is kept in encoded form, and the server id stays empty
// until a join reply assigns one.
RealtimeChannel& RealtimeChannel::onPostgresChanges(PostgresChangeEvent event, const QString& schema,
                                                    const QString& table, std::optional<PostgresChangeFilter> filter,
                                                    ChangeCallback callback)
{
    m_bindings.append(
        Binding{event, schema, table, filter ? filter->encode() : QString(), std::move(callback), std::nullopt});
    return *this;
}

// Resets the retry count and joins only from closed or errored; while joining or joined, it only
// replaces the status callback and marks the channel as wanted.
RealtimeChannel& RealtimeChannel::subscribe(StatusCallback callback)
{
    m_statusCallback = std::move(callback);
    m_wanted = true;
    m_rejoinTries = 0;
    if (m_state == State::closed || m_state == State::errored)
        join();
    return *this;
}

// Cancels both timers and sends phx_leave only when a join is under way or done and the socket is
// up. The state then ends as closed in every case, and closed is reported.
void RealtimeChannel::unsubscribe()
{
    m_wanted = false;
    m_rejoinTimer.reset();
    m_joinTimer.reset();
    if (m_state == State::joined || m_state == State::joining) {
        m_state = State::leaving;
        if (m_client->isConnected())
            m_leaveRef = m_client->push(m_joinRef, topic(), QStringLiteral("phx_leave"), QJsonObject());
    }
    m_state = State::closed;
    m_joinRef.clear();
    report(RealtimeSubscribeStatus::closed);
}

// Lists bindings in m_bindings order, which handleJoinReply relies on when it compares the reply
// entry by entry. Table and filter are left out when empty, and each join carries the client's
// current access token.
QJsonObject RealtimeChannel::joinPayload() const
{
    QJsonArray changes;
    for (const Binding& b : m_bindings) {
        QJsonObject entry{{QStringLiteral("event"), PostgresChangePayload::eventName(b.event)},
                          {QStringLiteral("schema"), b.schema}};
        if (!b.table.isEmpty())
            entry.insert(QStringLiteral("table"), b.table);
        if (!b.filter.isEmpty())
            entry.insert(QStringLiteral("filter"), b.filter);
        changes.append(entry);
    }
    const QJsonObject config{
        {QStringLiteral("broadcast"), QJsonObject{{QStringLiteral("ack"), false}, {QStringLiteral("self"), false}}},
        {QStringLiteral("presence"),
         QJsonObject{{QStringLiteral("key"), QString()}, {QStringLiteral("enabled"), false}}},
        {QStringLiteral("postgres_changes"), changes},
        {QStringLiteral("private"), false},
    };
    return QJsonObject{{QStringLiteral("config"), config},
                       {QStringLiteral("access_token"), m_client->accessToken()},
                       {QStringLiteral("version"), QStringLiteral("supabase-qt/1.0.0")}};
}

// Without a socket, the channel waits in errored and asks the client to connect; socketOpened then
// calls join again.
void RealtimeChannel::join()
{
    m_rejoinTimer.reset();
    if (!m_client->isConnected()) {
        // Nothing is queued for a socket that is not there: the channel joins once it opens.
        m_state = State::errored;
        m_client->connectSocket();
        return;
    }
    m_state = State::joining;
    m_joinRef = m_client->push(QString(), topic(), QStringLiteral("phx_join"), joinPayload());
    // push() used a fresh ref for the join: it becomes the join ref of every later message.
    m_joinTimer = Clock::instance().callAfter(kJoinTimeoutMs, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                if (m_state != State::joining)
                    return;
                m_joinTimer.reset();
                if (m_client->isConnected())
                    m_client->push(m_joinRef, topic(), QStringLiteral("phx_leave"), QJsonObject());
                m_state = State::errored;
                report(RealtimeSubscribeStatus::timedOut);
                rejoinLater();
            },
            Qt::QueuedConnection);
    });
}

// Returns at once when the channel is unwanted or a retry is already pending, so several failures
// in a row schedule only one retry. Each scheduled retry raises m_rejoinTries, which chooses the
// next delay, until a successful join resets it.
void RealtimeChannel::rejoinLater()
{
    if (!m_wanted || m_rejoinTimer.isActive())
        return;
    m_rejoinTimer = Clock::instance().callAfter(RealtimeClient::rejoinDelayMs(m_rejoinTries++), [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_rejoinTimer.reset();
                rejoinWithFreshToken();
            },
            Qt::QueuedConnection);
    });
}

// Rejoins only from errored on a connected socket, and checks this both before and after the token
// refresh.
QCoro::Task<> RealtimeChannel::rejoinWithFreshToken()
{
    if (!m_wanted || m_state != State::errored || !m_client->isConnected())
        co_return;
    // The server closes a channel whose token it no longer takes: the join carries the newest.
    QPointer<RealtimeChannel> self(this);
    co_await m_client->refreshToken();
    // The socket may have dropped and reopened meanwhile, and joined the channel itself.
    if (self && m_wanted && m_state == State::errored && m_client->isConnected())
        join();
}

// A dropped socket cancels both timers and moves an active channel to errored without scheduling a
// rejoin; socketOpened rejoins it when the socket returns. Closed or leaving channels report
// nothing.
void RealtimeChannel::socketClosed()
{
    m_joinTimer.reset();
    m_rejoinTimer.reset();
    if (m_state == State::joined || m_state == State::joining) {
        m_state = State::errored;
        report(RealtimeSubscribeStatus::channelError, QStringLiteral("connection lost"));
    }
}

void RealtimeChannel::socketOpened()
{
    if (m_wanted && m_state == State::errored) {
        m_rejoinTries = 0;
        join();
    }
}

// Only a joined channel passes the new token on; a channel in any other state sends the current
// token with its next join.
void RealtimeChannel::pushAccessToken(const QString& token)
{
    if (m_state == State::joined)
        m_client->push(m_joinRef, topic(), QStringLiteral("access_token"),
                       QJsonObject{{QStringLiteral("access_token"), token}});
}

void RealtimeChannel::report(RealtimeSubscribeStatus status, const QString& error)
{
    if (m_statusCallback) {
        auto callback = m_statusCallback;  // the callback may replace or remove the channel
        callback(status, error);
    }
}

// An error status reports the server's reason and schedules a retry. On ok, the server's
// postgres_changes list must match the local bindings in size and, position by position, in event,
// schema, table and filter, where missing fields compare as empty text.
void RealtimeChannel::handleJoinReply(const QJsonObject& payload)
{
    m_joinTimer.reset();
    const QJsonObject response = payload.value(QStringLiteral("response")).toObject();
    if (payload.value(QStringLiteral("status")).toString() != QLatin1String("ok")) {
        m_state = State::errored;
        report(RealtimeSubscribeStatus::channelError, response.value(QStringLiteral("reason")).toString());
        rejoinLater();
        return;
    }
    const QJsonArray server = response.value(QStringLiteral("postgres_changes")).toArray();
    bool matches = server.size() == m_bindings.size();
    for (int i = 0; matches && i < m_bindings.size(); ++i) {
        const QJsonObject entry = server.at(i).toObject();
        const Binding& b = m_bindings.at(i);
        matches = textOrEmpty(entry.value(QStringLiteral("event"))) == PostgresChangePayload::eventName(b.event)
            && textOrEmpty(entry.value(QStringLiteral("schema"))) == b.schema
            && textOrEmpty(entry.value(QStringLiteral("table"))) == b.table
            && textOrEmpty(entry.value(QStringLiteral("filter"))) == b.filter;
    }
    if (!matches) {
        // A server that restarted with other bindings may answer the next join as asked: the
        // channel tries again with its back-off as long as it is wanted.
        m_client->push(m_joinRef, topic(), QStringLiteral("phx_leave"), QJsonObject());
        m_state = State::errored;
        report(RealtimeSubscribeStatus::channelError,
               QStringLiteral("mismatch between server and client bindings for postgres changes"));
        rejoinLater();
        return;
    }
    // Each binding takes the id at its own position; ids arrive as JSON numbers and are truncated
    // to qint64.
    for (int i = 0; i < m_bindings.size(); ++i)
        m_bindings[i].id = qint64(server.at(i).toObject().value(QStringLiteral("id")).toDouble());
    m_state = State::joined;
    m_rejoinTries = 0;
    report(RealtimeSubscribeStatus::subscribed);
}

// Dispatches one message for this topic. phx_reply counts only while joining and only for the
// join's own ref. phx_close and phx_error from the current join end it. System errors are logged,
// and postgres_changes go to the listeners.
void RealtimeChannel::handleMessage(const QString& joinRef, const QString& ref, const QString& event,
                                    const QJsonObject& payload)
{
    if (event == QLatin1String("phx_reply")) {
        if (ref == m_joinRef && m_state == State::joining)
            handleJoinReply(payload);
        return;
    }
    if (event == QLatin1String("phx_close") || event == QLatin1String("phx_error")) {
        if (!ref.isEmpty() && ref != m_joinRef)
            return;  // late message of an earlier join
        if (m_state == State::closed || m_state == State::leaving)
            return;
        m_joinTimer.reset();
        // A close of an unwanted channel ends in closed, and the rejoinLater call that follows
        // returns at once because m_wanted is false.
        if (event == QLatin1String("phx_close")) {
            // Closed by the server (an expired token, a fatal error): joined again with the
            // back-off while it is wanted.
            m_state = m_wanted ? State::errored : State::closed;
            report(RealtimeSubscribeStatus::closed);
            rejoinLater();
        } else {
            m_state = State::errored;
            report(RealtimeSubscribeStatus::channelError, QStringLiteral("channel error"));
            rejoinLater();
        }
        return;
    }
    if (event == QLatin1String("system")) {
        if (payload.value(QStringLiteral("status")).toString() == QLatin1String("error"))
            qCWarning(lcNet).noquote() << "Realtime channel" << m_name << ":"
                                       << payload.value(QStringLiteral("message")).toString();
        return;
    }
    if (event != QLatin1String("postgres_changes") || m_state != State::joined)
        return;
    // Messages stamped with another join's ref are dropped; a message with no join ref is
    // accepted.
    if (!joinRef.isEmpty() && joinRef != m_joinRef)
        return;
    // The ids list the bindings the change matched. A listener runs when its id is listed and its
    // event is all or equals the upper-cased type. The payload is decoded once, at the first
    // match, and shared with the rest.
    const QJsonArray ids = payload.value(QStringLiteral("ids")).toArray();
    const QJsonObject data = payload.value(QStringLiteral("data")).toObject();
    const QString type = data.value(QStringLiteral("type")).toString().toUpper();
    std::optional<PostgresChangePayload> change;
    const auto bindings = m_bindings;  // a callback may add listeners or leave
    for (const Binding& b : bindings) {
        if (!b.id)
            continue;
        bool listed = false;
        for (const QJsonValue& id : ids)
            listed = listed || qint64(id.toDouble()) == *b.id;
        if (!listed)
            continue;
        if (b.event != PostgresChangeEvent::all && PostgresChangePayload::eventName(b.event) != type)
            continue;
        if (!change)
            change = PostgresChangePayload::fromMessage(data);
        if (b.callback)
            b.callback(*change);
    }
}

}  // namespace talvine::supabase
