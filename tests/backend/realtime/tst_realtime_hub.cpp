// The realtime hub against the backend fixture's database: a hub of the test's own behind a bare
// HTTP server (so the test can stop and start it), WebSocket clients speaking Phoenix.

#include "phoenix_test_client.h"
#include "realtime/realtime_hub.h"
#include "realtime_test_server.h"

#include "supabase/realtime_client.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QTest>
#include <QUrlQuery>

using namespace talvine::backend;
using talvine::testing::PhoenixTestClient;
using talvine::testing::RealtimeTestServer;

namespace {

// A binding on a table in public; the filter key is left out when the filter is empty, so an
// echoed reply entry can be compared with the object sent.
QJsonObject binding(const QString& event, const QString& table, const QString& filter = {})
{
    QJsonObject b{{"event", event}, {"schema", "public"}, {"table", table}};
    if (!filter.isEmpty())
        b.insert("filter", filter);
    return b;
}

// A join payload in the client library's shape. postgres_changes holds the bindings, and
// access_token is only added for a non-empty token, so passing an empty one sends none.
QJsonObject joinPayload(const QJsonArray& changes, const QString& token)
{
    QJsonObject payload{{"config",
                         QJsonObject{{"broadcast", QJsonObject{{"ack", false}, {"self", false}}},
                                     {"presence", QJsonObject{{"key", ""}, {"enabled", false}}},
                                     {"postgres_changes", changes},
                                     {"private", false}}},
                        {"version", "realtime-js/2.109.0"}};
    if (!token.isEmpty())
        payload.insert("access_token", token);
    return payload;
}

bool isChange(const PhoenixMessage& m)
{
    return m.event == QLatin1String("postgres_changes");
}

QJsonObject dataOf(const PhoenixMessage& m)
{
    return m.payload.value("data").toObject();
}

}  // namespace

class TestRealtimeHub : public QObject {
    Q_OBJECT

private:
    // The fixture database, reached as the server role through sql(); it also backs every hub that
    // startServer builds.
    std::unique_ptr<Database> m_db;
    DatabaseSettings m_settings;
    // Signs test tokens with the same secret the hub is given, so tokens from token() verify and
    // those from another Jwt do not.
    Jwt m_jwt{QByteArray(TALVINE_TEST_JWT_SECRET)};
    // A new hub is built on each startServer, so a stop and a start drop every open socket and
    // every joined channel.
    std::unique_ptr<RealtimeHub> m_hub;
    std::unique_ptr<RealtimeTestServer> m_server;
    // Zero until the first listen; afterwards startServer passes this port back, so clients can
    // reconnect to the same URL.
    quint16 m_port = 0;
    // Filled in initTestCase from the fixture's users, and never empty once it has passed.
    QString m_company, m_worker, m_other;  // user ids

    // The hub is started before the server listens on it. With m_port still 0 the first listen
    // takes whatever port it is given, which initTestCase checks is non-zero.
    void startServer()
    {
        m_hub = std::make_unique<RealtimeHub>(*m_db, m_settings, m_jwt);
        m_hub->start();
        m_server = std::make_unique<RealtimeTestServer>(*m_hub);
        m_port = m_server->listen(QHostAddress::LocalHost, m_port);
    }
    // The server goes before the hub it was built on.
    void stopServer()
    {
        m_server.reset();
        m_hub.reset();
    }

    // An empty vsn leaves that parameter out. A null apikey falls back to the anon key, while an
    // empty but non-null one would be sent empty.
    QUrl socketUrl(const QString& vsn = QStringLiteral("2.0.0"), const QString& apikey = QString()) const
    {
        QUrl url(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(m_port));
        QUrlQuery query;
        query.addQueryItem("apikey", apikey.isNull() ? anonKey() : apikey);
        if (!vsn.isEmpty())
            query.addQueryItem("vsn", vsn);
        url.setQuery(query);
        return url;
    }
    // The anon key of the fixture's backend, the one apikey the handshake tests expect to pass.
    static QString anonKey() { return qEnvironmentVariable("TALVINE_TEST_ANON_KEY"); }
    // The port of the fixture's talvine-local-backend.
    static quint16 backendPort() { return quint16(QUrl(qEnvironmentVariable("TALVINE_TEST_BACKEND_URL")).port()); }

    // A token like the ones the backend issues to a signed-in user; a negative expiresIn gives one
    // that has already expired, e.g. -100 sets exp 100 seconds before now.
    QString token(const QString& userId, qint64 expiresIn = 3600) const
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return QString::fromLatin1(m_jwt.sign(QJsonObject{{"sub", userId},
                                                          {"role", "authenticated"},
                                                          {"aud", "authenticated"},
                                                          {"iat", now},
                                                          {"exp", now + expiresIn}}));
    }

    // Runs one statement as the server role and returns the first column of its first row as text,
    // or a null string when no row comes back.
    QString sql(const QString& statement, const QVariantList& values = {})
    {
        return m_db->runAsServer([&](QSqlDatabase& db) {
            QSqlQuery q = Database::exec(db, statement, values);
            return q.next() ? q.value(0).toString() : QString();
        });
    }
    // Returns the new row's id as text. Every content the tests pass starts with "realtime test",
    // which is what cleanupTestCase deletes by.
    QString insertMessage(const QString& from, const QString& to, const QString& content)
    {
        return sql("insert into public.messages (sender_id, receiver_id, content) values (cast(? as uuid), cast(? as "
                   "uuid), ?) "
                   "returning id::text",
                   {from, to, content});
    }

    // Joins topic and waits for the reply and the subscription; the join ref, or empty on failure.
    QString subscribe(PhoenixTestClient& client, const QString& topic, const QJsonArray& changes,
                      const QString& accessToken)
    {
        // Both the join reply and the following system message must say ok; a failure at either
        // step returns an empty ref, which callers test with isEmpty.
        const QString ref = client.join(topic, joinPayload(changes, accessToken));
        const auto reply = client.reply(ref);
        if (!reply || reply->payload.value("status").toString() != QLatin1String("ok"))
            return {};
        // Taking the system message also waits until the subscription is in place, so rows written
        // after this call can be expected to arrive.
        const auto system = client.take(topic, "system");
        if (!system || system->payload.value("status").toString() != QLatin1String("ok"))
            return {};
        return ref;
    }

    // The binding ids a delivered change names, in payload order.
    static QList<qint64> idsOf(const PhoenixMessage& m)
    {
        QList<qint64> ids;
        for (const QJsonValue& id : m.payload.value("ids").toArray())
            ids.append(id.toInteger());
        return ids;
    }
    // The binding ids from a join reply, in the order the bindings were sent.
    static QList<qint64> replyIds(const PhoenixMessage& reply)
    {
        QList<qint64> ids;
        for (const QJsonValue& e : reply.payload.value("response").toObject().value("postgres_changes").toArray())
            ids.append(e.toObject().value("id").toInteger());
        return ids;
    }

    // Waits for the change of the message row with this id on topic.
    std::optional<PhoenixMessage> changeOf(PhoenixTestClient& client, const QString& topic, const QString& type,
                                           const QString& rowId)
    {
        // Takes the first received message on topic of this change type whose row has this id; the
        // row looked at is old_record for a DELETE, since a DELETE has no record.
        return client.take([&](const PhoenixMessage& m) {
            if (m.topic != topic || !isChange(m))
                return false;
            const QJsonObject data = dataOf(m);
            const QJsonObject row = data.value(type == QLatin1String("DELETE") ? "old_record" : "record").toObject();
            return data.value("type").toString() == type && row.value("id").toString() == rowId;
        });
    }

private slots:
    // Reads the password the fixture wrote into its state directory, then picks one company and
    // two workers in id order, so each run uses the same users.
    void initTestCase()
    {
        QFile password(QStringLiteral(TALVINE_TEST_STATE_DIR "/pg-password"));
        QVERIFY2(password.open(QIODevice::ReadOnly), "the LocalBackend fixture has not started");
        m_settings.port = TALVINE_TEST_PG_PORT;
        m_settings.password = QString::fromUtf8(password.readAll().trimmed());
        m_db = std::make_unique<Database>(m_settings);
        m_company = sql("select id::text from public.users where role = 'company' order by id limit 1");
        m_worker = sql("select id::text from public.users where role = 'worker' order by id limit 1");
        m_other = sql("select id::text from public.users where role = 'worker' order by id offset 1 limit 1");
        QVERIFY(!m_company.isEmpty() && !m_worker.isEmpty() && !m_other.isEmpty());
        startServer();
        QVERIFY(m_port != 0);
        QVERIFY(m_hub->isListening());
    }

    void cleanupTestCase()
    {
        // The server and hub are stopped first, then the test rows are removed.
        stopServer();
        if (m_db) {
            // The messages and the notifications the backend wrote for them.
            sql("delete from public.notifications where type = 'message_received' and content like 'realtime test %'");
            // Notifications are deleted before the messages they were written for; both are
            // matched by the "realtime test" prefix all test content carries.
            sql("delete from public.messages where content like 'realtime test %'");
        }
    }

    // Both framings are tried, plus a connection without vsn, which the hub must treat like 1.0.0.
    void joinRepliesWithTheBindingsAndSubscribes_data()
    {
        QTest::addColumn<QString>("vsn");
        QTest::newRow("2.0.0") << "2.0.0";
        QTest::newRow("1.0.0") << "1.0.0";
        QTest::newRow("no vsn is 1.0.0") << "";
    }
    void joinRepliesWithTheBindingsAndSubscribes()
    {
        QFETCH(QString, vsn);
        // The client must use the framing that matches the vsn asked for in the URL.
        PhoenixTestClient client(vsn == QLatin1String("2.0.0") ? PhoenixVsn::v2 : PhoenixVsn::v1);
        QVERIFY2(client.open(socketUrl(vsn)), qPrintable(client.errorString()));
        const QJsonArray changes{binding("*", "messages", "sender_id=eq." + m_worker),
                                 binding("INSERT", "messages", "receiver_id=eq." + m_worker),
                                 QJsonObject{{"event", "*"}, {"schema", "public"}, {"table", "notifications"}}};
        const QString ref = client.join("realtime:chat_" + m_worker, joinPayload(changes, token(m_worker)));

        const auto reply = client.reply(ref);
        QVERIFY(reply);
        QCOMPARE(reply->topic, "realtime:chat_" + m_worker);
        QCOMPARE(reply->payload.value("status").toString(), QStringLiteral("ok"));
        const QJsonArray entries = reply->payload.value("response").toObject().value("postgres_changes").toArray();
        // The reply holds one entry per binding, in the order sent, each being the binding plus an
        // id.
        QCOMPARE(entries.size(), changes.size());
        for (int i = 0; i < entries.size(); ++i) {
            QJsonObject entry = entries.at(i).toObject();
            QVERIFY(entry.value("id").isDouble());
            entry.remove("id");
            QCOMPARE(entry, changes.at(i).toObject());  // echoed as sent, index by index
        }

        // After the ok reply a system message confirms the subscription; its channel field is the
        // topic without the "realtime:" prefix.
        const auto system = client.take("realtime:chat_" + m_worker, "system");
        QVERIFY(system);
        QCOMPARE(system->payload,
                 (QJsonObject{{"extension", "postgres_changes"},
                              {"status", "ok"},
                              {"message", "Subscribed to PostgreSQL"},
                              {"channel", "chat_" + m_worker}}));
        // Only the 2.0.0 framing carries a join ref on the system message.
        if (vsn == QLatin1String("2.0.0"))
            QCOMPARE(system->joinRef, std::optional<QString>(ref));
    }

    void joinWithoutChangesHasNoSubscription()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString ref = client.join("realtime:plain", joinPayload({}, token(m_worker)));
        const auto reply = client.reply(ref);
        QVERIFY(reply);
        // No bindings gives an empty postgres_changes list in the reply, and, as checked after the
        // heartbeat below, no system message at all.
        QCOMPARE(reply->payload.value("response").toObject().value("postgres_changes").toArray(), QJsonArray());
        // The heartbeat's reply comes after anything the join would have sent.
        const QString beat = client.push(std::nullopt, "phoenix", "heartbeat");
        QVERIFY(client.reply(beat));
        QVERIFY(client.received([](const PhoenixMessage& m) { return m.event == QLatin1String("system"); }).isEmpty());
    }

    // One channel holds a sender binding and a receiver binding on the same table; each change is
    // delivered once on the channel, naming the ids of the bindings it passed.
    void deliversChangesToTheFilteredChannels()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString topic = "realtime:chat_" + m_worker;
        const QString ref = client.join(topic,
                                        joinPayload({binding("*", "messages", "sender_id=eq." + m_worker),
                                                     binding("*", "messages", "receiver_id=eq." + m_worker)},
                                                    token(m_worker)));
        const auto reply = client.reply(ref);
        QVERIFY(reply);
        const QList<qint64> ids = replyIds(*reply);
        QCOMPARE(ids.size(), 2);
        QVERIFY(client.take(topic, "system"));

        // The company writes to the worker, so only the receiver binding, ids.at(1), passes it.
        const QString id = insertMessage(m_company, m_worker, "realtime test hello");
        auto insert = changeOf(client, topic, "INSERT", id);
        QVERIFY(insert);
        QCOMPARE(idsOf(*insert), QList<qint64>{ids.at(1)});  // the receiver binding only
        // Changes pushed by the server carry neither a join ref nor a ref.
        QCOMPARE(insert->joinRef, std::optional<QString>());
        QCOMPARE(insert->ref, std::optional<QString>());
        QJsonObject data = dataOf(*insert);
        QCOMPARE(data.value("schema").toString(), QStringLiteral("public"));
        QCOMPARE(data.value("table").toString(), QStringLiteral("messages"));
        QVERIFY(data.value("errors").isNull());
        // Timestamps have exactly three fractional digits and a Z suffix, e.g. 12:00:00.123Z.
        QVERIFY(QRegularExpression(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z$)")
                    .match(data.value("commit_timestamp").toString())
                    .hasMatch());
        QVERIFY(data.value("columns").toArray().contains(QJsonObject{{"name", "content"}, {"type", "text"}}));
        QVERIFY(data.value("columns").toArray().contains(QJsonObject{{"name", "is_read"}, {"type", "bool"}}));
        const QJsonObject record = data.value("record").toObject();
        QCOMPARE(record.value("content").toString(), QStringLiteral("realtime test hello"));
        QCOMPARE(record.value("sender_id").toString(), m_company);
        QCOMPARE(record.value("receiver_id").toString(), m_worker);
        QCOMPARE(record.value("is_read"), QJsonValue(false));
        // The record holds every column of the row, including created_at, which the insert never
        // set.
        QVERIFY(record.value("created_at").isString());
        QVERIFY(!data.contains("old_record"));

        // Marking the message read is an UPDATE whose old_record is cut down to the key.
        sql("update public.messages set is_read = true where id = cast(? as uuid) returning id", {id});
        auto update = changeOf(client, topic, "UPDATE", id);
        QVERIFY(update);
        data = dataOf(*update);
        QCOMPARE(data.value("record").toObject().value("is_read"), QJsonValue(true));
        QCOMPARE(data.value("old_record").toObject(), (QJsonObject{{"id", id}}));

        // A DELETE carries the key alone and is judged on it: the key's binding gets it, the
        // bindings on the other columns do not.
        const QString keyTopic = QStringLiteral("realtime:message_") + id;
        // A second channel on the same socket, joined before the delete, with a DELETE binding on
        // the key.
        QVERIFY(
            !subscribe(client, keyTopic, {binding("DELETE", "messages", "id=eq." + id)}, token(m_worker)).isEmpty());
        sql("delete from public.messages where id = cast(? as uuid) returning id", {id});
        // The DELETE reaches the key channel with old_record holding only id and no record at all.
        auto removal = changeOf(client, keyTopic, "DELETE", id);
        QVERIFY(removal);
        data = dataOf(*removal);
        QVERIFY(!data.contains("record"));
        QCOMPARE(data.value("old_record").toObject(), (QJsonObject{{"id", id}}));
        // Both channels' deliveries of one change go out together.
        QVERIFY(client
                    .received([&](const PhoenixMessage& m) {
                        // Any DELETE on the first channel would have been delivered together with
                        // the one just taken, so finding none here proves its bindings on the
                        // other columns did not pass it.
                        return m.topic == topic && isChange(m)
                            && dataOf(m).value("type").toString() == QLatin1String("DELETE");
                    })
                    .isEmpty());

        // A message the worker sends passes only the sender binding, ids.at(0).
        const QString sent = insertMessage(m_worker, m_company, "realtime test reply");
        auto own = changeOf(client, topic, "INSERT", sent);
        QVERIFY(own);
        QCOMPARE(idsOf(*own), QList<qint64>{ids.at(0)});  // the sender binding only
    }

    void anotherUsersRowsStayAway()
    {
        // The other worker asks for the worker's messages and notifications, and for its own
        // messages; the row-level rules let only its own through.
        PhoenixTestClient spy;
        QVERIFY(spy.open(socketUrl()));
        const QString topic = QStringLiteral("realtime:spy");
        // Subscribing with filters on another user's rows still succeeds; the refusal happens row
        // by row, not at the join.
        QVERIFY(!subscribe(spy, topic,
                           {binding("*", "messages", "receiver_id=eq." + m_worker),
                            binding("*", "notifications", "user_id=eq." + m_worker),
                            binding("*", "messages", "receiver_id=eq." + m_other)},
                           token(m_other))
                     .isEmpty());

        const QString theirs = insertMessage(m_company, m_worker, "realtime test not for the spy");
        // The update on the worker's row must not reach the spy either; it is written before the
        // spy's own insert, so commit order covers it as well.
        sql("update public.messages set is_read = true where id = cast(? as uuid) returning id", {theirs});
        const QString own = insertMessage(m_company, m_other, "realtime test for the spy");
        // Changes go out in commit order: once its own has arrived, anything of the worker's would have.
        QVERIFY(changeOf(spy, topic, "INSERT", own));
        // A leak would be any change on notifications, or any message whose record names the
        // worker as receiver.
        const auto leaked = spy.received([&](const PhoenixMessage& m) {
            const QJsonObject data = dataOf(m);
            return isChange(m)
                && (data.value("table").toString() == QLatin1String("notifications")
                    || data.value("record").toObject().value("receiver_id").toString() == m_worker);
        });
        QVERIFY2(leaked.isEmpty(), leaked.isEmpty() ? "" : QJsonDocument(leaked.first().payload).toJson().constData());

        // A removed row cannot be judged by the rules any more: its DELETE names the key alone,
        // and a filter on any other column, even one guessing the text, does not pass it.
        const QString guess = QStringLiteral("realtime:guess");
        // The filter guesses the exact content of the worker's row, yet the DELETE of that row
        // must not pass.
        QVERIFY(!subscribe(spy, guess, {binding("DELETE", "messages", "content=eq.realtime test not for the spy")},
                           token(m_other))
                     .isEmpty());
        sql("delete from public.messages where id = cast(? as uuid) returning id", {theirs});
        // A later insert of the spy's own serves as a sentinel: once it has arrived, the DELETE,
        // committed earlier, would already have been delivered.
        const QString after = insertMessage(m_company, m_other, "realtime test after the delete");
        QVERIFY(changeOf(spy, topic, "INSERT", after));
        QVERIFY(spy.received([&](const PhoenixMessage& m) {
                       return isChange(m) && dataOf(m).value("type").toString() == QLatin1String("DELETE");
                   })
                    .isEmpty());
    }

    // Roles a token could name other than the three taken on: the database's admin user, a role
    // that does not exist, and anon.
    void tokensOfOtherRolesSeeNothing_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("the database's own user") << "talvine_admin";
        QTest::newRow("a role that does not exist") << "nobody_at_all";
        QTest::newRow("anon") << "anon";
    }
    void tokensOfOtherRolesSeeNothing()
    {
        // A token signed by the backend may still name any role: only anon, authenticated and
        // service_role are ever taken on, so no token reads past the row-level rules.
        QFETCH(QString, role);
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        // Signed with the backend's own secret, so only the role it names keeps it out; it also
        // has no aud and no iat.
        const QString odd = QString::fromLatin1(m_jwt.sign({{"sub", m_worker}, {"role", role}, {"exp", now + 600}}));
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        // The join is accepted, yet no row may reach this channel.
        QVERIFY(!subscribe(client, "realtime:odd", {binding("*", "messages", "receiver_id=eq." + m_worker)}, odd)
                     .isEmpty());
        // A second channel with a proper token, used only to get a sentinel insert to wait for.
        QVERIFY(!subscribe(client, "realtime:own", {binding("INSERT", "messages", "receiver_id=eq." + m_other)},
                           token(m_other))
                     .isEmpty());

        insertMessage(m_company, m_worker, "realtime test for the worker only");
        QVERIFY(
            changeOf(client, "realtime:own", "INSERT", insertMessage(m_company, m_other, "realtime test sentinel")));
        // The sentinel arrived after the worker's message was committed, so anything the odd role
        // could see would already be here.
        QVERIFY(client
                    .received(
                        [](const PhoenixMessage& m) { return m.topic == QLatin1String("realtime:odd") && isChange(m); })
                    .isEmpty());
    }

    // Each bad binding gets an ok join reply; the problem is reported in the system message that
    // follows, with status error.
    void invalidBindingsAreReported_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<QString>("message");
        QTest::newRow("table without capture") << binding("*", "jobs") << "Unable to subscribe to changes";
        QTest::newRow("unknown table") << binding("*", "nothing_here") << "Unable to subscribe to changes";
        QTest::newRow("unknown column") << binding("*", "messages", "nobody_id=eq.1") << "no column nobody_id";
        QTest::newRow("filter syntax") << binding("*", "messages", "receiver_id") << "Error parsing `filter` params";
        QTest::newRow("operator") << binding("*", "messages", "receiver_id=like.x") << "Error parsing `filter` params";
        QTest::newRow("value for the type")
            << binding("*", "messages", "receiver_id=eq.me") << "invalid input for type uuid";
        // TRUNCATE is not among the events a binding accepts.
        QTest::newRow("event") << binding("TRUNCATE", "messages") << "Invalid `event`";
    }
    void invalidBindingsAreReported()
    {
        QFETCH(QJsonObject, change);
        QFETCH(QString, message);
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString ref = client.join("realtime:bad", joinPayload({change}, token(m_worker)));
        const auto reply = client.reply(ref);
        QVERIFY(reply);
        QCOMPARE(reply->payload.value("status").toString(), QStringLiteral("ok"));
        const auto system = client.take("realtime:bad", "system");
        QVERIFY(system);
        QCOMPARE(system->payload.value("extension").toString(), QStringLiteral("postgres_changes"));
        QCOMPARE(system->payload.value("status").toString(), QStringLiteral("error"));
        QVERIFY2(system->payload.value("message").toString().contains(message),
                 qPrintable(system->payload.value("message").toString()));
    }

    // Rows give a token to join with and the start of the reason the join reply must give.
    void refusedTokens_data()
    {
        QTest::addColumn<QString>("accessToken");
        QTest::addColumn<QString>("reason");
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        const Jwt stranger(QByteArray("a secret that is not the backend's, 32+ chars"));
        // exp lies 100 seconds before now, so the token has already expired when it is sent.
        QTest::newRow("expired") << token(m_worker, -100) << "InvalidJWTToken: Token has expired 10";
        QTest::newRow("signed elsewhere")
            << QString::fromLatin1(stranger.sign({{"sub", m_worker}, {"role", "authenticated"}, {"exp", now + 600}}))
            << "InvalidJWTToken: The token provided is not a valid JWT";
        QTest::newRow("not a token") << "abc.def"
                                     << "InvalidJWTToken: The token provided is not a valid JWT";
        // A token signed with the right secret but missing exp or role is refused for the missing
        // fields, not as invalid.
        QTest::newRow("without exp") << QString::fromLatin1(m_jwt.sign({{"sub", m_worker}, {"role", "authenticated"}}))
                                     << "InvalidJWTToken: Fields `role` and `exp` are required in JWT";
        QTest::newRow("without role") << QString::fromLatin1(m_jwt.sign({{"sub", m_worker}, {"exp", now + 600}}))
                                      << "InvalidJWTToken: Fields `role` and `exp` are required in JWT";
    }
    void refusedTokens()
    {
        QFETCH(QString, accessToken);
        QFETCH(QString, reason);
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString ref
            = client.join("realtime:chat_" + m_worker,
                          joinPayload({binding("*", "messages", "receiver_id=eq." + m_worker)}, accessToken));
        const auto reply = client.reply(ref);
        QVERIFY(reply);
        // A refused token fails the join itself, in the reply, rather than in a later system
        // message.
        QCOMPARE(reply->payload.value("status").toString(), QStringLiteral("error"));
        const QString got = reply->payload.value("response").toObject().value("reason").toString();
        QVERIFY2(got.startsWith(reason), qPrintable(got));
        // Not joined: a leave finds no channel.
        const QString leave = client.push(ref, "realtime:chat_" + m_worker, "phx_leave");
        const auto left = client.reply(leave);
        QVERIFY(left);
        QCOMPARE(left->payload.value("response").toObject().value("reason").toString(),
                 QStringLiteral("unmatched topic"));
    }

    // Raw upgrade requests, each tried on the test's own server and on the fixture's backend, with
    // the HTTP status expected and, for refusals, the JSON error text.
    void handshakeRefusals_data()
    {
        QTest::addColumn<QString>("target");  // path and query
        QTest::addColumn<QByteArray>("extraHeader");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        QTest::addColumn<bool>("backend");  // through the fixture's server rather than the test's own
        const QString path = QStringLiteral("/realtime/v1/websocket");
        const QString key = anonKey();
        const Jwt stranger(QByteArray("a secret that is not the backend's, 32+ chars"));
        // An anon token signed with another secret, which must fail as an invalid token rather
        // than as a wrong key.
        const QString foreignKey = QString::fromLatin1(stranger.sign({{"role", "anon"}, {"exp", qint64(4102444800)}}));
        for (const bool backend : {false, true}) {
            const auto row = [&](const char* name, const QString& target, const QByteArray& header, int status,
                                 const QString& error) {
                QTest::newRow(
                    qPrintable((backend ? QStringLiteral("backend: ") : QStringLiteral("own: ")) + QLatin1String(name)))
                    << target << header << status << error << backend;
            };
            row("key", path + "?apikey=" + key + "&vsn=2.0.0", {}, 101, {});
            // The key may come in the x-api-key header in place of the query.
            row("key in x-api-key", path + "?vsn=2.0.0", "x-api-key: " + key.toLatin1(), 101, {});
            row("no key", path + "?vsn=2.0.0", {}, 401, "API key is missing");
            row("not a token", path + "?apikey=nonsense&vsn=2.0.0", {}, 401, "The token provided is not a valid JWT");
            row("foreign key", path + "?apikey=" + foreignKey, {}, 401, "The token provided is not a valid JWT");
            // A valid user token in place of the key is refused with its own error, unlike the
            // anon key.
            row("user token as key", path + "?apikey=" + token(m_worker), {}, 401, "Invalid API key");
            // A vsn other than 1.0.0 or 2.0.0 is refused with 400 before any upgrade.
            row("unknown framing", path + "?apikey=" + key + "&vsn=3.0.0", {}, 400, "Unsupported serializer version");
        }
        // Only the test's own server is asked for a path other than the websocket one.
        QTest::newRow("own: other path") << "/realtime/v1/other?apikey=" + key << QByteArray() << 404 << "Not found"
                                         << false;
    }

    // Speaks HTTP over a plain TCP socket so that the status line and JSON body of a refused
    // upgrade can be read directly.
    void handshakeRefusals()
    {
        QFETCH(QString, target);
        QFETCH(QByteArray, extraHeader);
        QFETCH(int, status);
        QFETCH(QString, error);
        QFETCH(bool, backend);
        QTcpSocket tcp;
        tcp.connectToHost(QHostAddress::LocalHost, backend ? backendPort() : m_port);
        QVERIFY(tcp.waitForConnected(5000));
        // A fixed nonce is enough, since only the status line and body are checked, not the accept
        // header.
        QByteArray request = "GET " + target.toLatin1()
            + " HTTP/1.1\r\nHost: 127.0.0.1\r\nUpgrade: websocket\r\n"
              "Connection: Upgrade\r\nSec-WebSocket-Key: dGhlIHNhbXBsZSBub25jZQ==\r\n"
              "Sec-WebSocket-Version: 13\r\n";
        if (!extraHeader.isEmpty())
            request += extraHeader + "\r\n";
        tcp.write(request + "\r\n");
        QByteArray response;
        // Reads until the headers end. A 101 is complete there; any other status waits until
        // Content-Length bytes of body have arrived, for up to 5 seconds.
        QVERIFY(QTest::qWaitFor(
            [&] {
                tcp.waitForReadyRead(100);
                response += tcp.readAll();
                const int headerEnd = response.indexOf("\r\n\r\n");
                if (headerEnd < 0)
                    return false;
                if (response.startsWith("HTTP/1.1 101"))
                    return true;
                const QRegularExpression length("content-length: *(\\d+)", QRegularExpression::CaseInsensitiveOption);
                const auto m = length.match(QString::fromLatin1(response.left(headerEnd)));
                // With the headers ending at index 100 and content-length 30, the response is
                // complete once it holds 134 bytes: 100, plus 4 for the blank line, plus 30.
                return m.hasMatch() && response.size() >= headerEnd + 4 + m.captured(1).toInt();
            },
            5000));
        QVERIFY2(response.startsWith("HTTP/1.1 " + QByteArray::number(status)), response.left(80).constData());
        if (status != 101) {
            // The body after the blank line is a JSON object whose error field holds the reason.
            const QJsonObject body = QJsonDocument::fromJson(response.mid(response.indexOf("\r\n\r\n") + 4)).object();
            QCOMPARE(body.value("error").toString(), error);
        }
    }

    // The same delivery path, served by the fixture's backend on its own port instead of the
    // test's server.
    void deliversThroughTheBackendServer()
    {
        PhoenixTestClient client;
        QUrl url = socketUrl();
        url.setPort(backendPort());
        QVERIFY2(client.open(url), qPrintable(client.errorString()));
        const QString topic = "realtime:notifications:" + m_worker;
        QVERIFY(
            !subscribe(client, topic, {binding("INSERT", "notifications", "user_id=eq." + m_worker)}, token(m_worker))
                 .isEmpty());
        // A message makes the backend write the receiver a notification.
        insertMessage(m_company, m_worker, "realtime test through the backend");
        const auto change = client.take([&](const PhoenixMessage& m) { return m.topic == topic && isChange(m); });
        QVERIFY(change);
        // The notification's record names the filtered user, which the binding's filter requires.
        QCOMPARE(dataOf(*change).value("record").toObject().value("user_id").toString(), m_worker);
    }

    void heartbeatIsAnswered_data()
    {
        QTest::addColumn<QString>("vsn");
        QTest::newRow("2.0.0") << "2.0.0";
        QTest::newRow("1.0.0") << "1.0.0";
    }
    void heartbeatIsAnswered()
    {
        QFETCH(QString, vsn);
        PhoenixTestClient client(vsn == QLatin1String("2.0.0") ? PhoenixVsn::v2 : PhoenixVsn::v1);
        QVERIFY(client.open(socketUrl(vsn)));
        // A malformed frame is ignored; the socket stays usable.
        client.sendRaw(QStringLiteral("{not json"));
        const QString ref = client.push(std::nullopt, "phoenix", "heartbeat");
        const auto reply = client.reply(ref);
        QVERIFY(reply);
        QCOMPARE(reply->topic, QStringLiteral("phoenix"));
        QCOMPARE(reply->joinRef, std::optional<QString>());
        // A heartbeat reply has status ok, an empty response object and no join ref.
        QCOMPARE(reply->payload, (QJsonObject{{"status", "ok"}, {"response", QJsonObject()}}));
        // The malformed frame sent first did not close the socket.
        QVERIFY(client.isConnected());
    }

    // Pushes that must each be refused with an exact reason, sent without any channel being
    // joined.
    void unmatchedTopics_data()
    {
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("event");
        QTest::addColumn<bool>("privateChannel");
        QTest::addColumn<QString>("reason");
        QTest::newRow("not a realtime topic") << "room:lobby"
                                              << "phx_join" << false << "unmatched topic";
        QTest::newRow("no channel name") << "realtime:"
                                         << "phx_join" << false << "TopicNameRequired: You must provide a topic name";
        QTest::newRow("private channel")
            << "realtime:secret"
            << "phx_join" << true
            << "Unauthorized: You do not have permissions to read from this Channel topic: secret";
        // An access_token push to a topic never joined finds no channel.
        QTest::newRow("token for a channel not joined") << "realtime:nowhere"
                                                        << "access_token" << false << "unmatched topic";
    }
    void unmatchedTopics()
    {
        QFETCH(QString, topic);
        QFETCH(QString, event);
        QFETCH(bool, privateChannel);
        QFETCH(QString, reason);
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        QJsonObject payload = joinPayload({}, token(m_worker));
        // A private channel needs read permission on its topic, which this token lacks.
        if (privateChannel) {
            QJsonObject config = payload.value("config").toObject();
            config.insert("private", true);
            payload.insert("config", config);
        }
        // Pushed directly with join ref "1", so the event need not be phx_join.
        const QString ref = client.push("1", topic, event, payload);
        const auto reply = client.reply(ref);
        QVERIFY(reply);
        QCOMPARE(reply->payload.value("status").toString(), QStringLiteral("error"));
        QCOMPARE(reply->payload.value("response").toObject().value("reason").toString(), reason);
    }

    // Tokens are refreshed by an access_token push on the joined channel, carrying the join ref.
    void accessTokenRefreshKeepsTheChannelAndABadOneClosesIt()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString topic = "realtime:notifications_stream_" + m_worker;
        const QString ref
            = subscribe(client, topic, {binding("*", "messages", "receiver_id=eq." + m_worker)}, token(m_worker, 600));
        QVERIFY(!ref.isEmpty());

        // A fresh token keeps the channel open: an insert made after it is still delivered.
        client.push(ref, topic, "access_token", {{"access_token", token(m_worker, 7200)}});
        const QString id = insertMessage(m_company, m_worker, "realtime test after refresh");
        QVERIFY(changeOf(client, topic, "INSERT", id));

        // An expired token ends the channel with a system error followed by a phx_close, both tied
        // to the join ref.
        client.push(ref, topic, "access_token", {{"access_token", token(m_worker, -30)}});
        const auto system = client.take(topic, "system");
        QVERIFY(system);
        QCOMPARE(system->payload.value("extension").toString(), QStringLiteral("system"));
        QCOMPARE(system->payload.value("status").toString(), QStringLiteral("error"));
        QVERIFY(system->payload.value("message").toString().startsWith("Token has expired"));
        const auto close = client.take(topic, "phx_close");
        QVERIFY(close);
        QCOMPARE(close->ref, std::optional<QString>(ref));
        QCOMPARE(close->joinRef, std::optional<QString>(ref));
    }

    // Joins with a token that expires 2 seconds later; the hub must close the channel on its own,
    // within 15 seconds.
    void channelClosesWhenItsTokenExpires()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString topic = QStringLiteral("realtime:short");
        QVERIFY(!subscribe(client, topic, {binding("*", "messages", "receiver_id=eq." + m_worker)}, token(m_worker, 2))
                     .isEmpty());
        const auto system = client.take(topic, "system", 15000);
        QVERIFY(system);
        QCOMPARE(system->payload.value("status").toString(), QStringLiteral("error"));
        QVERIFY(system->payload.value("message").toString().startsWith("Token has expired"));
        QVERIFY(client.take(topic, "phx_close"));
        QVERIFY(client.isConnected());  // only the channel ends
    }

    // Two channels with the same binding on one socket; leaving one must stop its deliveries and
    // leave the other's alone.
    void leaveStopsDeliveries()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QJsonArray changes{binding("*", "messages", "receiver_id=eq." + m_worker)};
        const QString leaving = subscribe(client, "realtime:a", changes, token(m_worker));
        QVERIFY(!leaving.isEmpty());
        QVERIFY(!subscribe(client, "realtime:b", changes, token(m_worker)).isEmpty());

        const QString leave = client.push(leaving, "realtime:a", "phx_leave");
        const auto reply = client.reply(leave);
        QVERIFY(reply);
        QCOMPARE(reply->payload.value("status").toString(), QStringLiteral("ok"));
        const auto close = client.take("realtime:a", "phx_close");
        QVERIFY(close);
        // The phx_close answers the leave with the join ref of the channel left.
        QCOMPARE(close->ref, std::optional<QString>(leaving));

        // Delivery on realtime:b serves as a sentinel for anything that would have gone to
        // realtime:a.
        const QString id = insertMessage(m_company, m_worker, "realtime test after leave");
        QVERIFY(changeOf(client, "realtime:b", "INSERT", id));
        QVERIFY(
            client.received([](const PhoenixMessage& m) { return m.topic == QLatin1String("realtime:a"); }).isEmpty());
    }

    // Nothing carries over a restart: the old socket closes, and a new client must connect and
    // join again to get changes.
    void rejoinAfterTheServerRestarts()
    {
        PhoenixTestClient client;
        QVERIFY(client.open(socketUrl()));
        const QString topic = "realtime:chat_detail_" + m_company;
        const QJsonArray changes{binding("*", "messages", "receiver_id=eq." + m_worker)};
        QVERIFY(!subscribe(client, topic, changes, token(m_worker)).isEmpty());
        QVERIFY(changeOf(client, topic, "INSERT", insertMessage(m_company, m_worker, "realtime test before restart")));

        // Stopping the server drops the socket, which the client must see as closed.
        stopServer();
        QVERIFY(client.waitClosed());
        // The server comes back on the same port, since m_port is passed back to listen.
        startServer();

        PhoenixTestClient again;
        QVERIFY2(again.open(socketUrl()), qPrintable(again.errorString()));
        QVERIFY(!subscribe(again, topic, changes, token(m_worker)).isEmpty());
        QVERIFY(changeOf(again, topic, "INSERT", insertMessage(m_company, m_worker, "realtime test after restart")));
    }

    // Uses the client library rather than the test client, to show that it reconnects and rejoins
    // by itself after a restart.
    void clientLibraryFollowsChangesAcrossARestart()
    {
        using namespace talvine::supabase;
        const QString accessToken = token(m_worker);
        RealtimeClient::Config config;
        config.realtimeUrl = QUrl(QStringLiteral("http://127.0.0.1:%1/realtime/v1").arg(m_port));
        config.anonKey = anonKey();
        // The provider always hands back the same token, so the rejoin after the restart uses it
        // as well.
        config.accessTokenProvider = [accessToken]() -> QCoro::Task<QString> { co_return accessToken; };
        RealtimeClient realtime(std::move(config));
        realtime.setAuth(accessToken);

        QList<PostgresChangePayload> changes;
        // Counts each subscribed status: 1 after the first join, 2 once the library has rejoined.
        int subscribed = 0;
        realtime.channel("chat_" + m_worker)
            ->onPostgresChanges(PostgresChangeEvent::all, "public", "messages",
                                PostgresChangeFilter{PostgresChangeFilterType::eq, "receiver_id", m_worker},
                                [&](const PostgresChangePayload& change) { changes.append(change); })
            .subscribe([&](RealtimeSubscribeStatus status, const QString&) {
                if (status == RealtimeSubscribeStatus::subscribed)
                    ++subscribed;
            });
        QVERIFY(QTest::qWaitFor([&] { return subscribed == 1; }, 10000));

        // True once a delivered change's new record has this content.
        const auto arrived = [&](const QString& content) {
            return std::any_of(changes.begin(), changes.end(), [&](const PostgresChangePayload& c) {
                return c.newRecord.value("content").toString() == content;
            });
        };
        insertMessage(m_company, m_worker, "realtime test library");
        QVERIFY(QTest::qWaitFor([&] { return arrived("realtime test library"); }, 10000));
        QCOMPARE(changes.last().eventType, PostgresChangeEvent::insert);
        QCOMPARE(changes.last().newRecord.value("is_read"), QJsonValue(false));

        stopServer();
        startServer();
        // A second subscribed status means the library reconnected to the restarted server and
        // joined again, within 20 seconds.
        QVERIFY(QTest::qWaitFor([&] { return subscribed == 2; }, 20000));  // reconnected and rejoined
        insertMessage(m_company, m_worker, "realtime test library again");
        QVERIFY(QTest::qWaitFor([&] { return arrived("realtime test library again"); }, 10000));
    }
};

// QTEST_GUILESS_MAIN provides a core application with an event loop, which the sockets and the
// qWaitFor polls rely on.
QTEST_GUILESS_MAIN(TestRealtimeHub)
#include "tst_realtime_hub.moc"
