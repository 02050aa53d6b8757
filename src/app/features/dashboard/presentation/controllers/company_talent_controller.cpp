/*
 * Backs the company's talent, saved-worker and applicant pages. Talent searches go through a
 * backend function keyed by the filter and a saved-only flag. Saved worker ids and applicants are
 * read from tables, and each applicant row gains a profile and a conversation-started flag. The
 * two writes, toggleSavedWorker and updateCompanyApplicantStatus, check the session and then the
 * role or ownership before writing, confirm the write by a returned row, and invalidate the
 * providers whose data they changed. The message and describe helpers turn results and exceptions
 * into the sentences the pages show.
 */
#include "features/dashboard/presentation/controllers/company_talent_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/error/backend_message_sentence.h"
#include "core/error/function_error_text.h"
#include "core/utils/uuid_text.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/application_rows.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "shared/models/job_contract.h"
#include "shared/models/profile_contract.h"
#include "state/provider_container.h"
#include "supabase/function_exception.h"
#include "supabase/postgrest_exception.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>

namespace talvine {

namespace {

using supabase::SupabaseClient;

const QString kSavedWorkers = QStringLiteral("saved_workers");

// A failed talent search; its text form is the error text itself.
class CompanyTalentFunctionException : public std::exception {
public:
    // what() returns a pointer into m_what, so the bytes live as long as the exception. m_what is
    // built from m_error, so m_error must stay declared before it.
    explicit CompanyTalentFunctionException(QString error) : m_error(std::move(error)), m_what(m_error.toUtf8()) {}

    static CompanyTalentFunctionException fromFunctionException(const supabase::FunctionException& error)
    {
        // Keeps only the extracted text, so callers lose the status and the original
        // FunctionException type.
        return CompanyTalentFunctionException(functionErrorText(error));
    }

    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_error;
    QByteArray m_what;
};

QCoro::Task<QList<QJsonObject>> searchTalent(state::Ref& ref, CompanyTalentSearchKey key)
{
    ref.keepAlive();
    SupabaseClient* client = ref.watch(supabaseClientProvider);
    QJsonObject body;
    // The search text is sent twice, here and inside "filters" through toRequestPayload, trimmed
    // both times.
    body.insert(QStringLiteral("search"), key.filter.search().trimmed());
    body.insert(QStringLiteral("savedOnly"), key.savedOnly);
    body.insert(QStringLiteral("filters"), key.filter.toRequestPayload());
    supabase::FunctionResponse reply;
    try {
        reply = co_await client->functions().invoke(QStringLiteral("company-talent-workers"), body);
    } catch (const supabase::FunctionException& error) {
        // Logged at debug level only (the applicant detail logs a warning), then replaced by the
        // text-only exception.
        qCDebug(lcTalent).noquote() << "company-talent-workers failed:" << error.status()
                                    << functionErrorDetails(error);
        throw CompanyTalentFunctionException::fromFunctionException(error);
    }
    // A reply that is not an object fails with a fixed text rather than an empty list.
    if (!reply.data.isObject())
        throw CompanyTalentFunctionException(QStringLiteral("Talent worker response was not valid"));
    const QJsonValue items = reply.data.toObject().value(QStringLiteral("items"));
    QList<QJsonObject> workers;
    // A missing or non-array "items" member is an empty result, not an error.
    if (!items.isArray())
        co_return workers;
    for (const QJsonValue& item : items.toArray()) {
        // toObject gives an empty object for items that are not objects, and the next check drops
        // them.
        const QJsonObject row = item.toObject();
        if (!row.isEmpty())
            workers.append(normalizeUserProfileRow(row));
    }
    co_return workers;
}

QCoro::Task<QSet<QString>> loadSavedWorkerIds(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    // Without a session the set is empty and no request is sent.
    if (!user)
        co_return QSet<QString>{};
    const supabase::PostgrestResponse response = co_await client->from(kSavedWorkers)
                                                     .select(QStringLiteral("worker_id"))
                                                     .eq(QStringLiteral("company_id"), user->id())
                                                     .execute();
    QSet<QString> ids;
    // Ids are collected in text form; rows with an empty or missing worker_id are skipped.
    for (const QJsonObject& row : rowsOf(response.data.toArray())) {
        const QString id = textOrEmpty(row.value(QStringLiteral("worker_id")));
        if (!id.isEmpty())
            ids.insert(id);
    }
    co_return ids;
}

// Shared by the vanished-bookmark failure in toggleSavedWorker and the fallback of
// describeSavedWorkerError.
const QString kSavedWorkersFallback = QStringLiteral("Could not update saved workers");

const QString kApplications = QStringLiteral("applications");

QCoro::Task<QList<QJsonObject>> loadCompanyApplicants(SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QList<QJsonObject>{};
    // The embedded job carries only six columns here, fewer than applicationWithJobColumns
    // selects.
    const supabase::PostgrestResponse response
        = co_await client->from(kApplications)
              .select(QStringLiteral("id, job_id, user_id, company_id, status, created_at, "
                                     "jobs(id, title, location, employment_type, remote, company_id)"))
              .eq(QStringLiteral("company_id"), user->id())
              .order(QStringLiteral("created_at"), false)
              .execute();
    const QList<QJsonObject> rows = rowsOf(response.data.toArray());
    QStringList applicantIds;
    // Ids may repeat when one worker applied to several jobs; they are passed on as collected.
    for (const QJsonObject& row : rows) {
        const QString id = textOrEmpty(row.value(QStringLiteral("user_id")));
        if (!id.isEmpty())
            applicantIds.append(id);
    }
    // Profiles and conversations are two further reads, made one after the other once the
    // applications have arrived.
    const ProfilesById applicants = co_await fetchProfilesByIds(*client, applicantIds);
    // Yields the applicants this company has already written to, for the flag set below.
    const QSet<QString> written = co_await fetchCounterpartIdsWithCompanyStartedConversation(
        *client, applicantIds, user->id(), QStringLiteral("company"));
    // The loop below reads each worker id from the normalised application's "users" map.
    QList<QJsonObject> applications
        = normalizeApplications(attachProfilesToApplications(rows, applicants), ProfilesById{});
    for (QJsonObject& application : applications) {
        const QString workerId
            = textOrEmpty(application.value(QStringLiteral("users")).toObject().value(QStringLiteral("id")));
        // An application without a worker id is never marked started; a worker in the written set
        // marks every one of that worker's applications true.
        application.insert(QStringLiteral("conversation_started"), !workerId.isEmpty() && written.contains(workerId));
    }
    co_return applications;
}

const QString kApplicantStatusFallback = QStringLiteral("Could not update application status");

}  // namespace

size_t qHash(const CompanyTalentSearchKey& key, size_t seed)
{
    // Hashes what the key holds, the filter and the saved-only flag, so one filter searched both
    // ways hashes apart.
    return qHashMulti(seed, key.filter, key.savedOnly);
}

const state::Family<CompanyTalentSearchKey, state::FutureProvider<QList<QJsonObject>>> companyTalentWorkersProvider{
    [](state::Ref& ref, const CompanyTalentSearchKey& key) { return searchTalent(ref, key); },
    state::Lifetime::autoDispose};

const state::FutureProvider<QSet<QString>> savedWorkerIdsProvider{
    [](state::Ref& ref) { return loadSavedWorkerIds(ref.watch(supabaseClientProvider)); },
    state::Lifetime::autoDispose};

QCoro::Task<ToggleSavedWorkerResult> toggleSavedWorker(state::ProviderContainer& container, QString workerId)
{
    SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    // An empty worker id is also reported as unauthenticated, with no request sent.
    if (!user || workerId.isEmpty())
        co_return ToggleSavedWorkerResult::unauthenticated;
    // The role read ensures the user's `users` row first, ignoring a failure of that.
    const std::optional<QString> role = co_await fetchCurrentUserRole(*client, *user);
    // A missing role also compares unequal, so a user whose role cannot be read is forbidden.
    if (role != QLatin1String("company"))
        co_return ToggleSavedWorkerResult::forbidden;

    // The check below treats any answer that is not an object as no bookmark, which picks insert
    // over delete.
    const supabase::PostgrestResponse existing = co_await client->from(kSavedWorkers)
                                                     .select(QStringLiteral("worker_id"))
                                                     .eq(QStringLiteral("company_id"), user->id())
                                                     .eq(QStringLiteral("worker_id"), workerId)
                                                     .limit(1)
                                                     .maybeSingle()
                                                     .execute();
    ToggleSavedWorkerResult result;
    if (!existing.data.isObject()) {
        QJsonObject bookmark;
        bookmark.insert(QStringLiteral("company_id"), user->id());
        bookmark.insert(QStringLiteral("worker_id"), workerId);
        // The insert's answer is not inspected: success is assumed unless it throws, and a
        // duplicate key, for instance, surfaces as a PostgrestException.
        co_await client->from(kSavedWorkers).insert(bookmark).execute();
        result = ToggleSavedWorkerResult::saved;
    } else {
        // Only a returned row says that the bookmark was removed.
        const supabase::PostgrestResponse deleted = co_await client->from(kSavedWorkers)
                                                        .delete_()
                                                        .eq(QStringLiteral("company_id"), user->id())
                                                        .eq(QStringLiteral("worker_id"), workerId)
                                                        .select(QStringLiteral("worker_id"))
                                                        .execute();
        // An empty answer means the delete matched no row.
        if (deleted.data.toArray().isEmpty()) {
            // Gone meanwhile: what the pages show is out of date, so they read it again.
            container.invalidate(savedWorkerIdsProvider);
            container.invalidate(companyTalentWorkersProvider);
            // The invalidations run before the throw, since the caller gets no result to act on.
            throw AppException(kSavedWorkersFallback);
        }
        result = ToggleSavedWorkerResult::removed;
    }
    // Both reads are refreshed after either change, because saved-only searches depend on the
    // bookmarks as much as the saved-id set does.
    container.invalidate(savedWorkerIdsProvider);
    container.invalidate(companyTalentWorkersProvider);
    co_return result;
}

ToggleSavedWorkerMessage toggleSavedWorkerMessage(ToggleSavedWorkerResult result)
{
    // forbidden breaks out of the switch, so the final return also covers any value the cases do
    // not handle.
    switch (result) {
    case ToggleSavedWorkerResult::saved:
        return {true, QStringLiteral("Worker saved")};
    case ToggleSavedWorkerResult::removed:
        return {true, QStringLiteral("Removed from saved workers")};
    case ToggleSavedWorkerResult::unauthenticated:
        return {false, QStringLiteral("Please sign in again")};
    case ToggleSavedWorkerResult::forbidden:
        break;
    }
    return {false, QStringLiteral("Only company accounts can save workers")};
}

QString describeSavedWorkerError(const std::exception_ptr& error)
{
    // Stays unset for a null pointer or a non-Postgrest error, and both get the fallback.
    std::optional<QString> message;
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const supabase::PostgrestException& e) {
        message = e.message().trimmed();
    } catch (...) {}
    if (!message)
        return kSavedWorkersFallback;
    // The message is matched against three groups of phrases, each paired with the sentence shown
    // for it, with kSavedWorkersFallback last. For example, a message containing "duplicate key"
    // pairs with "This worker is already saved".
    return describeBackendMessage(
        *message,
        {{{QStringLiteral("violates row-level security"), QStringLiteral("permission denied")},
          QStringLiteral("You do not have permission to save this worker")},
         {{QStringLiteral("duplicate key"), QStringLiteral("already exists")},
          QStringLiteral("This worker is already saved")},
         {{QStringLiteral("foreign key")}, QStringLiteral("This worker profile is no longer available")}},
        kSavedWorkersFallback);
}

const state::FutureProvider<QList<QJsonObject>> companyApplicantsProvider{
    [](state::Ref& ref) { return loadCompanyApplicants(ref.watch(supabaseClientProvider)); },
    state::Lifetime::autoDispose};

QCoro::Task<CompanyApplicantStatusUpdateResult> updateCompanyApplicantStatus(state::ProviderContainer& container,
                                                                             QString applicationId, QString status)
{
    // An empty id is rejected before the session check, so it reads as invalid even when signed
    // out.
    if (applicationId.isEmpty())
        co_return CompanyApplicantStatusUpdateResult::invalidApplication;
    // Normalised once, so the comparison and the write both use the same word.
    const QString requested = normalizeApplicationStatus(status);
    SupabaseClient* client = container.read(supabaseClientProvider);
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return CompanyApplicantStatusUpdateResult::unauthenticated;
    // Application ids are UUIDs: anything else names no application of this company.
    if (!isUuidText(applicationId))
        co_return CompanyApplicantStatusUpdateResult::invalidApplication;

    // Filtering on the company id as well makes another company's application read as absent, the
    // same as a missing one.
    const supabase::PostgrestResponse stored = co_await client->from(kApplications)
                                                   .select(QStringLiteral("status"))
                                                   .eq(QStringLiteral("id"), applicationId)
                                                   .eq(QStringLiteral("company_id"), user->id())
                                                   .maybeSingle()
                                                   .execute();
    if (!stored.data.isObject())
        co_return CompanyApplicantStatusUpdateResult::invalidApplication;
    // Equal normalised statuses skip the write and the refreshes.
    if (normalizeApplicationStatus(stored.data.toObject().value(QStringLiteral("status"))) == requested)
        co_return CompanyApplicantStatusUpdateResult::unchanged;

    QJsonObject change;
    change.insert(QStringLiteral("status"), requested);
    // The row rules skip a row that is gone or no longer this company's without an error: only
    // the row handed back says that the status was stored.
    const supabase::PostgrestResponse updated = co_await client->from(kApplications)
                                                    .update(change)
                                                    .eq(QStringLiteral("id"), applicationId)
                                                    .eq(QStringLiteral("company_id"), user->id())
                                                    .select(QStringLiteral("id"))
                                                    .maybeSingle()
                                                    .execute();
    if (!updated.data.isObject())
        co_return CompanyApplicantStatusUpdateResult::invalidApplication;
    // Only after a confirmed write are the applicant list and the recent applicants read again.
    container.invalidate(companyApplicantsProvider);
    container.invalidate(recentApplicantsProvider);
    co_return CompanyApplicantStatusUpdateResult::updated;
}

QString messageForApplicantStatus(const QString& status)
{
    // Normalised first, so any status that normalizeApplicationStatus maps to one of these three
    // words gets that word's sentence, and any other gets the generic one.
    const QString word = normalizeApplicationStatus(status);
    if (word == QLatin1String("interview"))
        return QStringLiteral("Candidate moved to interview");
    if (word == QLatin1String("offer"))
        return QStringLiteral("Offer marked as sent");
    if (word == QLatin1String("rejected"))
        return QStringLiteral("Application marked as rejected");
    return QStringLiteral("Application updated");
}

// Unlike describeSavedWorkerError, the backend text is shown capitalised rather than mapped, and a
// blank message falls through to the fallback.
QString describeApplicantStatusError(const std::exception_ptr& error)
{
    try {
        if (error)
            std::rethrow_exception(error);
    } catch (const supabase::PostgrestException& e) {
        const QString message = e.message().trimmed();
        if (!message.isEmpty())
            return capitalizeFirst(message);
    } catch (...) {}
    return kApplicantStatusFallback;
}

}  // namespace talvine
