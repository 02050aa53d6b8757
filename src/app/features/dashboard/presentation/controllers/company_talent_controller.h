#pragma once

#include "features/dashboard/data/models/company_talent_models.h"
#include "state/family.h"
#include "state/future_provider.h"

#include <QHash>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <QCoro/QCoroTask>

#include <exception>

namespace talvine::state {
class ProviderContainer;
}

// The company's talent search over the backend's "company-talent-workers" function, its saved
// workers and the save toggle; the applications to the company's jobs and their status changes.
namespace talvine {

// One talent search: the filter and the tab (the Saved tab when savedOnly, else Discover).
struct CompanyTalentSearchKey {
    CompanyTalentFilter filter;
    bool savedOnly = false;

    friend bool operator==(const CompanyTalentSearchKey&, const CompanyTalentSearchKey&) = default;
};

size_t qHash(const CompanyTalentSearchKey& key, size_t seed = 0);

// The workers the search finds, as normalised profiles in the reply's order. One request per
// distinct key; each member stays cached from its first load until the family is invalidated.
// A refusal of the function fails the member with the function's error text as its text form.
extern const state::Family<CompanyTalentSearchKey, state::FutureProvider<QList<QJsonObject>>>
    companyTalentWorkersProvider;

// The ids of the workers the signed-in company saved; disposed as soon as nothing watches it.
extern const state::FutureProvider<QSet<QString>> savedWorkerIdsProvider;

enum class ToggleSavedWorkerResult { saved, removed, unauthenticated, forbidden };

// Saves the worker for the signed-in company, or removes it when it is already saved (as
// stored, whatever the caller shows), and answers which it did. After a save or a removal the
// saved ids and then every talent search are invalidated in `container`; so they are when the
// removal reaches no row (the bookmark went meanwhile), which fails. Backend failures
// propagate.
QCoro::Task<ToggleSavedWorkerResult> toggleSavedWorker(state::ProviderContainer& container, QString workerId);

// The toast for a toggle's result: a success for saved and removed, an error otherwise.
struct ToggleSavedWorkerMessage {
    bool success = false;
    QString text;

    friend bool operator==(const ToggleSavedWorkerMessage&, const ToggleSavedWorkerMessage&) = default;
};
ToggleSavedWorkerMessage toggleSavedWorkerMessage(ToggleSavedWorkerResult result);

// The sentence of the error toast of a failed toggle.
QString describeSavedWorkerError(const std::exception_ptr& error);

// Every application to the signed-in company's jobs, newest first: normalised application rows
// with the embedded job, the applicant's public profile under "users" (when one was found) and
// "conversation_started", whether the company has already written to the applicant. Without a
// session an empty list, nothing sent. Disposed as soon as nothing watches it.
extern const state::FutureProvider<QList<QJsonObject>> companyApplicantsProvider;

enum class CompanyApplicantStatusUpdateResult { updated, unchanged, unauthenticated, invalidApplication };

// Moves the application to the status (normalised; a word outside the four reads as applied)
// when it is one of the signed-in company's and not already there. Only an update that hands the
// row back counts: a row withdrawn meanwhile answers invalidApplication. After an update the
// applicants and then the recent applicants are invalidated in `container`. Backend failures
// propagate.
QCoro::Task<CompanyApplicantStatusUpdateResult> updateCompanyApplicantStatus(state::ProviderContainer& container,
                                                                             QString applicationId, QString status);

// The success toast for the status that was set.
QString messageForApplicantStatus(const QString& status);

// The error toast of a failed status write: a REST error's trimmed message with its first letter
// upper-cased, else "Could not update application status".
QString describeApplicantStatusError(const std::exception_ptr& error);

}  // namespace talvine
