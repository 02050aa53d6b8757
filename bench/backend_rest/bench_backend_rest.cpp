// Run with a local backend's database up (ctest starts one for tests; by hand:
//   scripts/local-backend start --port 54433 --pg-port 54434 --state-dir build/test-backend
//     --server build/backend/server/talvine-local-backend)
// then build/bench/backend_rest/bench_backend_rest. TALVINE_BENCH_STATE_DIR points it at the
// state directory of another backend (its settings, PostgreSQL password and signing secret).
//
// The read: the 20 newest open jobs with the company's public profile (to-one) and the jobs'
// applications visible to the reader (to-many), as a signed-in worker.
//   http:      a request through an in-process server mounted as the real one (on a pool of
//              its own threads): HTTP, key and token checks, parsing, statement building, the
//              statement, the reply.
//   statement: the same statement on the same connection with the same rights.
//   build:     parsing the query and building the statement alone.

#include "job_list_query.h"

#include "core/backend_server.h"
#include "core/database.h"
#include "core/jwt.h"
#include "core/request_auth.h"
#include "core/server_config.h"
#include "core/service_context.h"
#include "core/worker_pool.h"
#include "rest/query_grammar.h"
#include "rest/rest_service.h"
#include "rest/schema_catalogue.h"
#include "rest/sql_builder.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QEventLoop>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSqlQuery>
#include <QUrlQuery>
#include <benchmark/benchmark.h>

#include <cstdio>

using namespace talvine::backend;

namespace {

// The subject of the signed token, used both by the HTTP read and by the direct statement runs.
const QString kWorker = QStringLiteral("a0000000-0000-4000-8000-000000000001");

QByteArray readFile(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed() : QByteArray();
}

// Created once by setUp and never deleted. context holds references to database, jwt, auth and
// server, and it is declared after them.
struct Bench {
    ServerConfig config;
    std::unique_ptr<Database> database;
    std::unique_ptr<Jwt> jwt;
    std::unique_ptr<RequestAuth> auth;
    std::unique_ptr<BackendServer> server;
    std::unique_ptr<ServiceContext> context;
    quint16 port = 0;
    QByteArray token;
    QJsonObject claims;
    std::shared_ptr<rest::SchemaCatalogue> catalogue;
    QNetworkAccessManager http;
};

// Set by setUp before any benchmark runs; every benchmark dereferences it.
Bench* bench = nullptr;

// Reads the database port, the database password and the signing secret from the state directory.
// It fails when the secret or the password is empty, since without them neither a connection nor a
// token can be made.
bool setUp()
{
    const QString dir = qEnvironmentVariableIsSet("TALVINE_BENCH_STATE_DIR")
        ? qEnvironmentVariable("TALVINE_BENCH_STATE_DIR")
        : QStringLiteral(TALVINE_BENCH_STATE_DIR);
    bench = new Bench;
    for (const QByteArray& line : readFile(dir + QStringLiteral("/settings")).split('\n'))
        if (line.startsWith("pg_port="))
            bench->config.database.port = line.mid(8).toInt();
    bench->config.database.password = QString::fromUtf8(readFile(dir + QStringLiteral("/pg-password")));
    bench->config.jwtSecret = readFile(dir + QStringLiteral("/jwt-secret"));
    bench->config.stateDir = dir;
    if (bench->config.jwtSecret.isEmpty() || bench->config.database.password.isEmpty()) {
        std::fprintf(stderr, "no local backend state in %s\n", qPrintable(dir));
        return false;
    }
    bench->database = std::make_unique<Database>(bench->config.database);
    bench->jwt = std::make_unique<Jwt>(bench->config.jwtSecret);
    bench->auth = std::make_unique<RequestAuth>(*bench->jwt);
    bench->server = std::make_unique<BackendServer>();
    bench->context = std::make_unique<ServiceContext>(
        ServiceContext{bench->config, *bench->database, *bench->jwt, *bench->auth, *bench->server});
    // Mounted as the server mounts it: on threads of its own.
    MountOptions mount;
    Database* database = bench->database.get();
    // Four threads, each of which opens its own database connection when it starts and closes it
    // when it stops.
    mount.pool
        = std::make_shared<WorkerPool>(QStringLiteral("rest"), 4,
                                       WorkerPool::ThreadHooks{[database] { database->openThreadConnection(); },
                                                               [database] { database->closeThreadConnection(); }});
    mount.body.maxBytes = RestService::kMaxBodyBytes;
    bench->server->addService(QStringLiteral("/rest/v1"), std::make_shared<RestService>(*bench->context), mount);
    // A return of 0 means nothing is listening.
    bench->port = bench->server->listen(QHostAddress::LocalHost);
    if (bench->port == 0)
        return false;
    // The token expires an hour after setup, so HTTP reads made after that would no longer get a
    // 200.
    bench->claims = QJsonObject{{"sub", kWorker},
                                {"role", "authenticated"},
                                {"aud", "authenticated"},
                                {"exp", QDateTime::currentSecsSinceEpoch() + 3600}};
    bench->token = bench->jwt->sign(bench->claims);
    // The schema is read with the server's rights. A failure there is reported and aborts setup.
    try {
        bench->catalogue = std::make_shared<rest::SchemaCatalogue>(bench->database->runAsServer(
            [](QSqlDatabase& db) { return rest::SchemaCatalogue::load(db, RestService::exposedSchemas()); }));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "cannot read the schema: %s\n", e.what());
        return false;
    }
    return true;
}

// Parses the same query the HTTP path sends and builds the read on public.jobs, without touching
// the database.
rest::Statement buildStatement()
{
    const rest::QueryParams params = rest::parseQueryParams(kJobListQuery);
    const rest::QueryBuilder builder(*bench->catalogue);
    return builder.read(*bench->catalogue->relation(QStringLiteral("public"), QStringLiteral("jobs")), params, {});
}

// Each iteration is one GET, waited on with a local event loop. The first answer that is not a 200
// stops the benchmark, with its body as the message. Throughput counts body bytes only.
void BM_JobListOverHttp(benchmark::State& state)
{
    QUrl url(QStringLiteral("http://127.0.0.1:%1/rest/v1/jobs").arg(bench->port));
    QUrlQuery q;
    for (const auto& [k, v] : kJobListQuery)
        q.addQueryItem(k, QString::fromLatin1(QUrl::toPercentEncoding(v)));
    url.setQuery(q.toString(QUrl::FullyEncoded), QUrl::StrictMode);
    QNetworkRequest req(url);
    req.setRawHeader("apikey", TALVINE_BENCH_ANON_KEY);
    req.setRawHeader("Authorization", "Bearer " + bench->token);
    req.setRawHeader("Accept-Profile", "public");
    qint64 bytes = 0;
    for (auto _ : state) {
        QNetworkReply* reply = bench->http.get(req);
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QByteArray body = reply->readAll();
        if (reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt() != 200) {
            state.SkipWithError(body.constData());
            reply->deleteLater();
            break;
        }
        bytes += body.size();
        reply->deleteLater();
    }
    state.SetBytesProcessed(bytes);
}

// The statement is built once, outside the timing, so each iteration measures only running it.
void BM_JobListStatement(benchmark::State& state)
{
    const rest::Statement st = buildStatement();
    qint64 bytes = 0;
    for (auto _ : state) {
        const QByteArray body = bench->database->runAsRequest(bench->claims, [&](QSqlDatabase& db) {
            // set_config with true lasts only for the current transaction; it is set first so that
            // the read runs read-only.
            Database::exec(db, QStringLiteral("SELECT set_config('transaction_read_only', 'on', true)"));
            QSqlQuery query = Database::exec(db, st.sql.text, st.sql.params);
            // Takes the third column of the first row as the reply body, or empty when there is no
            // row.
            return query.next() ? query.value(2).toString().toUtf8() : QByteArray();
        });
        bytes += body.size();
    }
    state.SetBytesProcessed(bytes);
}

void BM_JobListBuild(benchmark::State& state)
{
    for (auto _ : state) {
        rest::Statement st = buildStatement();
        // Keeps the built statement from being optimized away.
        benchmark::DoNotOptimize(st);
    }
}

BENCHMARK(BM_JobListOverHttp)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JobListStatement)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_JobListBuild)->Unit(benchmark::kMicrosecond);

}  // namespace

// The application object lets the network replies' event loops run. Setup runs after the benchmark
// flags are parsed, and a failure there exits with 1 before any benchmark runs.
int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (!setUp())
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
