#pragma once

#include "state/family.h"
#include "state/future_provider.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <exception>

// One worker's full profile as a company reads it, from the backend's
// "company-worker-profile-detail" function: the normalised profile and the worker's documents.
namespace talvine {

struct WorkerProfileDetail {
    // Document maps (see normalizeWorkerDocuments).
    QList<QJsonObject> documents;
    // The worker's normalised profile map.
    QJsonObject workerProfile;
};

// The worker of that id (trimmed). An empty id fails without a request; a refusal of the
// function propagates as its FunctionException after a diagnostic line. Disposed as soon as
// nothing watches it.
extern const state::Family<QString, state::FutureProvider<WorkerProfileDetail>> companyWorkerProfileDetailProvider;

// The text shown for a failed load: the function's own "error" member or text details, else the
// error's text form, else "Could not load worker details".
QString describeCompanyWorkerProfileDetailError(const std::exception_ptr& error);

}  // namespace talvine
