/*
 * Reads and writes the signed-in company's rows in the jobs table. companyJobsProvider loads the
 * list. setJobStatus and deleteJob check the id, write, and then call refreshJobProviders so the
 * company and worker views reload; saveJob writes without refreshing. Each write asks the backend
 * to return the touched id, so wroteARow can tell a real write from one the row rules skipped
 * silently. describeJobMutationError turns a failure into the text shown.
 */
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/backend_message_sentence.h"
#include "core/utils/uuid_text.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "shared/models/job_contract.h"
#include "state/provider_container.h"
#include "supabase/postgrest_exception.h"
#include "supabase/supabase_client.h"

namespace talvine {

namespace {

using supabase::SupabaseClient;

const QString kJobs = QStringLiteral("jobs");

QCoro::Task<QList<QJsonObject>> loadCompanyJobs(SupabaseClient* client)
{
    // Without a session there is no company id to filter on, so no query is sent.
    const std::optional<supabase::User> user = client->auth().currentUser();
    if (!user)
        co_return QList<QJsonObject>{};
    const supabase::PostgrestResponse response
        = co_await client->from(kJobs)
              .select(QStringLiteral("id, created_at, company_id, title, description, location, salary, "
                                     "employment_type, remote, status, category, address, lat, lng"))
              .eq(QStringLiteral("company_id"), user->id())
              .order(QStringLiteral("created_at"), false)
              .execute();
    co_return normalizeJobs(rowsOf(response.data.toArray()), ProfilesById{});
}

// The rows a write answered with (a write asked to return them).
bool wroteARow(const supabase::PostgrestResponse& response)
{
    // Relies on every write chaining select(); without it the answer would hold no rows and every
    // write would look skipped.
    return !rowsOf(response.data.toArray()).isEmpty();
}

}  // namespace

const state::FutureProvider<QList<QJsonObject>> companyJobsProvider{
    [](state::Ref& ref) { return loadCompanyJobs(ref.watch(supabaseClientProvider)); }};

void refreshJobProviders(state::ProviderContainer& container)
{
    container.invalidate(companyJobsProvider);
    container.invalidate(workerJobFilterOptionsProvider);
    container.invalidate(workerJobsProvider);
    container.invalidate(workerJobsMapProvider);
}

QString toggledJobStatus(const QJsonValue& status)
{
    // Compares the normalised status, so "open" toggles to "closed" and a closed job toggles to
    // "open".
    return normalizeJobStatus(status) == QLatin1String("closed") ? QStringLiteral("open") : QStringLiteral("closed");
}

QCoro::Task<bool> setJobStatus(state::ProviderContainer& container, QString jobId, QString status)
{
    // Checked before the client is read, so a malformed id costs no request and refreshes nothing.
    if (!isUuidText(jobId))
        co_return false;
    SupabaseClient* client = container.read(supabaseClientProvider);
    QJsonObject values;
    values.insert(QStringLiteral("status"), status);
    const supabase::PostgrestResponse response = co_await client->from(kJobs)
                                                     .update(values)
                                                     .eq(QStringLiteral("id"), jobId)
                                                     .select(QStringLiteral("id"))
                                                     .execute();
    // Runs before the result is checked, so it refreshes after a success and after a skipped row
    // alike; a thrown backend error skips it.
    refreshJobProviders(container);
    co_return wroteARow(response);
}

QCoro::Task<bool> deleteJob(state::ProviderContainer& container, QString jobId)
{
    if (!isUuidText(jobId))
        co_return false;
    SupabaseClient* client = container.read(supabaseClientProvider);
    const supabase::PostgrestResponse response
        = co_await client->from(kJobs).delete_().eq(QStringLiteral("id"), jobId).select(QStringLiteral("id")).execute();
    // Refreshes the same way as setJobStatus, whether or not a row was deleted.
    refreshJobProviders(container);
    co_return wroteARow(response);
}

QCoro::Task<bool> saveJob(state::ProviderContainer& container, std::optional<QString> jobId, QJsonObject payload)
{
    SupabaseClient* client = container.read(supabaseClientProvider);
    // No id means an insert, so the UUID check below does not apply.
    if (!jobId) {
        const supabase::PostgrestResponse response
            = co_await client->from(kJobs).insert(payload).select(QStringLiteral("id")).execute();
        co_return wroteARow(response);
    }
    // Checked only for updates, where the id goes into the filter.
    if (!isUuidText(*jobId))
        co_return false;
    const supabase::PostgrestResponse response = co_await client->from(kJobs)
                                                     .update(payload)
                                                     .eq(QStringLiteral("id"), *jobId)
                                                     .select(QStringLiteral("id"))
                                                     .execute();
    co_return wroteARow(response);
}

QString describeJobMutationError(const std::exception_ptr& error)
{
    const QString fallback = QStringLiteral("Job action failed. Please try again");
    // rethrow_exception needs a non-null pointer, so a null one gets the fallback directly.
    if (!error)
        return fallback;
    try {
        // Rethrowing is the only way to inspect the type of the stored exception.
        std::rethrow_exception(error);
    } catch (const supabase::PostgrestException& e) {
        const QString message = e.message().trimmed();
        // A blank message falls back; otherwise "duplicate key value" becomes "Duplicate key
        // value".
        return message.isEmpty() ? fallback : capitalizeFirst(message);
    } catch (...) {}
    return fallback;
}

}  // namespace talvine
