/*
 * Tests the Phoenix channel message codec: choosing the framing from a version text, decoding
 * frames of each framing, encoding them back, and building replies. Version 2 frames are JSON
 * arrays of join ref, ref, topic, event and payload. Version 1 frames are JSON objects with named
 * keys, and encoding them leaves out the join ref. Decoding uses the framing the socket chose, so
 * a frame of the other shape is refused. Encoded frames are compared as parsed JSON and decoded
 * again to check that refs survive.
 */
#include "realtime/phoenix_message.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using talvine::backend::decodePhoenixMessage;
using talvine::backend::encodePhoenixMessage;
using talvine::backend::PhoenixMessage;
using talvine::backend::PhoenixVsn;
using talvine::backend::phoenixVsnFromText;

// Lets QTest keep optional refs in data columns; an empty optional stands for a null or absent
// ref.
Q_DECLARE_METATYPE(std::optional<QString>)

class TestPhoenixMessage : public QObject {
    Q_OBJECT
private slots:
    void versionFromQuery_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("expected");  // -1: no framing
        // A null QString means the version was absent and falls back to 1.0.0; an empty string, as
        // in the empty row, means it was given blank and is refused.
        QTest::newRow("absent is 1.0.0") << QString() << int(PhoenixVsn::v1);
        QTest::newRow("1.0.0") << QStringLiteral("1.0.0") << int(PhoenixVsn::v1);
        QTest::newRow("2.0.0") << QStringLiteral("2.0.0") << int(PhoenixVsn::v2);
        QTest::newRow("empty") << QStringLiteral("") << -1;
        QTest::newRow("unknown") << QStringLiteral("3.0.0") << -1;
        // Only the full version texts are recognised; a bare 2 is refused.
        QTest::newRow("short") << QStringLiteral("2") << -1;
    }
    void versionFromQuery()
    {
        QFETCH(QString, text);
        QFETCH(int, expected);
        const auto vsn = phoenixVsnFromText(text);
        QCOMPARE(vsn ? int(*vsn) : -1, expected);
    }

    void decodes_data()
    {
        QTest::addColumn<int>("vsn");
        QTest::addColumn<QString>("frame");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<std::optional<QString>>("joinRef");
        QTest::addColumn<std::optional<QString>>("ref");
        QTest::addColumn<QString>("topic");
        QTest::addColumn<QString>("event");
        QTest::addColumn<QString>("payloadKey");

        const auto v1 = int(PhoenixVsn::v1), v2 = int(PhoenixVsn::v2);
        const std::optional<QString> none;
        QTest::newRow("v2 join") << v2 << R"(["1","1","realtime:chat","phx_join",{"config":{}}])" << true
                                 << std::optional<QString>("1") << std::optional<QString>("1") << "realtime:chat"
                                 << "phx_join"
                                 << "config";
        // A JSON null join ref decodes to an empty optional.
        QTest::newRow("v2 heartbeat with null join ref") << v2 << R"([null,"7","phoenix","heartbeat",{}])" << true
                                                         << none << std::optional<QString>("7") << "phoenix"
                                                         << "heartbeat"
                                                         << "";
        // Numeric refs become their decimal text, so 3 decodes to "3".
        QTest::newRow("v2 numeric refs") << v2 << R"([3,4,"t","e",{}])" << true << std::optional<QString>("3")
                                         << std::optional<QString>("4") << "t"
                                         << "e"
                                         << "";
        QTest::newRow("v1 object")
            << v1 << R"({"topic":"realtime:x","event":"phx_leave","payload":{},"ref":"9","join_ref":"2"})" << true
            << std::optional<QString>("2") << std::optional<QString>("9") << "realtime:x"
            << "phx_leave"
            << "";
        // v1 refs are optional keys; when absent, both refs decode empty.
        QTest::newRow("v1 without refs") << v1 << R"({"topic":"phoenix","event":"heartbeat","payload":{"a":1}})" << true
                                         << none << none << "phoenix"
                                         << "heartbeat"
                                         << "a";
        // The framing must match the socket's version: an array on v1, or an object on v2, is
        // refused.
        QTest::newRow("v2 frame on a v1 socket") << v1 << R"(["1","1","t","e",{}])" << false << none << none << ""
                                                 << ""
                                                 << "";
        QTest::newRow("v1 frame on a v2 socket")
            << v2 << R"({"topic":"t","event":"e","payload":{}})" << false << none << none << ""
            << ""
            << "";
        // A v2 frame needs all five elements.
        QTest::newRow("four elements") << v2 << R"(["1","1","t","e"])" << false << none << none << ""
                                       << ""
                                       << "";
        QTest::newRow("payload not an object") << v2 << R"(["1","1","t","e",[]])" << false << none << none << ""
                                               << ""
                                               << "";
        QTest::newRow("topic not text") << v2 << R"(["1","1",5,"e",{}])" << false << none << none << ""
                                        << ""
                                        << "";
        QTest::newRow("ref an object") << v2 << R"(["1",{},"t","e",{}])" << false << none << none << ""
                                       << ""
                                       << "";
        // A ref must be text or a non-negative number; -1 and an object are refused.
        QTest::newRow("negative ref") << v2 << R"(["1",-1,"t","e",{}])" << false << none << none << ""
                                      << ""
                                      << "";
        QTest::newRow("not JSON") << v2 << "[\"1\"," << false << none << none << ""
                                  << ""
                                  << "";
        // An empty frame is not valid JSON and is refused.
        QTest::newRow("empty") << v1 << "" << false << none << none << ""
                               << ""
                               << "";
    }
    void decodes()
    {
        QFETCH(int, vsn);
        QFETCH(QString, frame);
        QFETCH(bool, valid);
        const auto message = decodePhoenixMessage(frame, PhoenixVsn(vsn));
        // Invalid rows stop here, so their placeholder columns are never fetched.
        QCOMPARE(message.has_value(), valid);
        if (!valid)
            return;
        QFETCH(std::optional<QString>, joinRef);
        QFETCH(std::optional<QString>, ref);
        QFETCH(QString, topic);
        QFETCH(QString, event);
        QFETCH(QString, payloadKey);
        QCOMPARE(message->joinRef, joinRef);
        QCOMPARE(message->ref, ref);
        QCOMPARE(message->topic, topic);
        QCOMPARE(message->event, event);
        // An empty payloadKey means the payload is not checked for a key.
        if (!payloadKey.isEmpty())
            QVERIFY(message->payload.contains(payloadKey));
    }

    void encodes_data()
    {
        QTest::addColumn<int>("vsn");
        QTest::addColumn<std::optional<QString>>("joinRef");
        QTest::addColumn<std::optional<QString>>("ref");
        QTest::addColumn<QByteArray>("expected");
        const std::optional<QString> none;
        QTest::newRow("v2 reply") << int(PhoenixVsn::v2) << std::optional<QString>("1") << std::optional<QString>("2")
                                  << QByteArray(R"(["1","2","realtime:a","phx_reply",{"k":"v"}])");
        // A message with no refs writes both as JSON null in the array.
        QTest::newRow("v2 server push") << int(PhoenixVsn::v2) << none << none
                                        << QByteArray(R"([null,null,"realtime:a","phx_reply",{"k":"v"}])");
        // v1 encoding drops the join ref entirely and keeps ref, topic, event and payload.
        QTest::newRow("v1 leaves out the join ref")
            << int(PhoenixVsn::v1) << std::optional<QString>("1") << std::optional<QString>("2")
            << QByteArray(R"({"event":"phx_reply","payload":{"k":"v"},"ref":"2","topic":"realtime:a"})");
        // An absent ref is still written in v1, as a ref key set to null.
        QTest::newRow("v1 null ref")
            << int(PhoenixVsn::v1) << none << none
            << QByteArray(R"({"event":"phx_reply","payload":{"k":"v"},"ref":null,"topic":"realtime:a"})");
    }
    void encodes()
    {
        QFETCH(int, vsn);
        QFETCH(std::optional<QString>, joinRef);
        QFETCH(std::optional<QString>, ref);
        QFETCH(QByteArray, expected);
        PhoenixMessage m{joinRef, ref, QStringLiteral("realtime:a"), QStringLiteral("phx_reply"),
                         QJsonObject{{QStringLiteral("k"), QStringLiteral("v")}}};
        const QString frame = encodePhoenixMessage(m, PhoenixVsn(vsn));
        // Compare as JSON: key order of objects carries no meaning.
        QCOMPARE(QJsonDocument::fromJson(frame.toUtf8()), QJsonDocument::fromJson(expected));
        const auto back = decodePhoenixMessage(frame, PhoenixVsn(vsn));
        QVERIFY(back);
        QCOMPARE(back->ref, ref);
        // v1 frames carry no join ref, so the round trip gives an empty optional there whatever
        // was encoded.
        QCOMPARE(back->joinRef, vsn == int(PhoenixVsn::v2) ? joinRef : std::nullopt);
    }

    void replyKeepsRefsAndTopic()
    {
        const PhoenixMessage join{
            QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("realtime:c"), QStringLiteral("phx_join"), {}};
        // reply() keeps the refs and topic, which lets the test client match replies by ref, and
        // places the status and response object under status and response in the payload.
        const PhoenixMessage reply = join.reply(QStringLiteral("ok"), QJsonObject{{QStringLiteral("x"), 1}});
        QCOMPARE(reply.joinRef, join.joinRef);
        QCOMPARE(reply.ref, join.ref);
        QCOMPARE(reply.topic, join.topic);
        QCOMPARE(reply.event, QStringLiteral("phx_reply"));
        QCOMPARE(reply.payload.value(QStringLiteral("status")).toString(), QStringLiteral("ok"));
        QCOMPARE(reply.payload.value(QStringLiteral("response")).toObject().value(QStringLiteral("x")).toInt(), 1);
    }
};

// No application object is created: the codec is tested without an event loop.
QTEST_APPLESS_MAIN(TestPhoenixMessage)
#include "tst_phoenix_message.moc"
