// The realtime client against a server of the test's own: a channel that the server ends
// (closes, crashes, answers with other bindings) joins again with a fresh token; a message above
// the size limit drops the socket, which reconnects; channels left while offline send nothing
// once the socket opens.
#include "supabase/realtime_client.h"

#include "fake_realtime_server.h"

#include <QSignalSpy>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;

namespace {

// The upper bound for every QTRY wait in this file: 20 seconds.
constexpr int kWaitMs = 20000;

// Records every status callback and every change in arrival order. count tallies one status, for
// example how often subscribed was reported.
struct Subscriber {
    QList<RealtimeSubscribeStatus> statuses;
    QList<PostgresChangePayload> changes;

    qsizetype count(RealtimeSubscribeStatus status) const { return statuses.count(status); }
};

RealtimeClient::Config configFor(const QUrl& url, std::shared_ptr<QString> token)
{
    RealtimeClient::Config config;
    config.realtimeUrl = url;
    config.anonKey = QStringLiteral("anon-key");
    // Reads the shared string at each call, so changing *token changes the token the next join
    // sends. The value is passed in as a coroutine parameter, so the coroutine holds its own copy.
    config.accessTokenProvider = [token]() -> QCoro::Task<QString> {
        return [](QString value) -> QCoro::Task<QString> { co_return value; }(*token);
    };
    return config;
}

RealtimeChannel* subscribeRoom(RealtimeClient& client, Subscriber& subscriber, const QString& name = "room")
{
    // Listens to all events on public.messages where receiver_id equals u1. Both callbacks hold
    // subscriber by reference, so subscriber must outlive the channel.
    RealtimeChannel* channel = client.channel(name);
    channel
        ->onPostgresChanges(
            PostgresChangeEvent::all, QStringLiteral("public"), QStringLiteral("messages"),
            PostgresChangeFilter{PostgresChangeFilterType::eq, QStringLiteral("receiver_id"), QStringLiteral("u1")},
            [&subscriber](const PostgresChangePayload& change) { subscriber.changes.append(change); })
        .subscribe(
            [&subscriber](RealtimeSubscribeStatus status, const QString&) { subscriber.statuses.append(status); });
    return channel;
}

QJsonArray changeFrame(const QString& topic, const QString& content)
{
    // Builds a server push in array form: join ref, ref, topic, event, payload. Both refs are
    // null, and the record carries the given content.
    return QJsonArray{QJsonValue::Null, QJsonValue::Null, topic, QStringLiteral("postgres_changes"),
                      QJsonObject{{QStringLiteral("ids"), QJsonArray{1}},
                                  {QStringLiteral("data"),
                                   QJsonObject{{QStringLiteral("schema"), QStringLiteral("public")},
                                               {QStringLiteral("table"), QStringLiteral("messages")},
                                               {QStringLiteral("type"), QStringLiteral("INSERT")},
                                               {QStringLiteral("columns"), QJsonArray()},
                                               {QStringLiteral("record"),
                                                QJsonObject{{QStringLiteral("id"), QStringLiteral("m1")},
                                                            {QStringLiteral("content"), content}}}}}}};
}

}  // namespace

class TestRealtimeClient : public QObject {
    Q_OBJECT

private slots:
    void aChannelTheServerEndsJoinsAgain_data()
    {
        QTest::addColumn<QString>("ending");
        QTest::newRow("closed by the server") << "phx_close";
        QTest::newRow("crashed on the server") << "phx_error";
        QTest::newRow("bindings answered otherwise") << "mismatch";
    }
    void aChannelTheServerEndsJoinsAgain()
    {
        QFETCH(QString, ending);
        FakeRealtimeServer server;
        QVERIFY(server.listen());
        int joinsAnswered = 0;
        if (ending == QLatin1String("mismatch")) {
            // The first answer names another filter, as a restarted server with other bindings
            // would; the next one is what was asked for.
            server.answerBindings = [&joinsAnswered](const QJsonArray& requested) {
                QJsonArray answered;
                for (const QJsonValue& value : requested) {
                    QJsonObject entry = value.toObject();
                    if (joinsAnswered == 0)
                        entry.insert(QStringLiteral("filter"), QStringLiteral("receiver_id=eq.someone-else"));
                    entry.insert(QStringLiteral("id"), 1);
                    answered.append(entry);
                }
                ++joinsAnswered;
                return answered;
            };
        }
        auto token = std::make_shared<QString>(QStringLiteral("first-token"));
        RealtimeClient client(configFor(server.realtimeUrl(server.port()), token));
        client.setAuth(*token);
        Subscriber subscriber;
        subscribeRoom(client, subscriber);
        const QString topic = QStringLiteral("realtime:room");

        if (ending == QLatin1String("mismatch")) {
            QTRY_VERIFY_WITH_TIMEOUT(subscriber.count(RealtimeSubscribeStatus::channelError) == 1, kWaitMs);
        } else {
            QTRY_COMPARE_WITH_TIMEOUT(subscriber.count(RealtimeSubscribeStatus::subscribed), 1, kWaitMs);
            // The ending event reuses the last join's ref, so it refers to the current join.
            const QJsonValue joinRef = server.framesOf("phx_join", topic).last().ref;
            *token = QStringLiteral("fresh-token");
            server.send(QJsonArray{joinRef, joinRef, topic, ending, QJsonObject()});
        }
        // For mismatch only the second join succeeds, giving one subscribed. The other endings
        // have the first join and the rejoin, giving two.
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.count(RealtimeSubscribeStatus::subscribed),
                                  ending == QLatin1String("mismatch") ? 1 : 2, kWaitMs);
        const QList<FakeRealtimeServer::Frame> joins = server.framesOf("phx_join", topic);
        // Two joins over a single connection prove the channel rejoined without the socket
        // reconnecting.
        QCOMPARE(joins.size(), 2);
        QCOMPARE(server.connections, 1);
        if (ending == QLatin1String("phx_close"))
            QCOMPARE(joins.last().payload.value("access_token").toString(), QStringLiteral("fresh-token"));

        // Changes of the new join reach the listener.
        server.send(changeFrame(topic, QStringLiteral("after the rejoin")));
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.changes.size(), 1, kWaitMs);
        QCOMPARE(subscriber.changes.first().newRecord.value("content").toString(), QStringLiteral("after the rejoin"));
    }

    void aMessageAboveTheLimitDropsTheSocketWhichReconnects()
    {
        FakeRealtimeServer server;
        QVERIFY(server.listen());
        RealtimeClient client(configFor(server.realtimeUrl(server.port()), std::make_shared<QString>("token")));
        Subscriber subscriber;
        subscribeRoom(client, subscriber);
        const QString topic = QStringLiteral("realtime:room");
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.count(RealtimeSubscribeStatus::subscribed), 1, kWaitMs);

        // A large row below the limit arrives as it is.
        server.send(changeFrame(topic, QString(1024 * 1024, QLatin1Char('a'))));
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.changes.size(), 1, kWaitMs);
        QCOMPARE(server.connections, 1);

        // A change frame 1024 bytes over kMaxIncomingMessageBytes must drop the socket. The client
        // then reports channelError, opens a second connection and subscribes again. The oversized
        // change is never delivered, so changes stays at 1.
        server.send(changeFrame(topic, QString(RealtimeClient::kMaxIncomingMessageBytes + 1024, QLatin1Char('b'))));
        QTRY_VERIFY_WITH_TIMEOUT(subscriber.count(RealtimeSubscribeStatus::channelError) >= 1, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(server.connections, 2, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(subscriber.count(RealtimeSubscribeStatus::subscribed), 2, kWaitMs);
        QCOMPARE(subscriber.changes.size(), 1);
    }

    // Screens that came and went while offline leave nothing queued: once the socket opens, only
    // the channel still subscribed joins.
    void channelsLeftWhileOfflineSendNothing()
    {
        // The probe binds a free port and releases it when the scope ends, so the client starts
        // with nothing listening there.
        quint16 port = 0;
        {
            FakeRealtimeServer probe;
            QVERIFY(probe.listen());
            port = probe.port();
        }
        // The temporary server is used only to build the realtime address for that port.
        RealtimeClient client(configFor(FakeRealtimeServer().realtimeUrl(port), std::make_shared<QString>("token")));
        QSignalSpy connected(&client, &RealtimeClient::connectedChanged);
        std::vector<std::unique_ptr<Subscriber>> gone;
        // Subscribes and removes 300 channels while offline. processEvents lets queued work run
        // between each subscribe and remove.
        for (int i = 0; i < 300; ++i) {
            gone.push_back(std::make_unique<Subscriber>());
            RealtimeChannel* channel = subscribeRoom(client, *gone.back(), QStringLiteral("screen-%1").arg(i));
            QCoreApplication::processEvents();
            client.removeChannel(channel);
        }
        Subscriber kept;
        subscribeRoom(client, kept, QStringLiteral("kept"));

        FakeRealtimeServer server;
        // Listening on the same port lets the client connect on its own. Of all those channels,
        // only "kept" may join.
        QVERIFY(server.listen(port));
        QTRY_COMPARE_WITH_TIMEOUT(kept.count(RealtimeSubscribeStatus::subscribed), 1, kWaitMs);
        const QList<FakeRealtimeServer::Frame> joins = server.framesOf("phx_join");
        QCOMPARE(joins.size(), 1);
        QCOMPARE(joins.first().topic, QStringLiteral("realtime:kept"));
        // Every frame must belong to kept's topic or to the socket-level "phoenix" topic. Anything
        // from a removed channel fails and prints its topic and event.
        for (const FakeRealtimeServer::Frame& frame : std::as_const(server.frames))
            QVERIFY2(frame.topic == QLatin1String("realtime:kept") || frame.topic == QLatin1String("phoenix"),
                     qPrintable(frame.topic + QLatin1Char(' ') + frame.event));
    }
};

QTEST_GUILESS_MAIN(TestRealtimeClient)
#include "tst_realtime_client.moc"
