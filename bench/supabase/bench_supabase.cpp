// What a 10,000-row PostgREST reply costs the backend client: decoding the body (which moves
// off the calling thread from 64 KiB on), and a whole select answered from memory (request
// building, common headers, decoding), next to a bare QJsonDocument parse of the same bytes.
// Run: build/bench/supabase/bench_supabase
#include "bench_run.h"
#include "supabase/memory_secret_store.h"
#include "supabase/postgrest_builder.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <benchmark/benchmark.h>

#include <memory>

using namespace talvine::supabase;
using talvine::bench::run;

namespace {

// The Content-Range header of MemoryTransport hard-codes "0-9999" to match this count.
constexpr int kRows = 10000;

// Only the ids, titles and coordinates change with the index; every other field is constant. Ids
// are zero-padded to 12 digits, so row 42's id ends in 000000000042. Company ids cycle every 500
// rows.
QByteArray replyBody()
{
    QJsonArray rows;
    for (int i = 0; i < kRows; ++i) {
        rows.append(QJsonObject{
            {"id", QStringLiteral("8f1c3a52-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))},
            {"created_at", "2024-05-01T10:00:00.123456+00:00"},
            {"company_id", QStringLiteral("c0ffee00-0000-4000-8000-%1").arg(i % 500, 12, 10, QLatin1Char('0'))},
            {"title", QStringLiteral("Welder %1").arg(i)},
            {"description", "Joins steel frames on site; certificates required. Three shifts a week."},
            {"location", "Kadikoy, Istanbul"},
            {"salary", "45000"},
            {"employment_type", "Full-time"},
            {"remote", "On-site"},
            {"status", "open"},
            {"category", "Construction"},
            {"address", "Moda Cd. 12, Kadikoy, Istanbul, Turkiye"},
            {"lat", 40.98 + (i % 100) / 1000.0},
            {"lng", 29.02 + (i % 70) / 1000.0},
        });
    }
    return QJsonDocument(rows).toJson(QJsonDocument::Compact);
}

const QByteArray& body()
{
    // Built on the first call and reused after that. C++ static initialisation makes concurrent
    // first calls build it only once.
    static const QByteArray text = replyBody();
    return text;
}

// Answers every request with the same reply body.
class MemoryTransport final : public HttpTransport {
public:
    // The request is ignored. Assigning the body shares the QByteArray's data rather than copying
    // the bytes.
    QCoro::Task<HttpResponse> send(HttpRequest) override
    {
        HttpResponse response;
        response.status = 200;
        response.headers = {{"Content-Type", "application/json; charset=utf-8"}, {"Content-Range", "0-9999/*"}};
        response.body = body();
        co_return response;
    }
};

void BM_QJsonDocumentParse(benchmark::State& state)
{
    for (auto _ : state) {
        QJsonDocument doc = QJsonDocument::fromJson(body());
        benchmark::DoNotOptimize(doc);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // Bytes processed let the output show throughput next to the rows per second.
    state.SetBytesProcessed(state.iterations() * body().size());
}
BENCHMARK(BM_QJsonDocumentParse)->Unit(benchmark::kMillisecond);

void BM_DecodeBody(benchmark::State& state)
{
    for (auto _ : state) {
        // The body is above 64 KiB, so decodeBody may finish on another thread. run waits for it
        // through a nested event loop, and UseRealTime is set because CPU time on the calling
        // thread would miss that work.
        QJsonValue value = run(PostgrestBuilder::decodeBody(body()));
        benchmark::DoNotOptimize(value);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    state.SetBytesProcessed(state.iterations() * body().size());
}
BENCHMARK(BM_DecodeBody)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_SelectThroughClient(benchmark::State& state)
{
    SupabaseOptions options;
    // The URL only shapes the request; the in-memory transport answers it.
    options.url = QUrl(QStringLiteral("http://127.0.0.1:54321"));
    options.anonKey = QStringLiteral("anon-key");
    options.transport = std::make_shared<MemoryTransport>();
    options.secretStore = std::make_shared<MemorySecretStore>();
    options.autoRefreshToken = false;
    SupabaseClient client(options);
    // initialize is awaited once, before timing starts, so its cost stays out of the loop.
    run([](SupabaseClient& c) -> QCoro::Task<bool> {
        co_await c.initialize();
        co_return true;
    }(client));
    for (auto _ : state) {
        // Each iteration builds the whole query again, so request building and common headers are
        // timed along with decoding.
        PostgrestResponse response = run(client.from(QStringLiteral("jobs"))
                                             .select(QStringLiteral("*"))
                                             .eq(QStringLiteral("status"), QStringLiteral("open"))
                                             .order(QStringLiteral("created_at"), false)
                                             .execute());
        benchmark::DoNotOptimize(response);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
    // A plain counter rather than a rate, since every iteration receives the same body.
    state.counters["body_bytes"] = double(body().size());
}
BENCHMARK(BM_SelectThroughClient)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return talvine::bench::runBenchmarks(argc, argv);
}
