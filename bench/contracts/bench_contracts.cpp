// How much normalising a page of job rows (with the companies' public profiles) costs next to
// decoding the JSON the rows came in. Run: build/bench/contracts/bench_contracts
#include "shared/models/job_contract.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

#include <benchmark/benchmark.h>

using namespace talvine;

namespace {

constexpr int kJobs = 10000;
constexpr int kCompanies = 500;

QByteArray jobsJson() {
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

QByteArray profilesJson() {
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

const QByteArray& jobsText() {
  static const QByteArray text = jobsJson();
  return text;
}

const QByteArray& profilesText() {
  static const QByteArray text = profilesJson();
  return text;
}

// Decoding the reply bodies into rows: what the backend client does for every list it reads.
// Both benchmarks keep a result until the next one replaces it, as a list screen does.
void BM_ParseJobsAndProfilesJson(benchmark::State& state) {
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
void BM_NormalizeJobsWithProfiles(benchmark::State& state) {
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
void BM_FilterOptions(benchmark::State& state) {
  const QList<QJsonObject> jobs = rowsOf(QJsonDocument::fromJson(jobsText()).array());
  for (auto _ : state) {
    WorkerJobFilterOptions options = buildWorkerJobFilterOptions(jobs);
    benchmark::DoNotOptimize(options);
  }
  state.SetItemsProcessed(state.iterations() * kJobs);
}
BENCHMARK(BM_FilterOptions)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
