// The running local backend under requests that cost too much: bodies and heads past their caps
// refused before they are read, silent connections closed, and a statement stuck on a lock
// holding up nothing but itself until its role's timeout ends it.

#include "../realtime/phoenix_test_client.h"
#include "backend_test_client.h"

#include <QElapsedTimer>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>

using namespace talvine::backend;
using talvine::testing::BackendTestClient;
using talvine::testing::HttpReply;
using talvine::testing::PhoenixTestClient;

namespace {

// A company and a worker whose conversation no other test reads.
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000004");
const QString kWorker = QStringLiteral("a0000000-0000-4000-8000-000000000005");

// A socket to the backend, read without blocking the test's own event loop for long.
class RawConnection {
public:
    explicit RawConnection(const QString& baseUrl)
    {
        const QUrl base(baseUrl);
        m_socket.connectToHost(base.host(), quint16(base.port()));
        m_connected = m_socket.waitForConnected(10000);
    }
    bool connected() const { return m_connected; }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.waitForBytesWritten(10000);
    }
    // Reads until the server closes the connection (or timeoutMs pass); whether it closed.
    bool readUntilClosed(int timeoutMs)
    {
        QElapsedTimer clock;
        clock.start();
        while (m_socket.state() == QAbstractSocket::ConnectedState && clock.elapsed() < timeoutMs) {
            if (m_socket.waitForReadyRead(
                    int(std::max<qint64>(1, std::min<qint64>(1000, timeoutMs - clock.elapsed())))))
                m_received += m_socket.readAll();
        }
        m_received += m_socket.readAll();
        return m_socket.state() != QAbstractSocket::ConnectedState;
    }
    // Sends body in chunks until the server stops taking them; answers what it sent.
    qint64 sendChunksUntilRefused(qint64 total)
    {
        const QByteArray piece(256 * 1024, 'z');
        const QByteArray frame = QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        qint64 sent = 0;
        while (sent < total && m_socket.state() == QAbstractSocket::ConnectedState) {
            if (m_socket.write(frame) < 0 || !m_socket.waitForBytesWritten(10000))
                break;
            sent += piece.size();
            if (m_socket.bytesAvailable() > 0)
                break;  // the answer came: nothing more is read
        }
        return sent;
    }
    int status() const { return m_received.startsWith("HTTP/1.1 ") ? m_received.mid(9, 3).toInt() : 0; }
    QByteArray body() const { return m_received.mid(m_received.indexOf("\r\n\r\n") + 4); }
    const QByteArray& received() const { return m_received; }

private:
    QTcpSocket m_socket;
    bool m_connected = false;
    QByteArray m_received;
};

// The fixture server's resident anonymous memory (heap), in bytes.
qint64 serverHeapBytes()
{
    QFile pidFile(QStringLiteral(TALVINE_TEST_BACKEND_STATE_DIR "/server.pid"));
    if (!pidFile.open(QIODevice::ReadOnly))
        return -1;
    QFile status(QStringLiteral("/proc/%1/status").arg(QString::fromLatin1(pidFile.readAll().trimmed())));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n'))
        if (line.startsWith("RssAnon:"))
            return line.mid(8).trimmed().split(' ').first().toLongLong() * 1024;
    return -1;
}

}  // namespace

class TestServerLimits : public QObject {
    Q_OBJECT

private:
    BackendTestClient client;

    QByteArray userToken(const QString& id) const
    {
        const qint64 now = QDateTime::currentSecsSinceEpoch();
        return BackendTestClient::fixtureJwt().sign(
            {{"sub", id}, {"role", "authenticated"}, {"aud", "authenticated"}, {"iat", now}, {"exp", now + 3600}});
    }

private slots:
    // Answered from the head; the body it announces is never sent, so any answer at all shows it
    // was not waited for.
    void refusedBeforeReading_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("statusCode");  // the storage body's, when it is storage
        const QByteArray key = "apikey: " + qgetenv("TALVINE_TEST_ANON_KEY") + "\r\n";
        QTest::newRow("upload of 250 MB") << "POST /storage/v1/object/uploads/x.bin HTTP/1.1\r\nHost: h\r\n" + key
                + "Content-Length: 262144000\r\n\r\n"
                                          << 413 << "413";
        QTest::newRow("search of 5 MB") << "POST /functions/v1/company-talent-workers HTTP/1.1\r\nHost: h\r\n" + key
                + "Content-Length: 5242880\r\n\r\n"
                                        << 413 << "";
        QTest::newRow("REST body of 20 MB")
            << "POST /rest/v1/jobs HTTP/1.1\r\nHost: h\r\n" + key + "Content-Length: 20971520\r\n\r\n"
            << 413 << "";
        QTest::newRow("sign-in body of 2 MB") << "POST /auth/v1/token?grant_type=password HTTP/1.1\r\nHost: h\r\n" + key
                + "Content-Length: 2097152\r\n\r\n"
                                              << 413 << "";
        QTest::newRow("header block past the cap")
            << "GET /auth/v1/health HTTP/1.1\r\nHost: h\r\nX-Pad: " + QByteArray(40 * 1024, 'p') << 431 << "";
    }
    void refusedBeforeReading()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QFETCH(QString, statusCode);
        RawConnection connection(client.baseUrl());
        QVERIFY(connection.connected());
        connection.send(head);
        QVERIFY(connection.readUntilClosed(30000));
        QCOMPARE(connection.status(), status);
        if (!statusCode.isEmpty())
            QCOMPARE(QJsonDocument::fromJson(connection.body()).object().value("statusCode").toString(), statusCode);
    }

    // A body streamed past the cap without a length is refused as it passes it, and what arrived
    // went to disk, not into the server's memory.
    void streamedPastTheCapIsRefused()
    {
        const qint64 heapBefore = serverHeapBytes();
        QVERIFY(heapBefore > 0);
        RawConnection connection(client.baseUrl());
        QVERIFY(connection.connected());
        connection.send("POST /storage/v1/object/uploads/" + QUuid::createUuid().toString(QUuid::Id128).toLatin1()
                        + ".bin HTTP/1.1\r\nHost: h\r\napikey: " + client.anonKey()
                        + "\r\nContent-Type: application/octet-stream\r\nTransfer-Encoding: chunked\r\n\r\n");
        const qint64 sent = connection.sendChunksUntilRefused(80LL * 1024 * 1024);
        QVERIFY(connection.readUntilClosed(30000));
        QCOMPARE(connection.status(), 413);
        QVERIFY(sent < 80LL * 1024 * 1024);
        const qint64 growth = serverHeapBytes() - heapBefore;
        QVERIFY2(growth < 24LL * 1024 * 1024, qPrintable(QStringLiteral("heap grew by %1 bytes").arg(growth)));
    }

    void silentConnectionsAreClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<int>("status");  // 0: closed without an answer
        QTest::newRow("nothing sent") << QByteArray() << 0;
        QTest::newRow("half a head") << QByteArray("GET /auth/v1/health HTTP/1.1\r\nHost: h\r\nX-Slow:") << 408;
    }
    void silentConnectionsAreClosed()
    {
        QFETCH(QByteArray, sent);
        QFETCH(int, status);
        RawConnection connection(client.baseUrl());
        QVERIFY(connection.connected());
        if (!sent.isEmpty())
            connection.send(sent);
        QVERIFY(connection.readUntilClosed(60000));
        QCOMPARE(connection.status(), status);
    }

    // A write stuck behind a lock runs until the signed-in role's timeout, while the server
    // answers sign-in checks and reads, and delivers realtime changes, meanwhile.
    void aStuckStatementHoldsUpNothingElse()
    {
        const QByteArray company = userToken(kCompany);
        const auto created = client.send("POST", QStringLiteral("/rest/v1/jobs?select=id"),
                                         R"({"company_id":")" + kCompany.toLatin1() + R"(","title":"lock test"})",
                                         {{"Authorization", "Bearer " + company},
                                          {"Content-Type", "application/json"},
                                          {"Prefer", "return=representation"},
                                          {"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(created.status, 201);
        const QString jobId = created.json().value("id").toString();

        PhoenixTestClient realtime;
        QUrl socketUrl(client.baseUrl());
        socketUrl.setScheme(QStringLiteral("ws"));
        socketUrl.setPath(QStringLiteral("/realtime/v1/websocket"));
        socketUrl.setQuery(QStringLiteral("apikey=%1&vsn=2.0.0").arg(QString::fromLatin1(client.anonKey())));
        QVERIFY(realtime.open(socketUrl));
        const QString topic = QStringLiteral("realtime:limits-") + kWorker;
        const QJsonObject binding{
            {"event", "INSERT"}, {"schema", "public"}, {"table", "notifications"}, {"filter", "user_id=eq." + kWorker}};
        realtime.join(topic,
                      {{"config", QJsonObject{{"postgres_changes", QJsonArray{binding}}}},
                       {"access_token", QString::fromLatin1(userToken(kWorker))}});
        const auto subscribed = realtime.take(topic, "system");
        QVERIFY(subscribed);
        QCOMPARE(subscribed->payload.value("status").toString(), QStringLiteral("ok"));

        // The test's own transaction holds the job's row.
        QSqlDatabase db = BackendTestClient::database();
        QVERIFY(db.transaction());
        QSqlQuery lock(db);
        QVERIFY(lock.exec(QStringLiteral("select id from public.jobs where id = '%1' for update").arg(jobId)));

        QNetworkAccessManager network;
        QNetworkRequest patch(QUrl(client.baseUrl() + QStringLiteral("/rest/v1/jobs?id=eq.") + jobId));
        patch.setRawHeader("apikey", client.anonKey());
        patch.setRawHeader("Authorization", "Bearer " + company);
        patch.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
        QNetworkReply* stuck = network.sendCustomRequest(patch, "PATCH", R"({"title":"lock test, changed"})");
        QSqlQuery waiting(db);
        QVERIFY(QTest::qWaitFor(
            [&] {
                // The server's statement waits on this connection's lock.
                return waiting.exec(QStringLiteral("select 1 from pg_locks where not granted and pg_backend_pid() = "
                                                   "any (pg_blocking_pids(pid))"))
                    && waiting.next();
            },
            20000));

        QCOMPARE(client.send("GET", QStringLiteral("/auth/v1/health")).status, 200);
        QCOMPARE(client.send("GET", QStringLiteral("/rest/v1/jobs?select=id&limit=1")).status, 200);
        const auto message
            = client.send("POST", QStringLiteral("/rest/v1/messages"),
                          R"({"sender_id":")" + kCompany.toLatin1() + R"(","receiver_id":")" + kWorker.toLatin1()
                              + R"(","content":"while a statement waits"})",
                          {{"Authorization", "Bearer " + company}, {"Content-Type", "application/json"}});
        QCOMPARE(message.status, 201);
        QVERIFY(realtime.take(
            [&](const PhoenixMessage& m) { return m.topic == topic && m.event == QLatin1String("postgres_changes"); }));
        QVERIFY(!stuck->isFinished());

        // The lock is still held: the role's timeout ends the statement.
        QVERIFY(QTest::qWaitFor([&] { return stuck->isFinished(); }, 30000));
        QCOMPARE(stuck->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 500);
        QCOMPARE(QJsonDocument::fromJson(stuck->readAll()).object().value("code").toString(), QStringLiteral("57014"));
        stuck->deleteLater();
        db.rollback();
        client.send("DELETE", QStringLiteral("/rest/v1/jobs?id=eq.") + jobId, {},
                    {{"Authorization", "Bearer " + company}});
    }
};

QTEST_GUILESS_MAIN(TestServerLimits)
#include "tst_server_limits.moc"
