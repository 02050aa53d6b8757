#pragma once

// The worker's job providers for the jobs tab's widget tests: each job family answers from the
// test's rows (by default the same rows for every filter), records the filters it was built
// for, and can be held loading or made to fail; the id sets and the filter options are fixed.
//
//   WorkerJobsFakes fakes;
//   fakes.jobs.rows = {job("j1", "Welder")};
//   DashboardScreenHost host(fakes.overrides());
//   ...; QCOMPARE(fakes.jobs.built.size(), 1);

#include "core/error/app_exception.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "state/family.h"
#include "state/future_provider.h"
#include "test_latch.h"

#include <QJsonObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvine::testing {

// A normalised job row as the job providers give it.
inline QJsonObject jobRow(const QString& id, const QString& title,
                          const QString& location = QStringLiteral("Prishtina, Kosovo"),
                          std::optional<std::pair<double, double>> point = std::nullopt,
                          const QString& status = QStringLiteral("open"))
{
    QJsonObject row{{"id", id},
                    {"title", title},
                    {"company_id", "c0000000-0000-4000-8000-000000000001"},
                    {"company_name", "Dardania Build"},
                    {"location", location},
                    {"salary", 1500},
                    {"employment_type", "Full-time"},
                    {"status", status},
                    {"job_status", status}};
    if (point) {
        row.insert("latitude", point->first);
        row.insert("longitude", point->second);
    }
    return row;
}

// One job family: its rows per filter, the filters it was built for, an optional gate that
// keeps builds loading and an optional failure.
class FakeJobFamily {
public:
    QList<QJsonObject> rows;
    std::function<QList<QJsonObject>(const WorkerJobFilter&)> rowsFor;
    std::optional<QString> error;
    QList<WorkerJobFilter> built;

    // Builds wait until release().
    void hold() { m_shared->gate = std::make_shared<Latch>(); }
    void release()
    {
        if (auto gate = std::exchange(m_shared->gate, nullptr))
            gate->open();
    }

    state::Override overrideOf(const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>>& family)
    {
        m_shared->owner = this;
        std::shared_ptr<Shared> shared = m_shared;
        // Kept from the first build until invalidated, as the real families are.
        return family.overrideWith([shared](state::Ref& ref, const WorkerJobFilter& filter) {
            ref.keepAlive();
            return build(shared, filter);
        });
    }

private:
    struct Shared {
        FakeJobFamily* owner = nullptr;
        std::shared_ptr<Latch> gate;
    };
    static QCoro::Task<QList<QJsonObject>> build(std::shared_ptr<Shared> shared, WorkerJobFilter filter)
    {
        shared->owner->built.append(filter);
        if (std::shared_ptr<Latch> gate = shared->gate)
            co_await gate->wait();
        FakeJobFamily& family = *shared->owner;
        if (family.error)
            throw AppException(*family.error);
        QList<QJsonObject> rows = family.rowsFor ? family.rowsFor(filter) : family.rows;
        co_return rows;
    }
    std::shared_ptr<Shared> m_shared = std::make_shared<Shared>();
};

struct WorkerJobsFakes {
    FakeJobFamily jobs;
    FakeJobFamily savedJobs;
    FakeJobFamily mapJobs;
    QSet<QString> savedIds;
    QSet<QString> appliedIds;
    WorkerJobFilterOptions options{
        {"All", "Construction", "Transport"}, {"All", "Full-time", "Part-time"}, {"All", "On-site", "Remote"}};

    std::vector<state::Override> overrides()
    {
        return {jobs.overrideOf(workerJobsProvider),
                savedJobs.overrideOf(workerSavedJobsProvider),
                mapJobs.overrideOf(workerJobsMapProvider),
                workerSavedJobIdsProvider.overrideWithValue(savedIds),
                workerAppliedJobIdsProvider.overrideWithValue(appliedIds),
                workerJobFilterOptionsProvider.overrideWithValue(options)};
    }
};

}  // namespace talvine::testing
