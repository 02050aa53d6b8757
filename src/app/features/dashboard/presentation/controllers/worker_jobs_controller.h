#pragma once

#include "shared/models/worker_job_filter_options.h"
#include "state/family.h"
#include "state/future_provider.h"

#include <QHash>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace talvine::state {
class ProviderContainer;
}

// The worker side's data for jobs and applications: the job lists, saved and applied jobs, the
// worker's applications and the filter options, with the two actions of the worker's main road
// (apply, withdraw) and the sentences for their failures.
namespace talvine {

// The key of the three job families. "All" in category, employmentType or workMode means no
// condition on that column; an absent or empty search means no search (both are the same key).
struct WorkerJobFilter {
    QString category = QStringLiteral("All");
    QString employmentType = QStringLiteral("All");
    std::optional<QString> search;
    QString workMode = QStringLiteral("All");

    // The search text, "" when there is none.
    QString searchText() const { return search.value_or(QString()); }

    friend bool operator==(const WorkerJobFilter& a, const WorkerJobFilter& b)
    {
        return a.category == b.category && a.employmentType == b.employmentType && a.searchText() == b.searchText()
            && a.workMode == b.workMode;
    }
};

size_t qHash(const WorkerJobFilter& filter, size_t seed = 0);

enum class ApplyJobResult { applied, alreadyApplied, unauthenticated, invalidJob };

enum class WithdrawApplicationResult { withdrawn, unauthenticated, invalidApplication, forbidden };

// The 20 newest open jobs matching the filter, normalised with their company's public data.
// One instance per filter, kept from its first build until invalidated.
extern const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>> workerJobsProvider;
// All open jobs matching the filter (no limit); kept like workerJobsProvider.
extern const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>> workerJobsMapProvider;
// The saved jobs matching the filter, open or closed; follows workerSavedJobIdsProvider.
extern const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>> workerSavedJobsProvider;

// The ids of the jobs the signed-in worker saved; disposed as soon as nothing watches it.
extern const state::FutureProvider<QSet<QString>> workerSavedJobIdsProvider;
// The ids of the jobs the signed-in worker applied to; kept from its first build until invalidated.
extern const state::FutureProvider<QSet<QString>> workerAppliedJobIdsProvider;
// The worker's applications, newest first, each with "conversation_started" (the job's company
// has written to the worker); kept from its first build until invalidated.
extern const state::FutureProvider<QList<QJsonObject>> workerApplicationsProvider;
// The filter options of the open jobs; never disposed.
extern const state::FutureProvider<WorkerJobFilterOptions> workerJobFilterOptionsProvider;

// Applies the signed-in worker to the job, after checking that the company and the open job
// exist and that the worker has not applied yet. Invalidates the applied ids and the
// applications (and, for a new application, the worker's statistics and recent applications)
// in `container`. Backend failures propagate.
QCoro::Task<ApplyJobResult> applyToJob(state::ProviderContainer& container, QString companyId, QString jobId);

// Withdraws the signed-in worker's application while its status (as the caller holds it) is
// still "applied". Invalidates what applyToJob does for a new application. Backend failures
// propagate.
QCoro::Task<WithdrawApplicationResult> withdrawApplication(state::ProviderContainer& container, QString applicationId,
                                                           QJsonValue status);

// Saves the job among the signed-in worker's saved jobs (`saved` true) or removes it, and
// invalidates the saved ids. A job that is saved already stays saved without an error, so a
// save from a stale view succeeds. After a failure the saved ids are invalidated too (the view
// then shows what is stored) and the error propagates. False, with nothing sent, when no one is
// signed in.
QCoro::Task<bool> setJobSaved(state::ProviderContainer& container, QString jobId, bool saved);

// The sentences of the error toasts of a failed apply, withdraw or job save.
QString describeJobApplicationError(const std::exception_ptr& error);
QString describeWithdrawApplicationError(const std::exception_ptr& error);
QString describeSavedJobError(const std::exception_ptr& error);

}  // namespace talvine
