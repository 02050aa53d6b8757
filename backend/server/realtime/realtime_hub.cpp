/*
 * Serves the realtime websocket: it accepts upgraded sockets, speaks the Phoenix channel protocol
 * on each one, and pushes captured row changes to channels whose bindings and tokens allow them.
 * Connections and their channels live on the hub's thread. Database reads (captured tables,
 * changes, visibility checks) run on a one-thread worker, and their results come back through
 * queued calls that look the channel up again with channelOf, so work for a dropped or rejoined
 * channel is discarded. A separate listen connection receives a notification per change, carrying
 * its id. install attaches to the server before start opens that listener and the prune timer.
 */
#include "realtime/realtime_hub.h"

#include "core/service_context.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLoggingCategory>
#include <QMutexLocker>
#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QUuid>
#include <QWebSocket>

#include <algorithm>
#include <climits>
#include <cmath>

namespace talvine::backend {

namespace {

Q_LOGGING_CATEGORY(lcRealtime, "talvine.backend.realtime")

const QString kNotifyChannel = QStringLiteral("talvine_realtime");
const QString kSocketPath = QStringLiteral("/realtime/v1/websocket");
const QString kTopicPrefix = QStringLiteral("realtime:");

// Captured changes older than this have been delivered or had nobody to go to.
constexpr int kChangeRetentionMinutes = 10;

// Embedded quotes are doubled, so my"t becomes "my""t"; used to build the regclass text for
// visibleTo.
QString quoteIdent(QString name)
{
    return QLatin1Char('"') + name.replace(QLatin1Char('"'), QStringLiteral("\"\"")) + QLatin1Char('"');
}

QByteArray compact(const QJsonObject& object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The body is {"error": text}; accept reads that field back as the close reason.
ApiResponse refusal(int status, const QString& error)
{
    return ApiResponse::json(status, QJsonObject{{QStringLiteral("error"), error}});
}

// The exp claim of a token whose signature held but whose time is up (seconds), read from its
// payload segment.
std::optional<double> expiryOf(const QByteArray& token)
{
    // A token is header.payload.signature; only the payload is decoded here, without checking
    // anything, which is why it is used only after verify has reported expiry.
    const QList<QByteArray> parts = token.split('.');
    if (parts.size() != 3)
        return std::nullopt;
    const QByteArray json
        = QByteArray::fromBase64(parts[1], QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    const QJsonValue exp = QJsonDocument::fromJson(json).object().value(QStringLiteral("exp"));
    return exp.isDouble() ? std::optional<double>(exp.toDouble()) : std::nullopt;
}

QString expiredText(double exp)
{
    // exp is floored and the result clamped at zero: exp 1000.7 with the clock at 1005 gives "5
    // seconds ago".
    const qint64 ago = std::max<qint64>(0, QDateTime::currentSecsSinceEpoch() - qint64(std::floor(exp)));
    return QStringLiteral("Token has expired %1 seconds ago").arg(ago);
}

// Rebuilds the handshake as an ApiRequest so upgradeRefusal applies the same checks a plain
// request would; header names are stored lower-cased.
ApiRequest requestOf(const QWebSocket& socket)
{
    ApiRequest request;
    request.method = "GET";
    const QUrl url = socket.requestUrl();
    request.path = url.path();
    const QUrlQuery query(url);
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded))
        request.query.append({key, value});
    const QNetworkRequest http = socket.request();
    for (const QByteArray& name : http.rawHeaderList())
        request.headers.insert(name.toLower(), http.rawHeader(name));
    return request;
}

}  // namespace

// One joined topic on a connection. joinRef tells one join from a later rejoin of the same topic,
// and claims are the token the channel currently runs on.
struct RealtimeHub::Channel {
    QString topic;
    QString name;
    std::optional<QString> joinRef;
    QJsonObject claims;
    QList<PostgresChangesBinding> bindings;
    bool listening = false;  // its bindings were accepted: changes flow
    std::unique_ptr<QTimer> expiry;
};

// Owns its socket outright. channels holds at most one channel per topic, and idle closes the
// socket when no frame arrives in time.
struct RealtimeHub::Connection {
    std::unique_ptr<QWebSocket> socket;
    PhoenixVsn vsn = PhoenixVsn::v2;
    QByteArray apiKey;
    std::map<QString, Channel> channels;  // by topic
    QTimer idle;
};

// The listen connection name carries a fresh uuid, so each hub gets its own QSqlDatabase entry.
RealtimeHub::RealtimeHub(Database& database, DatabaseSettings listenSettings, const Jwt& jwt, QObject* parent)
    : QObject(parent),
      m_database(database),
      m_listenSettings(std::move(listenSettings)),
      m_jwt(jwt),
      m_listenConnection(QStringLiteral("talvine-realtime-listen-")
                         + QUuid::createUuid().toString(QUuid::WithoutBraces))
{
    // Single-shot: each failed openListener starts it again, so retries continue until the
    // listener opens.
    m_listenRetry.setSingleShot(true);
    m_listenRetry.setInterval(kListenRetryMs);
    connect(&m_listenRetry, &QTimer::timeout, this, &RealtimeHub::openListener);
    m_pruneTimer.setInterval(kPruneIntervalMs);
    // Pruning is posted to the worker so its database work runs in turn with change reads rather
    // than on the hub's thread.
    connect(&m_pruneTimer, &QTimer::timeout, this, [this] { m_worker->post([this] { prune(); }); });
    // One thread: changes are read and judged in the order they were notified.
    Database* db = &m_database;
    // The hooks open and close the database's thread connection on the worker thread itself.
    m_worker = std::make_unique<WorkerPool>(
        QStringLiteral("realtime"), 1,
        WorkerPool::ThreadHooks{[db] { db->openThreadConnection(); }, [db] { db->closeThreadConnection(); }});
}

RealtimeHub::~RealtimeHub()
{
    // The worker first: what it still hands back then finds no hub.
    m_worker.reset();
    // Connections go before the listen connection; destroying them destroys their sockets and
    // channel timers.
    m_connections.clear();
    if (QSqlDatabase::contains(m_listenConnection)) {
        {
            // The handle is scoped so it is released before removeDatabase, which Qt wants called
            // with no handle to the connection alive.
            QSqlDatabase db = QSqlDatabase::database(m_listenConnection, false);
            if (db.isOpen())
                db.close();
        }
        QSqlDatabase::removeDatabase(m_listenConnection);
    }
}

std::shared_ptr<RealtimeHub> RealtimeHub::install(ServiceContext& context)
{
    // attach before start, so sockets are accepted from the moment changes can flow.
    auto hub = std::make_shared<RealtimeHub>(context.database, context.config.database, context.jwt);
    hub->attach(context.server);
    hub->start();
    return hub;
}

void RealtimeHub::start()
{
    m_pruneTimer.start();
    openListener();
}

// ---- connections -------------------------------------------------------------------------

std::optional<ApiResponse> RealtimeHub::upgradeRefusal(const ApiRequest& request) const
{
    // Checks run in order: path, serializer version, API key from the apikey query item, then the
    // x-api-key header, then the apikey header.
    if (request.path != kSocketPath)
        return refusal(404, QStringLiteral("Not found"));
    if (!phoenixVsnFromText(request.queryValue(QStringLiteral("vsn")).value_or(QString())))
        return refusal(400, QStringLiteral("Unsupported serializer version"));
    QByteArray key = request.queryValue(QStringLiteral("apikey")).value_or(QString()).toUtf8();
    if (key.isEmpty())
        key = request.header("x-api-key");
    if (key.isEmpty())
        key = request.header("apikey");
    if (key.isEmpty())
        return refusal(401, QStringLiteral("API key is missing"));
    const Jwt::Result verified = m_jwt.verify(key);
    if (const auto* error = std::get_if<Jwt::Error>(&verified)) {
        return refusal(401,
                       error->failure == Jwt::Failure::Expired
                           ? QStringLiteral("Token has expired")
                           : QStringLiteral("The token provided is not a valid JWT"));
    }
    // Only the two key roles may open a socket; user tokens come later, per channel.
    const QString role = std::get<QJsonObject>(verified).value(QStringLiteral("role")).toString();
    if (role != QLatin1String("anon") && role != QLatin1String("service_role"))
        return refusal(401, QStringLiteral("Invalid API key"));
    return std::nullopt;
}

void RealtimeHub::attach(BackendServer& server)
{
    // Drains every pending socket, as one signal may stand for several.
    connect(&server, &BackendServer::newWebSocketConnection, this, [this, server = &server] {
        while (server->hasPendingWebSocketConnections())
            accept(server->nextPendingWebSocketConnection());
    });
}

void RealtimeHub::accept(std::unique_ptr<QWebSocket> socket)
{
    if (!socket)
        return;
    const ApiRequest request = requestOf(*socket);
    if (const auto refused = upgradeRefusal(request)) {
        // Only reached when the server let the upgrade through unchecked.
        QWebSocket* raw = socket.release();
        connect(raw, &QWebSocket::disconnected, raw, &QObject::deleteLater);
        raw->close(QWebSocketProtocol::CloseCodePolicyViolated,
                   QJsonDocument::fromJson(refused->body).object().value(QStringLiteral("error")).toString());
        return;
    }

    auto connection = std::make_unique<Connection>();
    Connection* c = connection.get();
    c->socket = std::move(socket);
    // Detaching from any QObject parent leaves the unique_ptr as the only owner.
    c->socket->setParent(nullptr);
    c->socket->setMaxAllowedIncomingMessageSize(kMaxFrameBytes);
    c->socket->setMaxAllowedIncomingFrameSize(kMaxFrameBytes);
    // upgradeRefusal has just accepted this vsn, so the optional holds a value.
    c->vsn = *phoenixVsnFromText(request.queryValue(QStringLiteral("vsn")).value_or(QString()));
    // The same key sources in the same order; the key stands in for joins that send no
    // access_token.
    c->apiKey = request.queryValue(QStringLiteral("apikey")).value_or(QString()).toUtf8();
    if (c->apiKey.isEmpty())
        c->apiKey = request.header("x-api-key");
    if (c->apiKey.isEmpty())
        c->apiKey = request.header("apikey");

    connect(c->socket.get(), &QWebSocket::textMessageReceived, this,
            [this, c](const QString& text) { onFrame(*c, text); });
    connect(c->socket.get(), &QWebSocket::disconnected, this, [this, c] {
        // Not from inside the socket's own signal: the connection owns the socket.
        QMetaObject::invokeMethod(
            this, [this, c] { drop(c); }, Qt::QueuedConnection);
    });
    c->idle.setSingleShot(true);
    c->idle.setInterval(kIdleTimeoutMs);
    // Closing here leads to disconnected and so to drop.
    connect(&c->idle, &QTimer::timeout, this,
            [c] { c->socket->close(QWebSocketProtocol::CloseCodeGoingAway, QStringLiteral("idle")); });
    c->idle.start();
    m_connections.push_back(std::move(connection));
}

void RealtimeHub::drop(Connection* connection)
{
    const auto it = std::find_if(m_connections.begin(), m_connections.end(),
                                 [&](const std::unique_ptr<Connection>& c) { return c.get() == connection; });
    if (it != m_connections.end())
        m_connections.erase(it);
}

void RealtimeHub::send(Connection& connection, const PhoenixMessage& message)
{
    // Frames for a socket that is closing or closed are dropped without notice.
    if (connection.socket->state() == QAbstractSocket::ConnectedState)
        connection.socket->sendTextMessage(encodePhoenixMessage(message, connection.vsn));
}

// Gives either the token's claims or the error text a join or access_token reply carries.
RealtimeHub::TokenCheck RealtimeHub::checkToken(const QByteArray& token) const
{
    const Jwt::Result verified = m_jwt.verify(token);
    if (const auto* error = std::get_if<Jwt::Error>(&verified)) {
        if (error->failure == Jwt::Failure::Expired) {
            // The seconds-ago text is used only when the payload's exp can be read; otherwise the
            // generic text follows.
            if (const auto exp = expiryOf(token))
                return {{}, expiredText(*exp)};
        }
        if (error->failure == Jwt::Failure::NotYetValid)
            return {{}, QStringLiteral("Token is not valid yet")};
        return {{}, QStringLiteral("The token provided is not a valid JWT")};
    }
    const QJsonObject claims = std::get<QJsonObject>(verified);
    const QJsonValue role = claims.value(QStringLiteral("role"));
    const QJsonValue exp = claims.value(QStringLiteral("exp"));
    // role must be non-empty text and exp a number, as expiry timers and deliveries read exp from
    // the claims.
    if (!role.isString() || role.toString().isEmpty() || !exp.isDouble())
        return {{}, QStringLiteral("Fields `role` and `exp` are required in JWT")};
    // Channels hold no leeway: a channel ends when its token does.
    if (double(QDateTime::currentSecsSinceEpoch()) >= exp.toDouble())
        return {{}, expiredText(exp.toDouble())};
    return {claims, {}};
}

void RealtimeHub::onFrame(Connection& connection, const QString& text)
{
    // Any frame, even a malformed one, counts as activity.
    connection.idle.start();
    const std::optional<PhoenixMessage> message = decodePhoenixMessage(text, connection.vsn);
    if (!message) {
        qCDebug(lcRealtime) << "ignoring a malformed frame";
        return;
    }
    // Only heartbeat is answered on the phoenix topic; other events there get no reply.
    if (message->topic == QLatin1String("phoenix")) {
        if (message->event == QLatin1String("heartbeat"))
            send(connection, message->reply(QStringLiteral("ok"), {}));
        return;
    }
    // A join is handled before the channel lookup, as its channel does not exist yet.
    if (message->event == QLatin1String("phx_join")) {
        handleJoin(connection, *message);
        return;
    }
    const auto channel = connection.channels.find(message->topic);
    if (channel == connection.channels.end()) {
        send(connection,
             message->reply(QStringLiteral("error"), {{QStringLiteral("reason"), QStringLiteral("unmatched topic")}}));
        return;
    }
    if (message->event == QLatin1String("phx_leave"))
        handleLeave(connection, *message);
    else if (message->event == QLatin1String("access_token"))
        handleAccessToken(connection, channel->second, *message);
    // Broadcast and presence are not served; their pushes are ignored.
}

void RealtimeHub::handleJoin(Connection& connection, const PhoenixMessage& message)
{
    // A refused join replies with an error and stores nothing.
    const auto refuse = [&](const QString& reason) {
        send(connection, message.reply(QStringLiteral("error"), {{QStringLiteral("reason"), reason}}));
    };
    if (!message.topic.startsWith(kTopicPrefix))
        return refuse(QStringLiteral("unmatched topic"));
    // The channel name is what follows "realtime:"; the bare prefix has an empty name.
    const QString name = message.topic.mid(kTopicPrefix.size());
    if (name.isEmpty())
        return refuse(QStringLiteral("TopicNameRequired: You must provide a topic name"));
    const QJsonObject config = message.payload.value(QStringLiteral("config")).toObject();
    // Private channels are refused whatever the token.
    if (config.value(QStringLiteral("private")).toBool())
        return refuse(
            QStringLiteral("Unauthorized: You do not have permissions to read from this Channel topic: %1").arg(name));

    const QJsonValue accessToken = message.payload.value(QStringLiteral("access_token"));
    // A non-empty access_token in the payload wins; otherwise the connection's API key is the
    // channel's token.
    const QByteArray token = accessToken.isString() && !accessToken.toString().isEmpty()
        ? accessToken.toString().toUtf8()
        : connection.apiKey;
    const TokenCheck check = checkToken(token);
    if (!check.error.isEmpty())
        return refuse(QStringLiteral("InvalidJWTToken: ") + check.error);

    // A second join of a topic replaces the first.
    if (connection.channels.count(message.topic))
        closeChannel(connection, message.topic, {});

    Channel channel;
    channel.topic = message.topic;
    channel.name = name;
    // 1.0.0 clients send no join_ref, so the join's ref identifies the channel instead; later
    // system and close messages carry it.
    channel.joinRef = message.joinRef ? message.joinRef : message.ref;
    channel.claims = check.claims;
    QJsonArray entries;
    // Every binding is echoed with its id even if it will fail; whether it can be served comes
    // afterwards in a system message.
    for (const QJsonValue& params : config.value(QStringLiteral("postgres_changes")).toArray()) {
        channel.bindings.append(PostgresChangesBinding::fromParams(params.toObject()));
        entries.append(channel.bindings.last().replyEntry());
    }
    // The ok reply goes out before subscribe posts its check, so the postgres_changes status
    // always follows the reply.
    send(connection, message.reply(QStringLiteral("ok"), {{QStringLiteral("postgres_changes"), entries}}));

    // std::map keeps element addresses stable, so the reference handed to armExpiry and subscribe
    // stays valid while the channel exists.
    Channel& joined = connection.channels.insert_or_assign(message.topic, std::move(channel)).first->second;
    armExpiry(connection, joined);
    // A channel without bindings is never listening and receives no changes.
    if (!joined.bindings.isEmpty())
        subscribe(connection, joined);
}

void RealtimeHub::subscribe(Connection& connection, Channel& channel)
{
    // The bindings are checked against the captured tables on the worker (a table not known yet
    // is looked up again there); the answer follows the join's reply.
    Connection* c = &connection;
    const QString topic = channel.topic;
    const std::optional<QString> joinRef = channel.joinRef;
    // The bindings are copied, as the channel may be closed or replaced before the worker runs
    // this.
    m_worker->post([this, c, topic, joinRef, bindings = channel.bindings] {
        bool reloaded = false;
        std::optional<CapturedTable> found;  // the one a binding's check looks at
        const auto lookup = [&](const QString& schema, const QString& name) -> const CapturedTable* {
            // Only the first lookup may reload the tables on a miss; later bindings use the cache,
            // so one subscribe reloads at most once.
            found = table(schema, name, !reloaded);
            reloaded = true;
            return found ? &*found : nullptr;
        };
        const auto inSchema = [&](const QString& schema) { return hasTablesIn(schema); };
        QString problem;
        for (const PostgresChangesBinding& binding : bindings) {
            // The first problem found is the one reported; later bindings are not checked.
            problem = binding.problem(lookup, inSchema);
            if (!problem.isEmpty())
                break;
        }
        QMetaObject::invokeMethod(
            this, [this, c, topic, joinRef, problem] { finishSubscribe(c, topic, joinRef, problem); },
            Qt::QueuedConnection);
    });
}

void RealtimeHub::finishSubscribe(Connection* c, const QString& topic, const std::optional<QString>& joinRef,
                                  QString problem)
{
    // Nothing is sent if the connection has gone or the topic was left or joined again since.
    Channel* channel = channelOf(c, topic, joinRef);
    if (!channel)
        return;
    // Bindings that check out are still refused while the listener is down, as no changes would
    // arrive.
    if (problem.isEmpty() && !m_listening)
        problem = QStringLiteral("Realtime is not connected to the database");
    channel->listening = problem.isEmpty();
    const QJsonObject status{
        {QStringLiteral("extension"), QStringLiteral("postgres_changes")},
        {QStringLiteral("status"), problem.isEmpty() ? QStringLiteral("ok") : QStringLiteral("error")},
        {QStringLiteral("message"), problem.isEmpty() ? QStringLiteral("Subscribed to PostgreSQL") : problem},
        {QStringLiteral("channel"), channel->name}};
    // A system message has no ref of its own, only the channel's join ref.
    send(*c, PhoenixMessage{channel->joinRef, std::nullopt, channel->topic, QStringLiteral("system"), status});
}

RealtimeHub::Channel* RealtimeHub::channelOf(Connection* c, const QString& topic, const std::optional<QString>& joinRef)
{
    // The connection pointer is compared against the live ones before anything is read through it.
    const bool alive = std::any_of(m_connections.begin(), m_connections.end(),
                                   [&](const std::unique_ptr<Connection>& p) { return p.get() == c; });
    if (!alive)
        return nullptr;
    const auto it = c->channels.find(topic);
    if (it == c->channels.end() || it->second.joinRef != joinRef)
        return nullptr;
    return &it->second;
}

void RealtimeHub::armExpiry(Connection& connection, Channel& channel)
{
    // Any earlier timer is dropped first, so a new token replaces the old deadline.
    channel.expiry.reset();
    const double exp = channel.claims.value(QStringLiteral("exp")).toDouble();
    const double ms = exp * 1000.0 - double(QDateTime::currentMSecsSinceEpoch());
    // QTimer takes int milliseconds; INT_MAX ms is about 24.8 days.
    if (ms >= double(INT_MAX))
        return;  // beyond any timer; checked again on every delivery
    channel.expiry = std::make_unique<QTimer>();
    channel.expiry->setSingleShot(true);
    const QString topic = channel.topic;
    Connection* c = &connection;
    // The timeout finds the channel again by topic, as the channel may have been replaced since
    // arming.
    connect(channel.expiry.get(), &QTimer::timeout, this, [this, c, topic] {
        // Queued: closing the channel destroys this timer.
        QMetaObject::invokeMethod(
            this,
            [this, c, topic] {
                const bool alive = std::any_of(m_connections.begin(), m_connections.end(),
                                               [&](const std::unique_ptr<Connection>& p) { return p.get() == c; });
                if (!alive)
                    return;
                const auto it = c->channels.find(topic);
                if (it == c->channels.end())
                    return;
                // The claims are read again because an access_token may have extended them; if the
                // deadline is not reached yet, the timer is armed anew.
                const double exp = it->second.claims.value(QStringLiteral("exp")).toDouble();
                if (double(QDateTime::currentSecsSinceEpoch()) >= exp)
                    closeChannel(*c, topic, expiredText(exp));
                else
                    armExpiry(*c, it->second);
            },
            Qt::QueuedConnection);
    });
    // Rounded up so it never fires early, and clamped so a past deadline fires at once.
    channel.expiry->start(int(std::max(0.0, std::ceil(ms))));
}

void RealtimeHub::handleAccessToken(Connection& connection, Channel& channel, const PhoenixMessage& message)
{
    const QJsonValue token = message.payload.value(QStringLiteral("access_token"));
    // A non-text token becomes empty text and goes through the same check.
    const TokenCheck check = checkToken(token.toString().toUtf8());
    if (!check.error.isEmpty()) {
        // A refused token ends the channel with a system error followed by phx_close.
        closeChannel(connection, channel.topic, check.error);
        return;
    }
    // Bindings and listening stay as they are; only the claims, which later visibility checks use,
    // and the deadline change.
    channel.claims = check.claims;
    armExpiry(connection, channel);
}

void RealtimeHub::handleLeave(Connection& connection, const PhoenixMessage& message)
{
    // The reply goes out before phx_close, while the channel still exists.
    send(connection, message.reply(QStringLiteral("ok"), {}));
    closeChannel(connection, message.topic, {});
}

void RealtimeHub::closeChannel(Connection& connection, const QString& topic, const QString& systemError)
{
    const auto it = connection.channels.find(topic);
    if (it == connection.channels.end())
        return;
    const Channel& channel = it->second;
    // The error system message comes before phx_close, so the client learns why.
    if (!systemError.isEmpty()) {
        send(connection,
             PhoenixMessage{channel.joinRef,
                            std::nullopt,
                            topic,
                            QStringLiteral("system"),
                            {{QStringLiteral("extension"), QStringLiteral("system")},
                             {QStringLiteral("status"), QStringLiteral("error")},
                             {QStringLiteral("message"), systemError},
                             {QStringLiteral("channel"), channel.name}}});
    }
    // phx_close carries the join ref as both join_ref and ref.
    send(connection, PhoenixMessage{channel.joinRef, channel.joinRef, topic, QStringLiteral("phx_close"), {}});
    // Erasing destroys the channel's expiry timer too.
    connection.channels.erase(it);
}

// ---- changes -----------------------------------------------------------------------------

void RealtimeHub::openListener()
{
    // The same connection entry is reused on every retry rather than added again.
    QSqlDatabase db = QSqlDatabase::contains(m_listenConnection)
        ? QSqlDatabase::database(m_listenConnection, false)
        : QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), m_listenConnection);
    if (!db.isOpen()) {
        db.setHostName(m_listenSettings.host);
        db.setPort(m_listenSettings.port);
        db.setDatabaseName(m_listenSettings.name);
        db.setUserName(m_listenSettings.user);
        db.setPassword(m_listenSettings.password);
        // libpq's connect_timeout limits each attempt to five seconds.
        db.setConnectOptions(QStringLiteral("connect_timeout=5;application_name=talvine-realtime"));
        if (!db.open()) {
            qCWarning(lcRealtime) << "cannot reach the database for changes:" << db.lastError().text();
            m_listenRetry.start();
            return;
        }
    }
    // Subscribing only when not already subscribed keeps a retry on an open connection from
    // subscribing twice; a failure closes it so the next attempt reconnects.
    if (!db.driver()->subscribedToNotifications().contains(kNotifyChannel)
        && !db.driver()->subscribeToNotification(kNotifyChannel)) {
        qCWarning(lcRealtime) << "cannot listen for changes:" << db.driver()->lastError().text();
        db.close();
        m_listenRetry.start();
        return;
    }
    // UniqueConnection keeps repeated openListener calls from delivering each notification more
    // than once.
    connect(db.driver(), &QSqlDriver::notification, this, &RealtimeHub::onNotification, Qt::UniqueConnection);
    m_listening = true;
    // The table cache is filled on the worker once changes can arrive.
    m_worker->post([this] { loadTables(); });
}

void RealtimeHub::onNotification(const QString& name, QSqlDriver::NotificationSource, const QVariant& payload)
{
    if (name != kNotifyChannel)
        return;
    bool ok = false;
    // The payload is the change's id in decimal; anything else is ignored.
    const qint64 id = payload.toString().toLongLong(&ok);
    if (ok)
        deliverChange(id);
}

void RealtimeHub::loadTables()
{
    try {
        // Columns and primary key arrive as JSON array text; tables are keyed "schema.name".
        QHash<QString, CapturedTable> loaded = m_database.runAsServer([](QSqlDatabase& db) {
            QHash<QString, CapturedTable> tables;
            QSqlQuery q
                = Database::exec(db,
                                 QStringLiteral("select schema_name, table_name, columns::text, primary_key::text, "
                                                "replica_identity_full, row_security from realtime.captured_tables()"));
            while (q.next()) {
                CapturedTable t;
                t.schema = q.value(0).toString();
                t.name = q.value(1).toString();
                for (const QJsonValue& c : QJsonDocument::fromJson(q.value(2).toByteArray()).array()) {
                    const QJsonObject column = c.toObject();
                    t.columns.append({column.value(QStringLiteral("name")).toString(),
                                      column.value(QStringLiteral("type")).toString()});
                }
                for (const QJsonValue& key : QJsonDocument::fromJson(q.value(3).toByteArray()).array())
                    t.primaryKey.append(key.toString());
                t.replicaIdentityFull = q.value(4).toBool();
                t.rowSecurity = q.value(5).toBool();
                tables.insert(t.schema + QLatin1Char('.') + t.name, t);
            }
            return tables;
        });
        QMutexLocker lock(&m_tablesMutex);
        // The map is replaced whole; when the read throws, the previous map stays.
        m_tables = std::move(loaded);
    } catch (const std::exception& error) {
        qCWarning(lcRealtime) << "cannot read the captured tables:" << error.what();
    }
}

std::optional<CapturedTable> RealtimeHub::table(const QString& schema, const QString& name, bool reloadOnMiss)
{
    const QString key = schema + QLatin1Char('.') + name;
    {
        QMutexLocker lock(&m_tablesMutex);
        const auto it = m_tables.constFind(key);
        if (it != m_tables.constEnd())
            return it.value();
        // Without reloadOnMiss a miss is final; the lock is released before reloading, as
        // loadTables takes the same mutex.
        if (!reloadOnMiss)
            return std::nullopt;
    }
    loadTables();
    QMutexLocker lock(&m_tablesMutex);
    const auto it = m_tables.constFind(key);
    return it == m_tables.constEnd() ? std::nullopt : std::optional<CapturedTable>(it.value());
}

bool RealtimeHub::hasTablesIn(const QString& schema)
{
    QMutexLocker lock(&m_tablesMutex);
    return std::any_of(m_tables.begin(), m_tables.end(), [&](const CapturedTable& t) { return t.schema == schema; });
}

std::optional<CapturedChange> RealtimeHub::readChange(qint64 changeId)
{
    try {
        QSqlDatabase db = m_database.connection();
        // to_char renders the commit time in UTC with milliseconds and a trailing Z.
        QSqlQuery q = Database::exec(
            db,
            QStringLiteral("select schema_name, table_name, type, record::text, old_record::text, "
                           "to_char(commit_timestamp at time zone 'UTC', 'YYYY-MM-DD\"T\"HH24:MI:SS.MS\"Z\"') "
                           "from realtime.changes where id = ?"),
            {changeId});
        // A change already pruned, or never written, yields nothing.
        if (!q.next())
            return std::nullopt;
        CapturedChange change;
        change.schema = q.value(0).toString();
        change.table = q.value(1).toString();
        change.type = q.value(2).toString();
        // A null column reads as empty text and so as an empty object, as for old_record of an
        // INSERT.
        change.record = QJsonDocument::fromJson(q.value(3).toByteArray()).object();
        change.oldRecord = QJsonDocument::fromJson(q.value(4).toByteArray()).object();
        change.commitTimestamp = q.value(5).toString();
        return change;
    } catch (const std::exception& error) {
        qCWarning(lcRealtime) << "cannot read change" << changeId << error.what();
        return std::nullopt;
    }
}

QList<bool> RealtimeHub::visibleTo(const CapturedChange& change, const CapturedTable& table,
                                   const QList<QJsonObject>& readers)
{
    // A removed row cannot be read by anyone any more; its delivery carries only the key.
    // Without a key the delivery carries only an error.
    if (change.type == QLatin1String("DELETE") || table.primaryKey.isEmpty())
        return QList<bool>(readers.size(), true);
    QJsonArray claims;
    for (const QJsonObject& reader : readers)
        claims.append(reader);
    // Readers start as not allowed, so a failed check delivers to no one.
    QList<bool> visible(readers.size(), false);
    try {
        // One statement for every reader: the role changes it makes end with it.
        QSqlDatabase db = m_database.connection();
        QSqlQuery q = Database::exec(
            db,
            QStringLiteral("select realtime.visible_to(cast(? as regclass), cast(? as jsonb), cast(? as jsonb))::text"),
            {quoteIdent(table.schema) + QLatin1Char('.') + quoteIdent(table.name),
             QString::fromUtf8(compact(change.record)),
             QString::fromUtf8(QJsonDocument(claims).toJson(QJsonDocument::Compact))});
        if (q.next()) {
            const QJsonArray answers = QJsonDocument::fromJson(q.value(0).toByteArray()).array();
            for (qsizetype i = 0; i < visible.size() && i < answers.size(); ++i)
                visible[i] = answers.at(i).toBool();
        }
    } catch (const std::exception& error) {
        qCWarning(lcRealtime) << "cannot check who may read a change:" << error.what();
    }
    return visible;
}

void RealtimeHub::deliverChange(qint64 changeId)
{
    // Who listens now; the change is read and judged on the worker, and what passes is sent to
    // the channels still joined when it comes back.
    QList<Listener> listeners;
    // Listeners are taken on the hub's thread; channels not yet subscribed or with an expired
    // token are left out.
    const double now = double(QDateTime::currentSecsSinceEpoch());
    for (const std::unique_ptr<Connection>& connection : m_connections) {
        for (const auto& [topic, channel] : connection->channels) {
            if (channel.listening && now < channel.claims.value(QStringLiteral("exp")).toDouble())
                listeners.append({connection.get(), topic, channel.joinRef, channel.bindings, channel.claims});
        }
    }
    // With nobody listening, the change is not even read.
    if (listeners.isEmpty())
        return;
    m_worker->post([this, changeId, listeners = std::move(listeners)] {
        QList<Push> pushes = judge(changeId, listeners);
        if (pushes.isEmpty())
            return;
        QMetaObject::invokeMethod(
            this,
            [this, pushes = std::move(pushes)] {
                for (const Push& push : pushes) {
                    // Each push is sent only if its channel is still joined with the same join ref
                    // and still listening.
                    if (Channel* channel = channelOf(push.connection, push.topic, push.joinRef);
                        channel && channel->listening)
                        send(*push.connection, push.message);
                }
            },
            Qt::QueuedConnection);
    });
}

QList<RealtimeHub::Push> RealtimeHub::judge(qint64 changeId, const QList<Listener>& listeners)
{
    const std::optional<CapturedChange> change = readChange(changeId);
    if (!change)
        return {};
    // A miss reloads the tables, so a table captured after the last load is found.
    const std::optional<CapturedTable> captured = table(change->schema, change->table, true);
    if (!captured)
        return {};

    struct Delivery {
        const Listener* listener;
        QList<qint64> ids;
        qsizetype reader;  // index into readers
    };
    QList<Delivery> deliveries;
    QList<QJsonObject> readers;  // one per distinct token: each is checked once
    QHash<QByteArray, qsizetype> readerIndex;
    for (const Listener& listener : listeners) {
        QList<qint64> ids;
        for (const PostgresChangesBinding& binding : listener.bindings) {
            // Bindings with equal ids count once.
            if (!ids.contains(binding.id) && binding.matches(*change, *captured))
                ids.append(binding.id);
        }
        if (ids.isEmpty())
            continue;
        // Channels with identical claims share one reader, so three channels on one token cost one
        // visibility check.
        const QByteArray key = compact(listener.claims);
        auto index = readerIndex.find(key);
        if (index == readerIndex.end()) {
            index = readerIndex.insert(key, readers.size());
            readers.append(listener.claims);
        }
        deliveries.append({&listener, ids, index.value()});
    }
    if (deliveries.isEmpty())
        return {};

    // One visibility query covers every reader of this change.
    const QList<bool> visible = visibleTo(*change, *captured, readers);
    QList<Push> pushes;
    for (const Delivery& d : deliveries) {
        // value gives false for a missing index, so no answer means no push.
        if (visible.value(d.reader))
            pushes.append(
                {d.listener->connection, d.listener->topic, d.listener->joinRef,
                 PhoenixMessage{std::nullopt, std::nullopt, d.listener->topic, QStringLiteral("postgres_changes"),
                                postgresChangesPayload(*change, *captured, d.ids)}});
    }
    return pushes;
}

void RealtimeHub::prune()
{
    try {
        m_database.runAsServer([](QSqlDatabase& db) {
            // Changes whose commit time is older than ten minutes are deleted on each pass.
            Database::exec(
                db,
                QStringLiteral(
                    "delete from realtime.changes where commit_timestamp < now() - make_interval(mins => ?)"),
                {kChangeRetentionMinutes});
        });
    } catch (const std::exception& error) {
        // Only logged at debug level; the next timer tick tries again.
        qCDebug(lcRealtime) << "cannot prune changes:" << error.what();
    }
}

}  // namespace talvine::backend
