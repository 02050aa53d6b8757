/*
 * Serves the worker's job screens. One loader feeds three filtered job lists (newest, map, saved).
 * Separate providers give the saved and applied job ids, the applications with company profiles
 * and a conversation flag, and the filter options taken from open jobs. The write actions (apply,
 * withdraw, save or unsave) check the session and the ids, write through PostgREST and then
 * invalidate the providers whose data they changed. The error describers turn a backend message
 * into a fixed sentence for the toast.
 */
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/error/backend_message_sentence.h"
#include "core/utils/uuid_text.h"
#include "features/dashboard/presentation/controllers/application_rows.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "shared/models/job_contract.h"
#include "shared/models/profile_contract.h"
#include "state/provider_container.h"
#include "supabase/postgrest_exception.h"
#include "supabase/supabase_client.h"

#include <algorithm>

namespace talvine {

namespace {

using supabase::PostgrestCondition;
using supabase::SupabaseClient;

// "All" in any filter field means that column is not constrained.
const QString kAll = QStringLiteral("All");
const QString kJobs = QStringLiteral("jobs");
const QString kApplications = QStringLiteral("applications");
const QString kSavedJobs = QStringLiteral("saved_jobs");

// newest takes at most 20 open jobs, map takes every open job, and saved takes the saved ids
// whatever the jobs' status.
enum class JobList { newest, map, saved };

// The stored spellings a chosen work mode stands for: "On-site" is also written "onsite" and
// "on site"; every spelling matches in any letter case.
QStringList workModeSpellings(const QString& mode)
{
    // The comparison runs on the lowercased mode, so "ON-SITE" or "Onsite" selects all three
    // spellings. Any other mode stands only for itself, e.g. "Remote" gives {"Remote"}.
    const QString lower = mode.toLower();
    if (lower == QLatin1String("on-site") || lower == QLatin1String("onsite") || lower == QLatin1String("on site"))
        return {QStringLiteral("On-site"), QStringLiteral("onsite"), QStringLiteral("on site")};
    return {mode};
}

// `remote` is one of the mode's spellings, in any letter case. Each spelling is matched as
// itself; one holding '*' (which a pattern cannot escape) is compared exactly.
QList<PostgrestCondition> workModeConditions(const QString& mode)
{
    QList<PostgrestCondition> conditions;
    for (const QString& spelling : workModeSpellings(mode)) {
        // No wildcards are added to the escaped spelling, so ilike acts as a case-insensitive
        // equality. For "on site" this yields three conditions, which the caller ORs together.
        if (spelling.contains(QLatin1Char('*')))
            conditions.append(PostgrestCondition::eq(QStringLiteral("remote"), spelling));
        else
            conditions.append(
                PostgrestCondition::ilike(QStringLiteral("remote"), supabase::escapeLikePattern(spelling)));
    }
    return conditions;
}

// Sorting makes the same set always produce the same in() list, since QSet iteration order is
// unspecified.
QVariantList sortedIds(const QSet<QString>& ids)
{
    QStringList sorted(ids.cbegin(), ids.cend());
    std::sort(sorted.begin(), sorted.end());
    QVariantList values;
    values.reserve(sorted.size());
    for (const QString& id : sorted)
        values.append(id);
    return values;
}

QCoro::Task<QList<QJsonObject>> loadJobs(state::Ref& ref, WorkerJobFilter filter, JobList list)
{
    ref.keepAlive();
    SupabaseClient* client = ref.watch(supabaseClientProvider);
    QSet<QString> savedIds;
    if (list == JobList::saved) {
        // The saved ids are awaited before the query is built. With none saved the list is empty
        // and no jobs request is made.
        savedIds = co_await ref.watchFuture(workerSavedJobIdsProvider);
        if (savedIds.isEmpty())
            co_return QList<QJsonObject>{};
    }
    supabase::PostgrestBuilder query
        = client->from(kJobs).select(QStringLiteral("id, created_at, company_id, title, description, location, salary, "
                                                    "employment_type, remote, status, category, address, lat, lng"));
    // The saved list filters by id only, so a saved job that has since closed still appears. The
    // other lists need status exactly "open".
    if (list == JobList::saved)
        query.in(QStringLiteral("id"), sortedIds(savedIds));
    else
        query.eq(QStringLiteral("status"), QStringLiteral("open"));
    if (const QString search = filter.searchText(); !search.isEmpty()) {
        // The search is escaped and wrapped in '*' wildcards, so "dev" matches any title or
        // location containing it, in any letter case.
        const QString pattern = QLatin1Char('*') + supabase::escapeLikePattern(search) + QLatin1Char('*');
        query.or_({PostgrestCondition::ilike(QStringLiteral("title"), pattern),
                   PostgrestCondition::ilike(QStringLiteral("location"), pattern)});
    }
    // Each filter field that is not "All" adds one more condition; the work mode adds its
    // spellings as their own OR group, separate from the search's group.
    if (filter.category != kAll)
        query.eq(QStringLiteral("category"), filter.category);
    if (filter.employmentType != kAll)
        query.eq(QStringLiteral("employment_type"), filter.employmentType);
    if (filter.workMode != kAll)
        query.or_(workModeConditions(filter.workMode));
    query.order(QStringLiteral("created_at"), false);
    // Only the newest list is capped, at 20; the map and saved lists take every match.
    if (list == JobList::newest)
        query.limit(20);
    // The newest jobs come first in every list, since the created_at order is set before the
    // limit.
    co_return co_await fetchNormalizedJobs(*client, std::move(query));
}

QCoro::Task<QSet<QString>> loadSavedJobIds(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QSet<QString>{};
    const supabase::PostgrestResponse response = co_await client->from(kSavedJobs)
                                                     .select(QStringLiteral("job_id"))
                                                     .eq(QStringLiteral("user_id"), user->id())
                                                     .execute();
    QSet<QString> ids;
    for (const QJsonObject& row : rowsOf(response.data.toArray())) {
        const QJsonValue id = row.value(QStringLiteral("job_id"));
        // A job_id that is not text fails the whole load rather than being skipped, unlike
        // loadAppliedJobIds, which drops empty ids.
        if (!id.isString())
            throw AppException(QStringLiteral("A saved job id is not text"));
        ids.insert(id.toString());
    }
    co_return ids;
}

QCoro::Task<QSet<QString>> loadAppliedJobIds(state::Ref& ref)
{
    ref.keepAlive();
    SupabaseClient* client = ref.watch(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QSet<QString>{};
    const supabase::PostgrestResponse response = co_await client->from(kApplications)
                                                     .select(QStringLiteral("job_id"))
                                                     .eq(QStringLiteral("user_id"), user->id())
                                                     .execute();
    QSet<QString> ids;
    for (const QJsonObject& row : rowsOf(response.data.toArray())) {
        // textOrEmpty turns a missing or non-text id into empty text, which is then left out of
        // the set.
        const QString id = textOrEmpty(row.value(QStringLiteral("job_id")));
        if (!id.isEmpty())
            ids.insert(id);
    }
    co_return ids;
}

QCoro::Task<QList<QJsonObject>> loadApplications(state::Ref& ref)
{
    ref.keepAlive();
    SupabaseClient* client = ref.watch(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QList<QJsonObject>{};
    QList<QJsonObject> rows = co_await fetchWorkerApplicationRows(*client, user->id());
    const QStringList companyIds = embeddedJobCompanyIds(rows);
    ProfilesById companies = co_await fetchProfilesByIds(*client, companyIds);
    // Asks which of the applications' companies have already started a conversation with this
    // worker, using the role "worker".
    const QSet<QString> started = co_await fetchCounterpartIdsWithCompanyStartedConversation(
        *client, companyIds, user->id(), QStringLiteral("worker"));
    QList<QJsonObject> applications = co_await normalizeApplicationsAsync(std::move(rows), std::move(companies));
    for (QJsonObject& application : applications) {
        // The flag is true only when the embedded job names a company and that company is in the
        // started set; an application without a job gets false.
        const QString companyId
            = textOrEmpty(application.value(QStringLiteral("jobs")).toObject().value(QStringLiteral("company_id")));
        application.insert(QStringLiteral("conversation_started"), !companyId.isEmpty() && started.contains(companyId));
    }
    co_return applications;
}

QCoro::Task<WorkerJobFilterOptions> loadFilterOptions(SupabaseClient* client)
{
    // Reads these four columns of every job and keeps the open ones in the app. The options
    // therefore reflect only jobs whose normalised status is "open".
    const supabase::PostgrestResponse response
        = co_await client->from(kJobs).select(QStringLiteral("category, employment_type, remote, status")).execute();
    QList<QJsonObject> open;
    for (const QJsonObject& row : rowsOf(response.data.toArray())) {
        if (normalizeJobStatus(row.value(QStringLiteral("status"))) == QLatin1String("open"))
            open.append(row);
    }
    co_return buildWorkerJobFilterOptions(open);
}

// What a worker's application changed: the applied ids and the applications, and for a new or
// withdrawn application also the statistics and the recent list of the home screen.
void invalidateApplications(state::ProviderContainer& container, bool countsChanged)
{
    // These two are invalidated after every apply or withdraw, even when nothing new was written,
    // so a stale screen catches up.
    container.invalidate(workerAppliedJobIdsProvider);
    container.invalidate(workerApplicationsProvider);
    if (countsChanged) {
        // The home statistics and recent list change only when an application was added or
        // removed.
        container.invalidate(workerStatsProvider);
        container.invalidate(recentApplicationsProvider);
    }
}

// A backend error's message, or any other error's text form; trimmed.
QString readSupabaseMessage(const std::exception_ptr& error)
{
    // A null pointer gives empty text without rethrowing.
    if (!error)
        return {};
    try {
        std::rethrow_exception(error);
    } catch (const supabase::PostgrestException& e) {
        return e.message().trimmed();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what()).trimmed();
    } catch (...) {}
    return {};
}

// Message fragments shared by the three describers for refused permissions.
const QString kRowLevelSecurity = QStringLiteral("violates row-level security");
const QString kPermissionDenied = QStringLiteral("permission denied");

}  // namespace

// Hashes searchText(), the same value loadJobs filters on, together with the three choice fields.
size_t qHash(const WorkerJobFilter& filter, size_t seed)
{
    return qHashMulti(seed, filter.category, filter.employmentType, filter.searchText(), filter.workMode);
}

// The three job-list families share loadJobs and differ only in the JobList kind passed to it.
const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>> workerJobsProvider{
    [](state::Ref& ref, const WorkerJobFilter& filter) { return loadJobs(ref, filter, JobList::newest); },
    state::Lifetime::autoDispose};

const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>> workerJobsMapProvider{
    [](state::Ref& ref, const WorkerJobFilter& filter) { return loadJobs(ref, filter, JobList::map); },
    state::Lifetime::autoDispose};

const state::Family<WorkerJobFilter, state::FutureProvider<QList<QJsonObject>>> workerSavedJobsProvider{
    [](state::Ref& ref, const WorkerJobFilter& filter) { return loadJobs(ref, filter, JobList::saved); },
    state::Lifetime::autoDispose};

// Watched by the saved list's loader, so the saved jobs are fetched only after these ids are
// known.
const state::FutureProvider<QSet<QString>> workerSavedJobIdsProvider{
    [](state::Ref& ref) { return loadSavedJobIds(ref.watch(supabaseClientProvider)); }, state::Lifetime::autoDispose};

const state::FutureProvider<QSet<QString>> workerAppliedJobIdsProvider{
    [](state::Ref& ref) { return loadAppliedJobIds(ref); }, state::Lifetime::autoDispose};

const state::FutureProvider<QList<QJsonObject>> workerApplicationsProvider{
    [](state::Ref& ref) { return loadApplications(ref); }, state::Lifetime::autoDispose};

const state::FutureProvider<WorkerJobFilterOptions> workerJobFilterOptionsProvider{
    [](state::Ref& ref) { return loadFilterOptions(ref.watch(supabaseClientProvider)); }};

QCoro::Task<ApplyJobResult> applyToJob(state::ProviderContainer& container, QString companyId, QString jobId)
{
    // Empty ids answer invalidJob first, before the session check, so this holds even when signed
    // out.
    if (jobId.isEmpty() || companyId.isEmpty())
        co_return ApplyJobResult::invalidJob;
    SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return ApplyJobResult::unauthenticated;
    // The user's public row is ensured before anything is written. describeJobApplicationError has
    // a sentence for a message that names "users".
    co_await ensureCurrentPublicUserRow(*client, *user);

    // Ids that are not UUIDs name no company or job: nothing to ask for.
    if (!isUuidText(companyId))
        co_return ApplyJobResult::invalidJob;
    const supabase::PostgrestResponse company = co_await client->from(QStringLiteral("public_profiles"))
                                                    .select(QStringLiteral("id"))
                                                    .eq(QStringLiteral("id"), companyId)
                                                    .limit(1)
                                                    .maybeSingle()
                                                    .execute();
    // With maybeSingle, a found profile comes back as an object. Any other reply means no public
    // profile exists for that company id.
    if (!company.data.isObject())
        co_return ApplyJobResult::invalidJob;

    if (!isUuidText(jobId))
        co_return ApplyJobResult::invalidJob;
    const supabase::PostgrestResponse job = co_await client->from(kJobs)
                                                .select(QStringLiteral("id, status"))
                                                .eq(QStringLiteral("id"), jobId)
                                                .limit(1)
                                                .maybeSingle()
                                                .execute();
    // A job that is missing or not open, e.g. one whose status is "closed", answers invalidJob.
    if (!job.data.isObject()
        || normalizeJobStatus(job.data.toObject().value(QStringLiteral("status"))) != QLatin1String("open"))
        co_return ApplyJobResult::invalidJob;

    const supabase::PostgrestResponse existing = co_await client->from(kApplications)
                                                     .select(QStringLiteral("id"))
                                                     .eq(QStringLiteral("user_id"), user->id())
                                                     .eq(QStringLiteral("job_id"), jobId)
                                                     .limit(1)
                                                     .maybeSingle()
                                                     .execute();
    // An existing application invalidates only the applied ids and the applications, leaving the
    // counts as they are.
    if (existing.data.isObject()) {
        invalidateApplications(container, false);
        co_return ApplyJobResult::alreadyApplied;
    }

    QJsonObject application;
    application.insert(QStringLiteral("job_id"), jobId);
    application.insert(QStringLiteral("user_id"), user->id());
    application.insert(QStringLiteral("company_id"), companyId);
    // Insert errors propagate to the caller without any invalidation. The caller can pass them to
    // describeJobApplicationError for the toast.
    co_await client->from(kApplications).insert(application).execute();
    invalidateApplications(container, true);
    co_return ApplyJobResult::applied;
}

QCoro::Task<WithdrawApplicationResult> withdrawApplication(state::ProviderContainer& container, QString applicationId,
                                                           QJsonValue status)
{
    // A blank id is rejected, and then the status is checked before the session. Any status other
    // than applied therefore answers forbidden, even when signed out.
    if (applicationId.trimmed().isEmpty())
        co_return WithdrawApplicationResult::invalidApplication;
    if (normalizeApplicationStatus(status) != QLatin1String("applied"))
        co_return WithdrawApplicationResult::forbidden;
    SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return WithdrawApplicationResult::unauthenticated;
    if (!isUuidText(applicationId))
        co_return WithdrawApplicationResult::invalidApplication;

    // The rules skip an application that is not the worker's own (or no longer applied) without
    // an error: only a returned row says that one was withdrawn.
    const supabase::PostgrestResponse deleted = co_await client->from(kApplications)
                                                    .delete_()
                                                    .eq(QStringLiteral("id"), applicationId)
                                                    .eq(QStringLiteral("user_id"), user->id())
                                                    .select(QStringLiteral("id"))
                                                    .maybeSingle()
                                                    .execute();
    // No returned row means nothing was deleted, so no provider is invalidated.
    if (!deleted.data.isObject())
        co_return WithdrawApplicationResult::invalidApplication;
    invalidateApplications(container, true);
    co_return WithdrawApplicationResult::withdrawn;
}

QCoro::Task<bool> setJobSaved(state::ProviderContainer& container, QString jobId, bool saved)
{
    SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return false;
    // The failure is held back so the saved ids are invalidated whether or not the write
    // succeeded; only then is it rethrown.
    std::exception_ptr failure;
    try {
        if (saved) {
            QJsonObject bookmark;
            bookmark.insert(QStringLiteral("user_id"), user->id());
            bookmark.insert(QStringLiteral("job_id"), jobId);
            // The upsert resolves a conflict on the user_id, job_id pair, so one pair stays one
            // bookmark row.
            co_await client->from(kSavedJobs).upsert(bookmark, QStringLiteral("user_id,job_id"), true).execute();
        } else {
            // Unsaving a job that was not saved deletes nothing and still returns true.
            co_await client->from(kSavedJobs)
                .delete_()
                .eq(QStringLiteral("user_id"), user->id())
                .eq(QStringLiteral("job_id"), jobId)
                .execute();
        }
    } catch (...) {
        failure = std::current_exception();
    }
    container.invalidate(workerSavedJobIdsProvider);
    if (failure)
        std::rethrow_exception(failure);
    // true means the write ran; false is answered only when there is no session.
    co_return true;
}

QString describeJobApplicationError(const std::exception_ptr& error)
{
    // The sentences cover a repeated application, a refused permission, a job that no longer
    // exists and a missing users row, with a general sentence as the last argument.
    return describeBackendMessage(
        readSupabaseMessage(error),
        {{{QStringLiteral("duplicate key"), QStringLiteral("already exists"), QStringLiteral("duplicate")},
          QStringLiteral("You already applied to this job")},
         {{kRowLevelSecurity, kPermissionDenied}, QStringLiteral("You do not have permission to apply to this job")},
         {{QStringLiteral("foreign key")}, QStringLiteral("This job is no longer available")},
         {{QStringLiteral("users")}, QStringLiteral("Your profile is not ready yet. Please sign in again and retry")}},
        QStringLiteral("Could not submit application"));
}

QString describeWithdrawApplicationError(const std::exception_ptr& error)
{
    // Only a refused permission gets its own sentence here; any other message gets the general
    // withdrawal sentence.
    return describeBackendMessage(readSupabaseMessage(error),
                                  {{{kRowLevelSecurity, kPermissionDenied},
                                    QStringLiteral("You do not have permission to withdraw this application")}},
                                  QStringLiteral("Could not withdraw application"));
}

QString describeSavedJobError(const std::exception_ptr& error)
{
    // The same permission fragments as the other describers, worded for saving a job.
    return describeBackendMessage(
        readSupabaseMessage(error),
        {{{kRowLevelSecurity, kPermissionDenied}, QStringLiteral("You do not have permission to save this job")}},
        QStringLiteral("Could not update saved status"));
}

}  // namespace talvine
