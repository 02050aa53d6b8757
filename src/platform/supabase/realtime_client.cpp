/*
 * Runs the single Phoenix websocket behind every RealtimeChannel. Channels are created and owned
 * here. Their pushes go out through push(), buffered while offline, and incoming frames come back
 * to them by topic. onConnected and onDisconnected pass socket state to each channel through
 * socketOpened and socketClosed, and a dropped socket is reopened with back-off while
 * m_wantConnected holds. A heartbeat timer detects a silent server and also starts the token
 * refresh that setAuth forwards to channels. Callbacks run from socket events and incoming frames
 * may remove channels, so those loops walk a copy of m_channels.
 */
#include "supabase/realtime_client.h"
#include "supabase/supabase_log.h"

#include "clock/clock.h"

#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>
#include <QWebSocket>

namespace talvine::supabase {

namespace {
// Topic of protocol-level frames: heartbeats are sent and answered on it, not on a channel topic.
const QString kPhoenix = QStringLiteral("phoenix");

QJsonValue refValue(const QString& ref)
{
    // An empty ref is sent as JSON null, as heartbeat frames are.
    return ref.isEmpty() ? QJsonValue(QJsonValue::Null) : QJsonValue(ref);
}
}  // namespace

RealtimeClient::RealtimeClient(Config config, QObject* parent) : QObject(parent), m_config(std::move(config))
{
    // Until setAuth gives a user token, the anon key is the access token.
    m_accessToken = m_config.anonKey;
}

// Setting m_alive to false stops a refreshToken still awaiting its provider from calling setAuth
// on a destroyed client. The socket's signals are cut before abort so that onDisconnected does not
// run.
RealtimeClient::~RealtimeClient()
{
    *m_alive = false;
    m_wantConnected = false;
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
    }
    // The list is emptied before the deletes, so anything that reads m_channels while channels are
    // destroyed finds none of them.
    const auto channels = m_channels;
    m_channels.clear();
    qDeleteAll(channels);
}

qint64 RealtimeClient::reconnectDelayMs(int tries)
{
    static constexpr qint64 kDelays[] = {1000, 2000, 5000, 10000};
    // tries is clamped to 0..3: tries 0 gives 1000 ms, 2 gives 5000 ms, 7 or higher gives 10000
    // ms, and a negative value gives 1000 ms.
    return kDelays[qBound(0, tries, 3)];
}

qint64 RealtimeClient::rejoinDelayMs(int tries)
{
    // The same clamped table as reconnects, used for channel rejoin attempts.
    static constexpr qint64 kDelays[] = {1000, 2000, 5000, 10000};
    return kDelays[qBound(0, tries, 3)];
}

QUrl RealtimeClient::socketUrl() const
{
    QUrl url = m_config.realtimeUrl;
    // https maps to wss; every other scheme, http included, maps to ws.
    url.setScheme(url.scheme() == QLatin1String("https") ? QStringLiteral("wss") : QStringLiteral("ws"));
    QString path = url.path();
    if (!path.endsWith(QLatin1Char('/')))
        path += QLatin1Char('/');
    url.setPath(path + QStringLiteral("websocket"));
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("apikey"), QString::fromLatin1(QUrl::toPercentEncoding(m_config.anonKey)));
    query.addQueryItem(QStringLiteral("vsn"), QStringLiteral("2.0.0"));
    url.setQuery(query);
    return url;
}

RealtimeChannel* RealtimeClient::channel(const QString& name)
{
    // The client owns the new channel until removeChannel or the destructor deletes it.
    auto* channel = new RealtimeChannel(this, name);
    m_channels.append(channel);
    m_idleTimer.reset();
    return channel;
}

void RealtimeClient::removeChannel(RealtimeChannel* channel)
{
    // Null or already removed pointers are ignored, so removing twice does nothing.
    if (!channel || !m_channels.contains(channel))
        return;
    // The channel leaves while it is still listed. deleteLater keeps the object alive for callers
    // still on the stack, such as its own status callback.
    channel->unsubscribe();
    m_channels.removeAll(channel);
    channel->deleteLater();
    maybeDisconnectWhenIdle();
}

QList<RealtimeChannel*> RealtimeClient::channels() const
{
    return m_channels;
}

void RealtimeClient::maybeDisconnectWhenIdle()
{
    if (!m_channels.isEmpty())
        return;
    // Armed only when the last channel is gone. The callback checks again, because channel() may
    // have added one during the 50 s wait.
    m_idleTimer = Clock::instance().callAfter(kIdleDisconnectMs, [this] {
        if (m_channels.isEmpty())
            disconnectSocket();
    });
}

bool RealtimeClient::isConnected() const
{
    return m_socket && m_socket->state() == QAbstractSocket::ConnectedState;
}

void RealtimeClient::connectSocket()
{
    m_wantConnected = true;
    // An existing socket, connecting or connected, is reused, so the call made by each push opens
    // at most one.
    if (m_socket)
        return;
    m_reconnectTimer.reset();
    m_socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A larger frame closes the socket (a reconnect follows) instead of being held in memory.
    m_socket->setMaxAllowedIncomingFrameSize(kMaxIncomingMessageBytes);
    m_socket->setMaxAllowedIncomingMessageSize(kMaxIncomingMessageBytes);
    connect(m_socket, &QWebSocket::connected, this, &RealtimeClient::onConnected);
    connect(m_socket, &QWebSocket::disconnected, this, &RealtimeClient::onDisconnected);
    connect(m_socket, &QWebSocket::textMessageReceived, this, &RealtimeClient::onText);
    // Errors can arrive while the socket is still up; only one that leaves it unconnected counts
    // as a drop.
    connect(m_socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this] {
        if (m_socket && m_socket->state() == QAbstractSocket::UnconnectedState)
            onDisconnected();
    });
    m_socket->open(socketUrl());
}

void RealtimeClient::disconnectSocket()
{
    // Clearing m_wantConnected, nulling m_socket and cutting its signals before close keep
    // onDisconnected from scheduling a reconnect.
    m_wantConnected = false;
    m_reconnectTimer.reset();
    m_heartbeatTimer.reset();
    if (m_socket) {
        QWebSocket* socket = m_socket;
        m_socket = nullptr;
        socket->disconnect(this);
        socket->close();
        socket->deleteLater();
        // Buffered pushes are dropped and each channel hears socketClosed; connectedChanged(false)
        // fires only if a socket existed.
        m_sendBuffer.clear();
        const auto channels = m_channels;  // a status callback may remove channels
        for (RealtimeChannel* channel : channels)
            channel->socketClosed();
        emit connectedChanged(false);
    }
}

void RealtimeClient::onConnected()
{
    // A successful connect restarts the back-off at 1 s.
    m_reconnectTries = 0;
    m_pendingHeartbeat.clear();
    emit connectedChanged(true);
    // Buffered pushes go out before the channels rejoin in socketOpened.
    const QStringList buffered = std::exchange(m_sendBuffer, {});
    for (const QString& frame : buffered)
        m_socket->sendTextMessage(frame);
    m_heartbeatTimer = Clock::instance().callEvery(kHeartbeatMs, [this] { heartbeat(); });
    const auto channels = m_channels;
    for (RealtimeChannel* channel : channels)
        channel->socketOpened();
}

void RealtimeClient::onDisconnected()
{
    // Returns when m_socket is already null, so the error handler, the disconnected signal and a
    // heartbeat timeout tear the socket down only once.
    if (!m_socket)
        return;
    QWebSocket* socket = m_socket;
    m_socket = nullptr;
    socket->disconnect(this);
    socket->deleteLater();
    m_heartbeatTimer.reset();
    m_pendingHeartbeat.clear();
    // What was queued belongs to joins that ended with the socket; the channels join afresh.
    m_sendBuffer.clear();
    const auto channels = m_channels;  // a status callback may remove channels
    for (RealtimeChannel* channel : channels)
        if (m_channels.contains(channel))
            channel->socketClosed();
    emit connectedChanged(false);
    if (m_wantConnected)
        scheduleReconnect();
}

void RealtimeClient::scheduleReconnect()
{
    // Only one reconnect is pending at a time.
    if (m_reconnectTimer.isActive())
        return;
    // tries is post-incremented, so attempts wait 1 s, 2 s, 5 s, then 10 s each, until onConnected
    // resets it.
    const qint64 delay = reconnectDelayMs(m_reconnectTries++);
    // The reconnect runs queued, so that no timer is destroyed inside its own callback.
    m_reconnectTimer = Clock::instance().callAfter(delay, [this] {
        QMetaObject::invokeMethod(
            this,
            [this] {
                m_reconnectTimer.reset();
                // Checked again because disconnectSocket or another connectSocket may have run
                // during the delay.
                if (m_wantConnected && !m_socket)
                    connectSocket();
            },
            Qt::QueuedConnection);
    });
}

QString RealtimeClient::makeRef()
{
    // Refs count up from 1 and are shared by pushes and heartbeats, so each ref names one frame.
    return QString::number(++m_ref);
}

QString RealtimeClient::push(const QString& joinRef, const QString& topic, const QString& event,
                             const QJsonObject& payload)
{
    const QString ref = makeRef();
    // Phoenix vsn 2.0.0 array frame: [join_ref, ref, topic, event, payload].
    const QJsonArray frame{refValue(joinRef), ref, topic, event, payload};
    const QString text = QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact));
    if (isConnected()) {
        m_socket->sendTextMessage(text);
    } else {
        m_sendBuffer.append(text);
        // Offline pushes are capped at kMaxBufferedPushes: the 101st drops the oldest.
        while (m_sendBuffer.size() > kMaxBufferedPushes)
            m_sendBuffer.removeFirst();
    }
    // Makes sure a socket is open or opening; the returned ref lets the caller match the reply.
    connectSocket();
    return ref;
}

void RealtimeClient::heartbeat()
{
    if (!isConnected())
        return;
    // A heartbeat still unanswered at the next tick, 25 s later, counts as a timeout.
    // onDisconnected is called directly so that the reconnect is scheduled at once.
    if (!m_pendingHeartbeat.isEmpty()) {
        qCWarning(lcNet, "Realtime heartbeat timed out; reconnecting");
        m_pendingHeartbeat.clear();
        m_socket->close(QWebSocketProtocol::CloseCodeNormal, QStringLiteral("heartbeat timeout"));
        onDisconnected();
        return;
    }
    m_pendingHeartbeat = makeRef();
    const QJsonArray frame{QJsonValue::Null, m_pendingHeartbeat, kPhoenix, QStringLiteral("heartbeat"), QJsonObject()};
    m_socket->sendTextMessage(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
    refreshToken();
}

QCoro::Task<> RealtimeClient::refreshToken()
{
    if (!m_config.accessTokenProvider)
        co_return;
    // The shared flag outlives the client, so after the await the coroutine can tell whether the
    // client still exists.
    auto alive = m_alive;
    QString token;
    try {
        token = co_await m_config.accessTokenProvider();
    } catch (const std::exception& e) {
        qCWarning(lcNet, "Realtime token refresh failed: %s", e.what());
        co_return;
    } catch (...) {
        qCWarning(lcNet, "Realtime token refresh failed");
        co_return;
    }
    // A failed or empty fetch leaves the current token in place.
    if (*alive && !token.isEmpty())
        setAuth(token);
}

void RealtimeClient::setAuth(const QString& token)
{
    // An empty token falls back to the anon key; an unchanged one does nothing.
    const QString next = token.isEmpty() ? m_config.anonKey : token;
    if (next == m_accessToken)
        return;
    m_accessToken = next;
    // A token starting with sb_ is kept for later joins but is not pushed to channels.
    if (next.startsWith(QLatin1String("sb_")))
        return;
    for (RealtimeChannel* channel : m_channels)
        channel->pushAccessToken(next);
}

void RealtimeClient::onText(const QString& text)
{
    // Text that is not a JSON array parses to an empty array and is dropped, like any frame with
    // fewer than five elements. A null join ref reads as empty.
    const QJsonArray frame = QJsonDocument::fromJson(text.toUtf8()).array();
    if (frame.size() < 5)
        return;
    const QString joinRef = frame.at(0).toString();
    const QString ref = frame.at(1).toString();
    const QString topic = frame.at(2).toString();
    const QString event = frame.at(3).toString();
    const QJsonObject payload = frame.at(4).toObject();
    // Frames on the protocol topic only clear a matching heartbeat ref.
    if (topic == kPhoenix) {
        if (event == QLatin1String("phx_reply") && ref == m_pendingHeartbeat)
            m_pendingHeartbeat.clear();
        return;
    }
    // Every listed channel whose topic matches gets the frame; the contains check skips channels
    // removed by an earlier handler.
    const auto channels = m_channels;
    for (RealtimeChannel* channel : channels)
        if (m_channels.contains(channel) && channel->topic() == topic)
            channel->handleMessage(joinRef, ref, event, payload);
}

}  // namespace talvine::supabase
