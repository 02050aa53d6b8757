#pragma once

#include "state/future_provider.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

// The providers behind the two home screens and the settings screen: the signed-in user's
// profile, the worker's and the company's counters and their five most recent applications.
// Each answers for whoever is signed in; without a session it answers its empty value at once
// and sends nothing. All of them live for the whole run and reload only when invalidated.
namespace talvine {

struct WorkerStats {
    int applications = 0;
    int interviews = 0;

    friend bool operator==(const WorkerStats&, const WorkerStats&) = default;
};

struct CompanyStats {
    int activeJobs = 0;
    int candidates = 0;

    friend bool operator==(const CompanyStats&, const CompanyStats&) = default;
};

// The signed-in user's normalised profile (its `users` row ensured first), or nothing.
extern const state::FutureProvider<std::optional<QJsonObject>> userProfileProvider;

// The worker's applications and how many of them are at the interview stage.
extern const state::FutureProvider<WorkerStats> workerStatsProvider;

// The worker's 5 newest applications with their job and the job's company, newest first.
extern const state::FutureProvider<QList<QJsonObject>> recentApplicationsProvider;

// The company's open jobs (status exactly "open") and the applications to its jobs.
extern const state::FutureProvider<CompanyStats> companyStatsProvider;

// The 5 newest applications to the company's jobs with the applicant's public profile under
// "users", newest first.
extern const state::FutureProvider<QList<QJsonObject>> recentApplicantsProvider;

// Starts the reads of the home of `role` (the company's for "company", the worker's for any
// other), so that the home, once built, finds them under way or done.
void prefetchHomeOf(state::ProviderContainer& container, const QString& role);

}  // namespace talvine
