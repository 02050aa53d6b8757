// Run with the test backend up (ctest starts it for tests; by hand:
//   scripts/local-backend start --port 54441 --pg-port 54442 --state-dir build/test-backend
//     --server build/backend/server/talvine-local-backend)
// then build/bench/backend_realtime/bench_backend_realtime. TALVINE_BENCH_STATE_DIR and
// TALVINE_BENCH_PG_PORT point it at another backend.
//
// Measures the time from an INSERT (sent and committed) to its postgres_changes frame reaching
// every subscribed socket: trigger, notification, change read, one row-level check per
// subscriber token, framing and the socket.

#include "realtime/realtime_hub.h"
#include "realtime_test_server.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSqlQuery>
#include <QTimer>
#include <QUrlQuery>
#include <QWebSocket>
#include <benchmark/benchmark.h>

using namespace talvine::backend;

namespace {

// The database, JWT signer, hub and WebSocket server that both benchmarks share through the global
// pointer below. sender and receiver are user ids read once in main().
struct Backend {
    DatabaseSettings settings;
    std::unique_ptr<Database> db;
    // The hub is built with this same signer, so the tokens signed here are ones it accepts.
    Jwt jwt{QByteArray(TALVINE_BENCH_JWT_SECRET)};
    std::unique_ptr<RealtimeHub> hub;
    std::unique_ptr<talvine::testing::RealtimeTestServer> server;
    quint16 port = 0;
    QString sender, receiver;

    // Runs the SQL with the server's rights and gives the first column of the first row, or an
    // empty string when no row comes back. Inserts and deletes use it too and ignore the result.
    QString scalar(const QString& sql, const QVariantList& values = {})
    {
        return db->runAsServer([&](QSqlDatabase& c) {
            QSqlQuery q = Database::exec(c, sql, values);
            return q.next() ? q.value(0).toString() : QString();
        });
    }
};

// Set in main() only after everything is up, and cleared after the benchmarks run.
Backend* backend = nullptr;

// The benchmark's messages and the notifications the backend wrote for them.
void removeBenchRows()
{
    backend->scalar(QStringLiteral(
        "delete from public.notifications where type = 'message_received' and content = 'realtime bench'"));
    backend->scalar(QStringLiteral("delete from public.messages where content = 'realtime bench'"));
}

// Runs the event loop until done() holds or the timeout passes. The final done() call counts a
// condition that turns true right at the end.
bool waitUntil(const std::function<bool()>& done, int timeoutMs)
{
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    timeout.start(timeoutMs);
    // WaitForMoreEvents blocks until an event arrives. The timer's expiry is itself an event, so
    // the loop wakes up to see the timeout.
    while (!done() && timeout.isActive())
        loop.processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

void BM_InsertToDelivery(benchmark::State& state)
{
    // 1, 10 or 50, from the Arg calls at registration.
    const int subscribers = int(state.range(0));
    std::vector<std::unique_ptr<QWebSocket>> sockets;
    int received = 0;
    int joined = 0;
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    for (int i = 0; i < subscribers; ++i) {
        auto socket = std::make_unique<QWebSocket>();
        // Frames are counted by text. A change arrives in either the data or the ids form, and a
        // join is confirmed by the "Subscribed to PostgreSQL" reply. The counters are captured by
        // reference and live until the sockets are destroyed at the end of the function.
        QObject::connect(socket.get(), &QWebSocket::textMessageReceived, [&](const QString& text) {
            if (text.contains(QLatin1String("\"postgres_changes\",{\"data\""))
                || text.contains(QLatin1String("\"postgres_changes\",{\"ids\"")))
                ++received;
            else if (text.contains(QLatin1String("Subscribed to PostgreSQL")))
                ++joined;
        });
        QUrl url(QStringLiteral("ws://127.0.0.1:%1/realtime/v1/websocket").arg(backend->port));
        url.setQuery(QStringLiteral("apikey=%1&vsn=2.0.0").arg(QLatin1String(TALVINE_BENCH_ANON_KEY)));
        QWebSocket* raw = socket.get();
        // Each subscriber holds a token of its own: the hub checks the row once per token.
        const QString token = QString::fromLatin1(backend->jwt.sign(QJsonObject{{"sub", backend->receiver},
                                                                                {"role", "authenticated"},
                                                                                {"session_id", QString::number(i)},
                                                                                {"exp", now + 3600}}));
        // Joins once connected, with an array frame of join ref, ref, topic, event and payload.
        // The filter on receiver_id makes every benchmark insert match every subscriber.
        QObject::connect(raw, &QWebSocket::connected, [raw, token, i] {
            const QJsonObject change{{"event", "*"},
                                     {"schema", "public"},
                                     {"table", "messages"},
                                     {"filter", "receiver_id=eq." + backend->receiver}};
            const QJsonObject config{{"postgres_changes", QJsonArray{change}}};
            const QJsonObject payload{{"config", config}, {"access_token", token}};
            raw->sendTextMessage(QString::fromUtf8(
                QJsonDocument(QJsonArray{"1", "1", QStringLiteral("realtime:bench_%1").arg(i), "phx_join", payload})
                    .toJson(QJsonDocument::Compact)));
        });
        raw->open(url);
        sockets.push_back(std::move(socket));
    }
    // All subscribers must be joined before timing starts.
    if (!waitUntil([&] { return joined == subscribers; }, 30000)) {
        state.SkipWithError("subscribers did not join");
        return;
    }

    for (auto _ : state) {
        // Each iteration waits for one more frame per subscriber. With 10 subscribers and 20
        // frames before, it waits until received reaches 30.
        const int before = received;
        backend->scalar(QStringLiteral("insert into public.messages (sender_id, receiver_id, content) "
                                       "values (cast(? as uuid), cast(? as uuid), 'realtime bench') returning id"),
                        {backend->sender, backend->receiver});
        // The time covers the insert and the delivery. The work happens in the database and the
        // event loop, which is why real time is measured.
        if (!waitUntil([&] { return received >= before + subscribers; }, 10000)) {
            state.SkipWithError("a change was not delivered");
            break;
        }
    }
    state.counters["subscribers"] = subscribers;
    // Rows are removed once, after all iterations.
    removeBenchRows();
}
BENCHMARK(BM_InsertToDelivery)->Arg(1)->Arg(10)->Arg(50)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The same INSERT with nobody subscribed: what the capture costs the writer.
void BM_InsertWithoutSubscribers(benchmark::State& state)
{
    // No sockets are open, so this times the insert alone, including whatever capture its triggers
    // do.
    for (auto _ : state)
        backend->scalar(QStringLiteral("insert into public.messages (sender_id, receiver_id, content) "
                                       "values (cast(? as uuid), cast(? as uuid), 'realtime bench') returning id"),
                        {backend->sender, backend->receiver});
    removeBenchRows();
}
BENCHMARK(BM_InsertWithoutSubscribers)->Unit(benchmark::kMicrosecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    Backend b;
    // The environment variable overrides the default built into the benchmark.
    const QString stateDir = qEnvironmentVariable("TALVINE_BENCH_STATE_DIR", QStringLiteral(TALVINE_BENCH_STATE_DIR));
    // The password file is also the sign that a backend was started in this state directory.
    QFile password(stateDir + QStringLiteral("/pg-password"));
    if (!password.open(QIODevice::ReadOnly)) {
        std::fprintf(stderr, "no backend state in %s: start the local backend first\n", qPrintable(stateDir));
        return 1;
    }
    // An unset or zero value falls back to the built-in port.
    b.settings.port = qEnvironmentVariableIntValue("TALVINE_BENCH_PG_PORT");
    if (b.settings.port == 0)
        b.settings.port = TALVINE_BENCH_PG_PORT;
    b.settings.password = QString::fromUtf8(password.readAll().trimmed());
    b.db = std::make_unique<Database>(b.settings);
    try {
        // The lowest-id company user sends, and the lowest-id worker user receives.
        b.sender
            = b.scalar(QStringLiteral("select id::text from public.users where role = 'company' order by id limit 1"));
        b.receiver
            = b.scalar(QStringLiteral("select id::text from public.users where role = 'worker' order by id limit 1"));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "cannot read the backend's users: %s\n", error.what());
        return 1;
    }
    b.hub = std::make_unique<RealtimeHub>(*b.db, b.settings, b.jwt);
    b.hub->start();
    b.server = std::make_unique<talvine::testing::RealtimeTestServer>(*b.hub);
    // Port 0 lets the system choose a free port, which the sockets then connect to.
    b.port = b.server->listen(QHostAddress::LocalHost, 0);
    backend = &b;

    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    backend = nullptr;
    return 0;
}
