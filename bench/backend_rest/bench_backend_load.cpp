// A bounded load on a running local backend: N keep-alive connections (default 50), each sending
// the worker's job-list read (the read of bench_backend_rest) as soon as its last answer came,
// signed in as a demo worker, for a fixed time (default 10 s) and at most a fixed number of
// requests. Prints the reads per second held and the latency percentiles. Loopback only.
//
//   bench_backend_load [--url http://127.0.0.1:P] [--connections 50] [--seconds 10]
//                      [--max-requests 1000000] [--email <demo worker>]
// Without --url the port is read from the test backend's state directory (TALVINE_BENCH_STATE_DIR
// or the build's test-backend).

#include "job_list_query.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QHostAddress>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>
#include <QUrlQuery>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

struct Totals {
    qint64 sent = 0;
    qint64 ok = 0;
    qint64 failed = 0;
    std::vector<qint64> latenciesUs;
};

// One keep-alive connection sending the same request again as soon as its answer is in.
class LoadConnection {
public:
    // Holds totals and running by reference, so both must outlive the connection; main keeps them
    // until pool.clear(). The connect is asynchronous, and the first request goes out from the
    // connected handler, not from here.
    LoadConnection(const QUrl& base, QByteArray request, Totals& totals, const bool& running, qint64 maxRequests)
        : m_request(std::move(request)), m_totals(totals), m_running(running), m_maxRequests(maxRequests)
    {
        QObject::connect(&m_socket, &QTcpSocket::connected, [this] { next(); });
        QObject::connect(&m_socket, &QTcpSocket::readyRead, [this] { onReadyRead(); });
        // A drop while an answer is still awaited counts as one failure. Clearing m_waiting keeps
        // a later disconnect from counting it again. There is no reconnect, and next() then finds
        // the socket not connected, so this connection stays idle for the rest of the run.
        QObject::connect(&m_socket, &QTcpSocket::disconnected, [this] {
            if (m_waiting)
                ++m_totals.failed;
            m_waiting = false;
        });
        m_socket.connectToHost(base.host(), quint16(base.port()));
    }
    // A request still out when the load ends is not a failure.
    ~LoadConnection() { QObject::disconnect(&m_socket, nullptr, nullptr, nullptr); }

private:
    // Sends nothing once main has cleared running or the shared sent count has reached the cap.
    // Since sent is summed over all connections, max-requests caps the whole run: 50 connections
    // with a cap of 1000 stop after 1000 writes in all. The clock restarts per request, so latency
    // runs from this write to the end of the answer.
    void next()
    {
        if (!m_running || m_totals.sent >= m_maxRequests || m_socket.state() != QAbstractSocket::ConnectedState)
            return;
        ++m_totals.sent;
        m_waiting = true;
        m_clock.start();
        m_socket.write(m_request);
    }

    // Answers are framed by hand: the head ends at the first blank line, and the body length comes
    // only from Content-Length. A head without that header is taken as having no body.
    void onReadyRead()
    {
        m_buffer += m_socket.readAll();
        // Loops because bytes are kept across reads; it returns as soon as the head or the body is
        // still incomplete.
        while (true) {
            const qsizetype end = m_buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QByteArray head = m_buffer.left(end).toLower();
            const qsizetype at = head.indexOf("content-length:");
            // The 15 skips the text "content-length:". If that header is the last line of the
            // head, no '\r' follows it in head, the computed length is negative, and mid takes the
            // rest of the head. For "content-length: 1234" this yields 1234.
            const qint64 length
                = at < 0 ? 0 : head.mid(at + 15, head.indexOf('\r', at) - at - 15).trimmed().toLongLong();
            // end + 4 is where the body starts, so the answer is complete only when the whole body
            // has arrived.
            if (m_buffer.size() < end + 4 + length)
                return;
            // Checked on the unlowered buffer and on the exact status line, so only an HTTP/1.1
            // 200 counts as ok.
            const bool ok = m_buffer.startsWith("HTTP/1.1 200");
            m_buffer.remove(0, end + 4 + length);
            m_waiting = false;
            if (ok) {
                ++m_totals.ok;
                m_totals.latenciesUs.push_back(m_clock.nsecsElapsed() / 1000);
            } else {
                ++m_totals.failed;
            }
            // The next request is written from inside the read handler, so each connection always
            // has at most one request in flight.
            next();
        }
    }

    QTcpSocket m_socket;
    QByteArray m_request;
    QByteArray m_buffer;
    Totals& m_totals;
    // Main's stop flag, read on every send.
    const bool& m_running;
    qint64 m_maxRequests;
    QElapsedTimer m_clock;
    // True from a write until its full answer is parsed or the socket drops.
    bool m_waiting = false;
};

// Returns an empty array for a missing or unreadable file, which leaves main with no port line and
// an invalid address.
QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

qint64 percentile(std::vector<qint64>& sorted, double p)
{
    if (sorted.empty())
        return 0;
    const auto index = std::min(sorted.size() - 1, size_t(p * double(sorted.size() - 1) + 0.5));
    return sorted[index];
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption urlOption("url", "Backend address (loopback).", "url");
    const QCommandLineOption connectionsOption("connections", "Keep-alive connections.", "n", "50");
    const QCommandLineOption secondsOption("seconds", "How long to load.", "s", "10");
    const QCommandLineOption maxOption("max-requests", "At most this many requests.", "n", "1000000");
    const QCommandLineOption emailOption("email", "Demo worker to sign in as.", "email",
                                         "arta.krasniqi@demo.talvine.local");
    parser.addOptions({urlOption, connectionsOption, secondsOption, maxOption, emailOption});
    parser.process(app);

    QUrl base;
    if (parser.isSet(urlOption)) {
        base = QUrl(parser.value(urlOption));
    } else {
        const QString dir = qEnvironmentVariableIsSet("TALVINE_BENCH_STATE_DIR")
            ? qEnvironmentVariable("TALVINE_BENCH_STATE_DIR")
            : QStringLiteral(TALVINE_BENCH_STATE_DIR);
        // Every "port=" line overwrites base, so the last one wins.
        for (const QByteArray& line : readFile(dir + QStringLiteral("/settings")).split('\n'))
            if (line.startsWith("port="))
                base = QUrl(QStringLiteral("http://127.0.0.1:") + QString::fromLatin1(line.mid(5)));
    }
    // The host must parse as a loopback IP, so a host name such as localhost is rejected. A URL
    // without a port reports -1 and is also rejected.
    if (!base.isValid() || !QHostAddress(base.host()).isLoopback() || base.port() <= 0) {
        std::fprintf(stderr, "bench_backend_load: a loopback http://127.0.0.1:<port> address is needed\n");
        return 2;
    }
    // A value that is not a number parses as 0 and is clamped up to 1.
    const int connections = std::clamp(parser.value(connectionsOption).toInt(), 1, 500);
    const int seconds = std::clamp(parser.value(secondsOption).toInt(), 1, 120);
    const qint64 maxRequests = std::clamp<qint64>(parser.value(maxOption).toLongLong(), 1, 10'000'000);
    const QByteArray anonKey = TALVINE_BENCH_ANON_KEY;

    // Sign in as the demo worker.
    QNetworkAccessManager network;
    // Signs in with the password grant and blocks on a local event loop, so the load starts only
    // once a token is in hand. The token is also empty when the server is unreachable or does not
    // answer with JSON.
    QNetworkRequest signIn(QUrl(base.toString() + QStringLiteral("/auth/v1/token?grant_type=password")));
    signIn.setRawHeader("apikey", anonKey);
    signIn.setHeader(QNetworkRequest::ContentTypeHeader, "application/json");
    const QByteArray password = qEnvironmentVariableIsSet("TALVINE_DEMO_PASSWORD") ? qgetenv("TALVINE_DEMO_PASSWORD")
                                                                                   : QByteArray("talvine-demo");
    QNetworkReply* reply = network.post(
        signIn,
        QJsonDocument(QJsonObject{{"email", parser.value(emailOption)}, {"password", QString::fromUtf8(password)}})
            .toJson());
    QEventLoop wait;
    QObject::connect(reply, &QNetworkReply::finished, &wait, &QEventLoop::quit);
    wait.exec();
    const QByteArray token
        = QJsonDocument::fromJson(reply->readAll()).object().value("access_token").toString().toLatin1();
    reply->deleteLater();
    if (token.isEmpty()) {
        std::fprintf(stderr, "bench_backend_load: the demo worker could not sign in\n");
        return 1;
    }

    // The raw request is built once, and every connection sends the same bytes. HTTP/1.1 without a
    // Connection header keeps the connection alive.
    QUrlQuery query;
    for (const auto& [k, v] : kJobListQuery)
        query.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    const QByteArray request = "GET /rest/v1/jobs?" + query.toString(QUrl::FullyEncoded).toLatin1()
        + " HTTP/1.1\r\nHost: " + base.host().toLatin1() + "\r\napikey: " + anonKey + "\r\nAuthorization: Bearer "
        + token + "\r\nAccept-Profile: public\r\n\r\n";

    Totals totals;
    // Reserves up front so that pushes during the run rarely reallocate; the reservation is capped
    // at two million entries.
    totals.latenciesUs.reserve(size_t(std::min<qint64>(maxRequests, 2'000'000)));
    bool running = true;
    QElapsedTimer clock;
    clock.start();
    std::vector<std::unique_ptr<LoadConnection>> pool;
    for (int i = 0; i < connections; ++i)
        pool.push_back(std::make_unique<LoadConnection>(base, request, totals, running, maxRequests));
    // When the time is up, sending stops and the loop exits. Requests still in flight are counted
    // neither as ok nor as failed.
    QTimer::singleShot(seconds * 1000, [&] {
        running = false;
        app.quit();
    });
    app.exec();
    // Measured after the loop, so connection setup is part of the time the rate is divided by.
    const double elapsed = double(clock.nsecsElapsed()) / 1e9;
    // The connections are destroyed while totals and running still exist. Their destructor
    // detaches the socket signals, so sockets closing here add no failures.
    pool.clear();

    std::sort(totals.latenciesUs.begin(), totals.latenciesUs.end());
    std::printf("connections %d, %.1f s: %lld reads answered 200, %lld failed\n", connections, elapsed,
                static_cast<long long>(totals.ok), static_cast<long long>(totals.failed));
    std::printf("reads/s %.0f  latency ms p50 %.2f  p90 %.2f  p99 %.2f  max %.2f\n", double(totals.ok) / elapsed,
                double(percentile(totals.latenciesUs, 0.50)) / 1000.0,
                double(percentile(totals.latenciesUs, 0.90)) / 1000.0,
                double(percentile(totals.latenciesUs, 0.99)) / 1000.0,
                totals.latenciesUs.empty() ? 0.0 : double(totals.latenciesUs.back()) / 1000.0);
    // A single failed or dropped answer makes the exit status 1.
    return totals.failed == 0 ? 0 : 1;
}
