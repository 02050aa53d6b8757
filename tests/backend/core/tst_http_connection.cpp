// The server's HTTP layer on a socket of its own: limits refused before the bytes behind them are
// read, bodies taken within their route's cap (in memory or spooled), keep-alive, silences closed,
// and services on a pool answering apart from the server's thread.

#include "core/backend_server.h"

#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QSemaphore>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace talvine::backend;

namespace {

// Answers "<method> <path> <body>", or for a spooled body "file <its bytes>"; the query item h
// becomes the header x-echo.
class EchoService : public ApiService {
public:
    // The method, the path below the mount and the body are joined by single spaces, so an empty
    // path shows as two spaces, as in "POST  hello". A spooled body is read back from its file
    // instead of request.body.
    ApiResponse handle(const ApiRequest& request) override
    {
        QByteArray body = request.method + ' ' + request.path.toUtf8() + ' ';
        if (!request.bodyFile.isEmpty()) {
            QFile file(request.bodyFile);
            body += "file " + (file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(unreadable)"));
        } else {
            body += request.body;
        }
        auto response = ApiResponse::bytes(200, body, "text/plain");
        // The h query item is copied into x-echo, which unsafeAnswerHeadersAreDropped uses to try
        // a value containing CR and LF.
        if (const auto h = request.queryValue(QStringLiteral("h")))
            response.setHeader("x-echo", h->toUtf8());
        return response;
    }
};

// Holds each request until the test releases it.
class GateService : public ApiService {
public:
    // entered gets one permit per request that reaches the service, and each request then waits on
    // release. The test thereby sees when a request is in flight and decides when it finishes, and
    // cleanup frees eight permits so no worker stays blocked.
    QSemaphore entered;
    QSemaphore release;
    ApiResponse handle(const ApiRequest&) override
    {
        entered.release();
        release.acquire();
        return ApiResponse::bytes(200, "slow", "text/plain");
    }
};

struct Answer {
    int status = 0;
    QHash<QByteArray, QByteArray> headers;
    QByteArray body;
};

// A raw client that waits on the event loop (the server runs on this thread too).
class RawClient {
public:
    explicit RawClient(quint16 port)
    {
        m_socket.connectToHost(QHostAddress::LocalHost, port);
        // Everything that arrives is appended to m_received, which parse consumes one answer at a
        // time; on disconnect any bytes still buffered are taken in before m_closed is set.
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { m_received += m_socket.readAll(); });
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] {
            if (m_socket.isOpen())
                m_received += m_socket.readAll();
            m_closed = true;
        });
    }
    bool connected()
    {
        return QTest::qWaitFor([&] { return m_socket.state() == QAbstractSocket::ConnectedState; }, 10000);
    }
    void send(const QByteArray& bytes)
    {
        m_socket.write(bytes);
        m_socket.flush();
    }
    // The next whole answer (status line, headers, Content-Length body), waiting for it.
    std::optional<Answer> answer(bool bodyExpected = true)
    {
        std::optional<Answer> found;
        // Polls until a whole answer parses or the server closes. After a close it parses once
        // more so an answer that came with the close is still returned, and only a timeout gives
        // nullopt.
        if (!QTest::qWaitFor([&] { return (found = parse(bodyExpected)).has_value() || m_closed; }, 15000))
            return std::nullopt;
        return found ? found : parse(bodyExpected);
    }
    // Whether the server closes the connection, waiting for it.
    bool closedByServer()
    {
        return QTest::qWaitFor([&] { return m_closed; }, 15000);
    }
    bool closedNow() const { return m_closed; }
    void close() { m_socket.abort(); }
    const QByteArray& pending() const { return m_received; }

private:
    std::optional<Answer> parse(bool bodyExpected)
    {
        // Nothing is parsed until the blank line that ends the head is in the buffer.
        const qsizetype end = m_received.indexOf("\r\n\r\n");
        if (end < 0)
            return std::nullopt;
        Answer a;
        const QList<QByteArray> lines = m_received.left(end).split('\n');
        // The status code is the three characters after "HTTP/1.1 ", at offset 9 of the status
        // line.
        a.status = lines.first().mid(9, 3).toInt();
        for (qsizetype i = 1; i < lines.size(); ++i) {
            const qsizetype colon = lines[i].indexOf(':');
            // Names are lowercased and both sides trimmed, which also drops the carriage return
            // left by splitting on newline alone; a repeated header keeps only its last value.
            a.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
        }
        // With bodyExpected false, as for a HEAD answer or an interim 100, Content-Length is
        // ignored and no body is waited for.
        const qsizetype length = bodyExpected ? a.headers.value("content-length").toLongLong() : 0;
        if (a.status != 100 && m_received.size() < end + 4 + length)
            return std::nullopt;
        a.body = a.status == 100 ? QByteArray() : m_received.mid(end + 4, length);
        // Only the consumed answer is removed, so pipelined answers behind it stay buffered for
        // the next call; a 100 answer never takes a body.
        m_received.remove(0, end + 4 + (a.status == 100 ? 0 : length));
        return a;
    }

    QTcpSocket m_socket;
    QByteArray m_received;
    bool m_closed = false;
};

QByteArray post(const QByteArray& path, const QByteArray& body, const QByteArray& extraHeaders = {})
{
    // Builds a whole HTTP/1.1 POST whose Content-Length matches the body; each extra header must
    // end in CRLF because the blank line follows directly.
    return "POST " + path + " HTTP/1.1\r\nHost: h\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\n"
        + extraHeaders + "\r\n" + body;
}

}  // namespace

class TestHttpConnection : public QObject {
    Q_OBJECT

private:
    // Body cap for every mount made in start; rows send bodies of exactly this size and one byte
    // over.
    static constexpr qint64 kCap = 1024;
    std::unique_ptr<BackendServer> m_server;
    std::shared_ptr<GateService> m_gate;
    QTemporaryDir m_spool;
    quint16 m_port = 0;

    // Builds a fresh server so a test can pass its own limits, with three mounts. /echo has no
    // pool of its own, the 1024-byte cap and a custom 413. /spool shares those options but writes
    // bodies into the temporary directory and runs on a one-thread pool. /slow puts the gate
    // service on a two-thread pool. listen returning 0 means no port was bound.
    void start(HttpLimits limits = {})
    {
        m_server = std::make_unique<BackendServer>(limits);
        MountOptions small;
        small.body.maxBytes = kCap;
        small.tooLarge = [] { return ApiResponse::bytes(413, "too big for echo", "text/plain"); };
        m_server->addService("/echo", std::make_shared<EchoService>(), small);
        MountOptions spooled = small;
        spooled.body.spoolDirectory = m_spool.path();
        spooled.pool = std::make_shared<WorkerPool>(QStringLiteral("spool"), 1);
        m_server->addService("/spool", std::make_shared<EchoService>(), spooled);
        m_gate = std::make_shared<GateService>();
        MountOptions slow;
        slow.pool = std::make_shared<WorkerPool>(QStringLiteral("slow"), 2);
        m_server->addService("/slow", m_gate, slow);
        m_port = m_server->listen(QHostAddress::LocalHost);
        QVERIFY(m_port != 0);
    }

private slots:
    // init runs before each test function, so each starts with default limits unless it calls
    // start again, as silentConnectionsAreClosed does.
    void init() { start(); }
    void cleanup()
    {
        // Frees any gate request still blocked in a worker before the server and its pools are
        // destroyed.
        if (m_gate)
            m_gate->release.release(8);
        m_server.reset();
    }

    // Each is answered from the head alone, and the connection closed: the body behind it is
    // never sent, so an answer at all shows it was not waited for.
    void refusedFromTheHead_data()
    {
        QTest::addColumn<QByteArray>("head");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");  // empty: any
        QTest::newRow("announced body over the route's cap")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 1025\r\n\r\n") << 413
            << QByteArray("too big for echo");
        // 262144000 bytes is 250 MiB. The spool route refuses it from the head with its tooLarge
        // response, and the empty spool directory checked afterwards shows no file was begun.
        QTest::newRow("an upload of 250 MB")
            << QByteArray("POST /spool HTTP/1.1\r\nHost: h\r\nContent-Length: 262144000\r\n\r\n") << 413
            << QByteArray("too big for echo");
        // A 40 KiB header value goes past the head limit of the default HttpLimits and gets 431.
        QTest::newRow("header block over the cap")
            << "GET /echo HTTP/1.1\r\nHost: h\r\nX-Big: " + QByteArray(40 * 1024, 'a') + "\r\n\r\n"
            << 431 << QByteArray();
        // The request line never ends in CRLF, so the 414 comes while the line is still arriving.
        QTest::newRow("request line over the cap") << "GET /echo?" + QByteArray(40 * 1024, 'a') << 414 << QByteArray();
        // Content-Length alongside chunked, two differing lengths, a negative length, a folded
        // line and a space before the colon each get 400.
        QTest::newRow("length and chunked together")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nTransfer-Encoding: chunked\r\n\r\n")
            << 400 << QByteArray();
        QTest::newRow("two different lengths")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nContent-Length: 4\r\n\r\n") << 400
            << QByteArray();
        QTest::newRow("a length that is no number")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: -3\r\n\r\n") << 400 << QByteArray();
        QTest::newRow("folded header") << QByteArray("GET /echo HTTP/1.1\r\nHost: h\r\nX-A: 1\r\n  2\r\n\r\n") << 400
                                       << QByteArray();
        QTest::newRow("space before the colon")
            << QByteArray("GET /echo HTTP/1.1\r\nHost : h\r\n\r\n") << 400 << QByteArray();
        // gzip as the only transfer coding is answered 501 rather than 400.
        QTest::newRow("unknown transfer coding")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: gzip\r\n\r\n") << 501 << QByteArray();
        QTest::newRow("not HTTP/1") << QByteArray("GET /echo HTTP/2.0\r\nHost: h\r\n\r\n") << 400 << QByteArray();
        QTest::newRow("an expectation other than continue")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 3\r\nExpect: magic\r\n\r\n") << 417
            << QByteArray();
    }
    void refusedFromTheHead()
    {
        QFETCH(QByteArray, head);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        RawClient client(m_port);
        QVERIFY(client.connected());
        client.send(head);
        const auto answer = client.answer();
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        if (!body.isEmpty())
            QCOMPARE(answer->body, body);
        // Each refusal here also ends the connection and says so with Connection: close.
        QCOMPARE(answer->headers.value("connection"), QByteArray("close"));
        QVERIFY(client.closedByServer());
        QVERIFY(QDir(m_spool.path()).isEmpty());
    }

    void bodiesWithinTheirCap_data()
    {
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::newRow("fixed length") << post("/echo/a", "hello") << 200 << QByteArray("POST a hello");
        QTest::newRow("exactly the cap") << post("/echo", QByteArray(kCap, 'x')) << 200
                                         << "POST  " + QByteArray(kCap, 'x');
        // The ";name=x" extension is skipped, the middle chunk is one space, and the trailer after
        // the last chunk is dropped, so the decoded body is "hello world".
        QTest::newRow("chunked, with an extension and a trailer")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n"
                          "5;name=x\r\nhello\r\n1\r\n \r\n5\r\nworld\r\n0\r\nX-Trailer: 1\r\n\r\n")
            << 200 << QByteArray("POST  hello world");
        // Two chunks of 0x200 bytes reach exactly the 1024-byte cap and the one-byte chunk after
        // them exceeds it, so the decoded total of a chunked body is held to the same cap as an
        // announced length.
        QTest::newRow("chunked past the cap")
            << "POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n200\r\n" + QByteArray(0x200, 'a')
                + "\r\n200\r\n" + QByteArray(0x200, 'b') + "\r\n1\r\nc\r\n0\r\n\r\n"
            << 413 << QByteArray("too big for echo");
        QTest::newRow("chunk size that is no number")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\nzz\r\nab\r\n0\r\n\r\n")
            << 400 << QByteArray();
        // The spool route writes the body to a file and hands the service only its path in
        // bodyFile, which EchoService reads back after "file ".
        QTest::newRow("spooled to a file")
            << post("/spool", "stored bytes") << 200 << QByteArray("POST  file stored bytes");
        QTest::newRow("spooled, chunked") << QByteArray(
            "POST /spool HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n3\r\ndef\r\n0\r\n\r\n")
                                          << 200 << QByteArray("POST  file abcdef");
    }
    void bodiesWithinTheirCap()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        RawClient client(m_port);
        QVERIFY(client.connected());
        client.send(request);
        const auto answer = client.answer();
        QVERIFY(answer);
        QCOMPARE(answer->status, status);
        if (!body.isEmpty())
            QCOMPARE(answer->body, body);
        // A spooled body's file is gone once the answer is out.
        QVERIFY(QTest::qWaitFor([&] { return QDir(m_spool.path()).isEmpty(); }, 5000));
    }

    void expectContinue()
    {
        RawClient client(m_port);
        QVERIFY(client.connected());
        // Only the head is sent, so the 100 has to come before any body; answer(false) stops at
        // that interim answer.
        client.send("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 5\r\nExpect: 100-continue\r\n\r\n");
        const auto go = client.answer(false);
        QVERIFY(go);
        QCOMPARE(go->status, 100);
        client.send("hello");
        const auto answer = client.answer();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("POST  hello"));

        // Too large: refused instead of invited.
        RawClient big(m_port);
        QVERIFY(big.connected());
        // 5000 bytes exceeds the cap, so the final 413 comes instead of 100 and the body is never
        // sent.
        big.send("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 5000\r\nExpect: 100-continue\r\n\r\n");
        const auto refused = big.answer();
        QVERIFY(refused);
        QCOMPARE(refused->status, 413);
    }

    void keepAliveAndPipelining()
    {
        RawClient client(m_port);
        QVERIFY(client.connected());
        // Three requests in one write: a HEAD (no body comes back), a POST, a GET that closes.
        client.send("HEAD /echo/h HTTP/1.1\r\nHost: h\r\n\r\n" + post("/echo/p", "body")
                    + "GET /echo/last HTTP/1.1\r\nHost: h\r\nConnection: close\r\n\r\n");
        const auto head = client.answer(false);
        QVERIFY(head);
        QCOMPARE(head->status, 200);
        // 7 is the length of "HEAD h ", the body the service built, though HEAD sends none;
        // answer(false) keeps the POST answer behind it from being read as its body.
        QCOMPARE(head->headers.value("content-length"), QByteArray("7"));  // "HEAD h "
        const auto posted = client.answer();
        QVERIFY(posted);
        QCOMPARE(posted->body, QByteArray("POST p body"));
        // The connection stays open after the second answer because only the third request asks to
        // close.
        QVERIFY(!client.closedNow());
        const auto last = client.answer();
        QVERIFY(last);
        QCOMPARE(last->body, QByteArray("GET last "));
        QCOMPARE(last->headers.value("connection"), QByteArray("close"));
        QVERIFY(client.closedByServer());
    }

    void unsafeAnswerHeadersAreDropped()
    {
        RawClient client(m_port);
        QVERIFY(client.connected());
        // The first h decodes to a value with CR LF inside. The server drops that header whole,
        // neither splitting out an Injected header nor sending x-echo, while the second request on
        // the same connection still gets x-echo.
        client.send(
            "GET /echo?h=a%0D%0AInjected:%201 HTTP/1.1\r\nHost: h\r\n\r\nGET /echo?h=fine HTTP/1.1\r\nHost: h\r\n\r\n");
        const auto first = client.answer();
        QVERIFY(first);
        QVERIFY(!first->headers.contains("injected"));
        QVERIFY(!first->headers.contains("x-echo"));
        const auto second = client.answer();
        QVERIFY(second);
        QCOMPARE(second->headers.value("x-echo"), QByteArray("fine"));
    }

    void silentConnectionsAreClosed_data()
    {
        QTest::addColumn<QByteArray>("sent");
        QTest::addColumn<bool>("trickle");  // sent again and again until the server closes
        QTest::addColumn<int>("idleTimeoutMs");
        QTest::addColumn<int>("status");  // 0: closed without an answer
        // The header timeout is 300 ms; an idle timeout of a minute never comes in the test.
        QTest::newRow("nothing sent") << QByteArray() << false << 60'000 << 0;
        // Trickled blank lines end in a silent close while trickled bytes of a request line get
        // 408, so lone CRLFs are not treated as a started head.
        QTest::newRow("blank lines now and then") << QByteArray("\r\n") << true << 60'000 << 0;
        QTest::newRow("a byte of a head now and then") << QByteArray("G") << true << 60'000 << 408;
        QTest::newRow("half a head") << QByteArray("GET /echo HTTP/1.1\r\nHost:") << false << 300 << 408;
        QTest::newRow("half a body") << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nContent-Length: 10\r\n\r\nabc")
                                     << false << 300 << 408;
        QTest::newRow("half a chunked body")
            << QByteArray("POST /echo HTTP/1.1\r\nHost: h\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nab") << false << 300
            << 408;
        // After a complete answer, 300 ms of silence closes the connection; the 200 read
        // afterwards is the first request's own answer.
        QTest::newRow("idle after an answer")
            << QByteArray("GET /echo HTTP/1.1\r\nHost: h\r\n\r\n") << false << 300 << 200;
    }
    void silentConnectionsAreClosed()
    {
        QFETCH(QByteArray, sent);
        QFETCH(bool, trickle);
        QFETCH(int, idleTimeoutMs);
        QFETCH(int, status);
        HttpLimits limits;
        limits.headerTimeoutMs = 300;
        limits.idleTimeoutMs = idleTimeoutMs;
        start(limits);
        RawClient client(m_port);
        QVERIFY(client.connected());
        if (!sent.isEmpty())
            client.send(sent);
        // A client that keeps sending a little never gets more than the header timeout.
        for (int i = 0; trickle && i < 200 && !client.closedNow(); ++i) {
            QTest::qWait(50);
            if (!client.closedNow())
                client.send(sent);
        }
        QVERIFY2(!trickle || client.closedNow(), "still open while the client kept sending");
        QVERIFY(client.closedByServer());
        if (status == 0) {
            // Rows with status 0 expect the server to close without writing a byte.
            QVERIFY(client.pending().isEmpty());
        } else {
            const auto answer = client.answer();
            QVERIFY(answer);
            QCOMPARE(answer->status, status);
        }
    }

    void slowServiceLeavesTheServerAnswering()
    {
        RawClient slow(m_port);
        QVERIFY(slow.connected());
        slow.send("GET /slow HTTP/1.1\r\nHost: h\r\n\r\n");
        // tryAcquire succeeds once the gate service has been entered, so the slow request is known
        // to be held on the pool before anything else is sent.
        QVERIFY(QTest::qWaitFor([&] { return m_gate->entered.tryAcquire(); }, 10000));

        // While it runs, the server's thread answers others.
        RawClient quick(m_port);
        QVERIFY(quick.connected());
        quick.send(post("/echo", "meanwhile"));
        const auto answer = quick.answer();
        QVERIFY(answer);
        QCOMPARE(answer->body, QByteArray("POST  meanwhile"));
        // The slow client has still received nothing while the quick answer came through.
        QVERIFY(slow.pending().isEmpty());

        m_gate->release.release();
        const auto late = slow.answer();
        QVERIFY(late);
        QCOMPARE(late->body, QByteArray("slow"));

        // An answer whose client has gone is dropped.
        RawClient gone(m_port);
        QVERIFY(gone.connected());
        gone.send("GET /slow HTTP/1.1\r\nHost: h\r\n\r\n");
        QVERIFY(QTest::qWaitFor([&] { return m_gate->entered.tryAcquire(); }, 10000));
        // The client aborts while its request is held, and releasing the gate makes the worker
        // finish an answer with no connection left; the new request after that shows the server
        // still answers.
        gone.close();
        m_gate->release.release();
        RawClient after(m_port);
        QVERIFY(after.connected());
        after.send(post("/echo", "still here"));
        const auto still = after.answer();
        QVERIFY(still);
        QCOMPARE(still->status, 200);
    }
};

QTEST_GUILESS_MAIN(TestHttpConnection)
#include "tst_http_connection.moc"
