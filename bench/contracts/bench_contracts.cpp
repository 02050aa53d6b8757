// How much a list of 10,000 job rows with their companies' public profiles costs: decoding the
// JSON the rows come in, normalising them, building the filter options, and the whole load as a
// job list does it (select through the backend client, fetch the profiles, normalise), where the
// figure that matters is the UI thread's own share (the CPU column), as the decoding and the
// normalising run on worker threads.
// Run: build/bench/contracts/bench_contracts
#include "bench_run.h"
#include "shared/models/job_contract.h"
#include "supabase/memory_secret_store.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

#include <ctime>

using namespace talvine;
using talvine::bench::run;

namespace {

constexpr int kJobs = 10000;
constexpr int kCompanies = 500;

QByteArray jobsJson()
{
    QRandomGenerator random(7);
    const char* modes[] = {"Remote", "onsite", "Hybrid", " on-site ", nullptr};
    const char* statuses[] = {"open", "Closed", "open", "archived"};
    const char* types[] = {"Full-time", "Part-time", "Contract", " Freelance "};
    QJsonArray jobs;
    for (int i = 0; i < kJobs; ++i) {
        const char* mode = modes[i % 5];
        QJsonObject job{
            {"id", QStringLiteral("8f1c3a52-0000-4000-8000-%1").arg(i, 12, 10, QLatin1Char('0'))},
            {"created_at", "2024-05-01T10:00:00.123456+00:00"},
            {"company_id", QStringLiteral("company-%1").arg(i % kCompanies)},
            {"title", QStringLiteral("Welder %1").arg(i)},
            {"description", "Joins steel frames on site; certificates required. Three shifts a week."},
            {"location", "Kadikoy, Istanbul"},
            {"salary", "45000"},
            {"employment_type", types[i % 4]},
            {"remote", mode ? QJsonValue(mode) : QJsonValue(QJsonValue::Null)},
            {"status", statuses[i % 4]},
            {"category", i % 3 ? "Construction" : "Design"},
            {"address", "Moda Cd. 12, Kadikoy, Istanbul, Turkiye"},
            {"lat", i % 2 ? QJsonValue(40.98 + random.bounded(1.0)) : QJsonValue(" 40.99 ")},
            {"lng", 29.02 + random.bounded(1.0)},
        };
        jobs.append(job);
    }
    return QJsonDocument(jobs).toJson(QJsonDocument::Compact);
}

QByteArray profilesJson()
{
    QJsonArray profiles;
    for (int i = 0; i < kCompanies; ++i) {
        profiles.append(QJsonObject{
            {"id", QStringLiteral("company-%1").arg(i)},
            {"full_name", i % 10 ? QJsonValue(QStringLiteral(" Company %1 ").arg(i)) : QJsonValue(" ")},
            {"avatar_url", QStringLiteral("https://cdn.example.com/avatars/%1.png").arg(i)},
            {"updated_at", "2024-05-01T10:00:00Z"},
            {"role", "company"},
            {"city", "Istanbul"},
            {"country", "Turkiye"},
            {"profession", QJsonValue::Null},
            {"industry", "Construction"},
            {"website", "https://example.com"},
            {"actively_hiring", true},
        });
    }
    return QJsonDocument(profiles).toJson(QJsonDocument::Compact);
}

const QByteArray& jobsText()
{
    static const QByteArray text = jobsJson();
    return text;
}

const QByteArray& profilesText()
{
    static const QByteArray text = profilesJson();
    return text;
}

// Answers the jobs and the profiles selects from memory.
class MemoryTransport final : public supabase::HttpTransport {
public:
    QCoro::Task<supabase::HttpResponse> send(supabase::HttpRequest request) override
    {
        supabase::HttpResponse response;
        response.status = 200;
        response.headers = {{"Content-Type", "application/json; charset=utf-8"}};
        response.body = request.url.path().endsWith(QLatin1String("/jobs")) ? jobsText() : profilesText();
        co_return response;
    }
};

// Decoding the reply bodies into rows: what the backend client does for every list it reads.
// Both benchmarks keep a result until the next one replaces it, as a list screen does.
void BM_ParseJobsAndProfilesJson(benchmark::State& state)
{
    QList<QJsonObject> jobs;
    QList<QJsonObject> profiles;
    for (auto _ : state) {
        jobs = rowsOf(QJsonDocument::fromJson(jobsText()).array());
        profiles = rowsOf(QJsonDocument::fromJson(profilesText()).array());
        benchmark::DoNotOptimize(jobs);
        benchmark::DoNotOptimize(profiles);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["body_bytes"] = double(jobsText().size() + profilesText().size());
}
BENCHMARK(BM_ParseJobsAndProfilesJson)->Unit(benchmark::kMillisecond);

// Normalising the decoded rows: the profiles indexed by id, then every job row.
void BM_NormalizeJobsWithProfiles(benchmark::State& state)
{
    const QList<QJsonObject> jobs = rowsOf(QJsonDocument::fromJson(jobsText()).array());
    const QList<QJsonObject> profileRows = rowsOf(QJsonDocument::fromJson(profilesText()).array());
    QList<QJsonObject> normalised;
    for (auto _ : state) {
        const ProfilesById profiles = indexProfilesById(profileRows);
        normalised = normalizeJobs(jobs, profiles);
        benchmark::DoNotOptimize(normalised);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_NormalizeJobsWithProfiles)->Unit(benchmark::kMillisecond);

// The filter options over the same page, which the job list builds next to it.
void BM_FilterOptions(benchmark::State& state)
{
    const QList<QJsonObject> jobs = rowsOf(QJsonDocument::fromJson(jobsText()).array());
    for (auto _ : state) {
        WorkerJobFilterOptions options = buildWorkerJobFilterOptions(jobs);
        benchmark::DoNotOptimize(options);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_FilterOptions)->Unit(benchmark::kMillisecond);

// The CPU time the calling thread has used, in milliseconds.
double threadCpuMs()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The whole load of a job list: the jobs selected through the backend client, their companies'
// profiles fetched, the rows normalised with them (the job contract's fetchNormalizedJobs).
// Time is the wall time of one load, CPU the UI thread's own share of it (decoding and
// normalising run on workers). A list screen keeps its rows until the next load replaces them:
// replace_ms is what dropping the previous 10,000 rows then costs the UI thread, apart.
void BM_LoadJobsWithProfiles(benchmark::State& state)
{
    supabase::SupabaseOptions options;
    options.url = QUrl(QStringLiteral("http://127.0.0.1:54321"));
    options.anonKey = QStringLiteral("anon-key");
    options.transport = std::make_shared<MemoryTransport>();
    options.secretStore = std::make_shared<supabase::MemorySecretStore>();
    options.autoRefreshToken = false;
    supabase::SupabaseClient client(options);
    run([](supabase::SupabaseClient& c) -> QCoro::Task<bool> {
        co_await c.initialize();
        co_return true;
    }(client));
    QList<QJsonObject> shown;
    double replaceMs = 0;
    for (auto _ : state) {
        QList<QJsonObject> loaded
            = run(fetchNormalizedJobs(client, client.from(QStringLiteral("jobs")).select(QStringLiteral("*"))));
        state.PauseTiming();
        QList<QJsonObject> previous = std::exchange(shown, std::move(loaded));
        const double before = threadCpuMs();
        previous = QList<QJsonObject>();
        replaceMs += threadCpuMs() - before;
        state.ResumeTiming();
        benchmark::DoNotOptimize(shown);
    }
    state.SetItemsProcessed(state.iterations() * kJobs);
    state.counters["replace_ms"] = benchmark::Counter(replaceMs, benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_LoadJobsWithProfiles)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv)
{
    return talvine::bench::runBenchmarks(argc, argv);
}
