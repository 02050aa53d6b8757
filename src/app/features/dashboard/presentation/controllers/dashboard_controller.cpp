/*
 * Builds the home-screen providers from PostgREST reads over the client from
 * supabaseClientProvider. Each loader first checks for a current user and answers its empty value
 * without a session. Counts come from fetching id rows and counting them in the app, not from a
 * server-side count. The recent lists join profiles in a second request: the worker's list by the
 * embedded jobs' company ids, the company's list by the applicants' user ids. prefetchHomeOf reads
 * one role's providers so their loads start before the screen is built.
 */
#include "features/dashboard/presentation/controllers/dashboard_controller.h"

#include "core/di/supabase_client_provider.h"
#include "features/dashboard/presentation/controllers/application_rows.h"
#include "shared/models/job_contract.h"
#include "shared/models/profile_contract.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

namespace talvine {

namespace {

using supabase::SupabaseClient;

const QString kApplications = QStringLiteral("applications");

// A thin coroutine wrapper, so the provider's lambda returns a task like the other loaders do.
QCoro::Task<std::optional<QJsonObject>> loadUserProfile(SupabaseClient* client)
{
    co_return co_await fetchNormalizedCurrentUserProfile(*client);
}

QCoro::Task<WorkerStats> loadWorkerStats(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return WorkerStats{};
    const supabase::PostgrestResponse response = co_await client->from(kApplications)
                                                     .select(QStringLiteral("id, status"))
                                                     .eq(QStringLiteral("user_id"), user->id())
                                                     .execute();
    // Every returned row counts as an application, and only rows whose normalised status is
    // "interview" count as interviews. For example, statuses applied, interview, interview give
    // applications 3 and interviews 2.
    const QList<QJsonObject> rows = rowsOf(response.data.toArray());
    WorkerStats stats;
    stats.applications = int(rows.size());
    for (const QJsonObject& row : rows) {
        if (normalizeApplicationStatus(row.value(QStringLiteral("status"))) == QLatin1String("interview"))
            ++stats.interviews;
    }
    co_return stats;
}

QCoro::Task<QList<QJsonObject>> loadRecentApplications(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QList<QJsonObject>{};
    // At most five rows are fetched. Company profiles are then looked up by the embedded jobs'
    // company ids, so normalizeApplications can attach each job's company.
    const QList<QJsonObject> rows = co_await fetchWorkerApplicationRows(*client, user->id(), 5);
    const ProfilesById companies = co_await fetchProfilesByIds(*client, embeddedJobCompanyIds(rows));
    co_return normalizeApplications(rows, companies);
}

QCoro::Task<CompanyStats> loadCompanyStats(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return CompanyStats{};
    // Both counts are asked side by side: each request starts when its task is made.
    QCoro::Task<supabase::PostgrestResponse> jobs = client->from(QStringLiteral("jobs"))
                                                        .select(QStringLiteral("id"))
                                                        .eq(QStringLiteral("company_id"), user->id())
                                                        .eq(QStringLiteral("status"), QStringLiteral("open"))
                                                        .execute();
    QCoro::Task<supabase::PostgrestResponse> applications = client->from(kApplications)
                                                                .select(QStringLiteral("id"))
                                                                .eq(QStringLiteral("company_id"), user->id())
                                                                .execute();
    // The tasks are awaited in order. If the jobs request fails, its exception propagates from
    // this first await and the applications result is never read.
    const supabase::PostgrestResponse openJobs = co_await jobs;
    const supabase::PostgrestResponse received = co_await applications;
    // The counts are the lengths of the returned id lists. For example, 3 open-job rows and 12
    // application rows give {3, 12}.
    co_return CompanyStats{int(rowsOf(openJobs.data.toArray()).size()), int(rowsOf(received.data.toArray()).size())};
}

QCoro::Task<QList<QJsonObject>> loadRecentApplicants(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QList<QJsonObject>{};
    // Filters by company_id on the application row itself, sorted by created_at with the
    // descending flag so the newest come first, and cut to five.
    const supabase::PostgrestResponse response = co_await client->from(kApplications)
                                                     .select(applicationWithJobColumns())
                                                     .eq(QStringLiteral("company_id"), user->id())
                                                     .order(QStringLiteral("created_at"), false)
                                                     .limit(5)
                                                     .execute();
    const QList<QJsonObject> rows = rowsOf(response.data.toArray());
    QStringList applicantIds;
    // Ids are collected in row order and may repeat when one user applied to several of the
    // company's jobs; a row without a user_id adds an empty id.
    for (const QJsonObject& row : rows)
        applicantIds.append(textOrEmpty(row.value(QStringLiteral("user_id"))));
    const ProfilesById applicants = co_await fetchProfilesByIds(*client, applicantIds);
    // The embedded job keeps the job contract's company defaults: only the applicants are looked up.
    co_return normalizeApplications(attachProfilesToApplications(rows, applicants), ProfilesById{});
}

}  // namespace

const state::FutureProvider<std::optional<QJsonObject>> userProfileProvider{
    [](state::Ref& ref) { return loadUserProfile(ref.watch(supabaseClientProvider)); }};

const state::FutureProvider<WorkerStats> workerStatsProvider{
    [](state::Ref& ref) { return loadWorkerStats(ref.watch(supabaseClientProvider)); }};

const state::FutureProvider<QList<QJsonObject>> recentApplicationsProvider{
    [](state::Ref& ref) { return loadRecentApplications(ref.watch(supabaseClientProvider)); }};

const state::FutureProvider<CompanyStats> companyStatsProvider{
    [](state::Ref& ref) { return loadCompanyStats(ref.watch(supabaseClientProvider)); }};

const state::FutureProvider<QList<QJsonObject>> recentApplicantsProvider{
    [](state::Ref& ref) { return loadRecentApplicants(ref.watch(supabaseClientProvider)); }};

void prefetchHomeOf(state::ProviderContainer& container, const QString& role)
{
    // Only the exact text "company" selects the company home; any other role, an empty one
    // included, prefetches the worker's providers.
    if (role == QLatin1String("company")) {
        // The read value is discarded: the call only starts the provider's load in the container.
        container.read(companyStatsProvider);
        container.read(recentApplicantsProvider);
    } else {
        container.read(workerStatsProvider);
        container.read(recentApplicationsProvider);
    }
}

}  // namespace talvine
