#pragma once

#include "state/family.h"
#include "state/future_provider.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <exception>

// One application to the company's jobs in full, from the backend's "company-applicant-detail"
// function: the application with its job, the applicant's profile and the applicant's documents.
namespace talvine {

struct ApplicantDetail {
    // The application as the function returns it (not normalised), its job under "jobs".
    QJsonObject application;
    // Document maps (see normalizeWorkerDocuments).
    QList<QJsonObject> documents;
    // The applicant's normalised profile map.
    QJsonObject workerProfile;
};

// The application of that id (trimmed). An empty id fails without a request; a refusal of the
// function propagates as its FunctionException after a diagnostic line. Disposed as soon as
// nothing watches it.
extern const state::Family<QString, state::FutureProvider<ApplicantDetail>> companyApplicantDetailProvider;

// The text shown for a failed load: the function's own "error" member or text details, else the
// error's text form, else "Could not load applicant details".
QString describeCompanyApplicantDetailError(const std::exception_ptr& error);

// The documents member of a detail reply as document maps, in order: null items, items that are
// not objects and empty objects dropped; each keeps every key of the reply and gets "label"
// (default "Document"), "signed_url" and "legacy_url" (trimmed text or null), "view_url" (the
// signed address, else the legacy one, else null) and "available" (false when the reply says
// false or there is no address).
QList<QJsonObject> normalizeWorkerDocuments(const QJsonValue& documents);

// A member of a reply as a map: an object as it is, anything else an empty map.
QJsonObject readReplyMap(const QJsonValue& value);

}  // namespace talvine
