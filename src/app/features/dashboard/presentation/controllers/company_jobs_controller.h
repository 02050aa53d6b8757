#pragma once

#include "state/future_provider.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>
#include <optional>

namespace talvine::state {
class ProviderContainer;
}

// The company side's own jobs: the list of the signed-in company's jobs and the writes that post,
// edit, close, reopen and delete one. Every write reports success only for a row the backend
// answers with: the row rules skip a job that is not the company's (or is gone) without an error.
namespace talvine {

// The signed-in company's jobs, normalised, newest first; empty without a session. Never
// disposed: it reloads only when invalidated.
extern const state::FutureProvider<QList<QJsonObject>> companyJobsProvider;

// What a company's job write changes: the company's jobs and the worker side's job lists, job
// map and filter options (never the company statistics).
void refreshJobProviders(state::ProviderContainer& container);

// The status a close-or-reopen writes: "open" for a closed job, "closed" for any other.
QString toggledJobStatus(const QJsonValue& status);

// Sets the job's status. True when the backend answers with the written row; false, with nothing
// sent, for an id that is not a UUID. Refreshes the job providers after any answer, since a
// missing row means the list is out of date. Backend failures propagate.
QCoro::Task<bool> setJobStatus(state::ProviderContainer& container, QString jobId, QString status);

// Deletes the job; true and false as setJobStatus.
QCoro::Task<bool> deleteJob(state::ProviderContainer& container, QString jobId);

// Inserts the payload as a new job (no id) or updates the job with `jobId`; true when the backend
// answers with the written row (an update of a non-UUID id sends nothing and answers false).
// Refreshes nothing: the caller refreshes after a success. Backend failures propagate.
QCoro::Task<bool> saveJob(state::ProviderContainer& container, std::optional<QString> jobId, QJsonObject payload);

// The text of a failed job write: the backend's trimmed message with its first letter upper-cased,
// or "Job action failed. Please try again".
QString describeJobMutationError(const std::exception_ptr& error);

}  // namespace talvine
