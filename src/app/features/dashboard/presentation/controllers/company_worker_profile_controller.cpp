/*
 * Loads one worker's full profile for a company through the backend function, as one auto-disposed
 * family member per worker id, and turns a failed load into toast text. The loader trims the id,
 * sends it as "workerId" and requires an object reply. It then normalises that reply's
 * "worker_profile" and "documents" members into a WorkerProfileDetail.
 */
#include "features/dashboard/presentation/controllers/company_worker_profile_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/error/function_error_text.h"
#include "features/dashboard/dashboard_log.h"
#include "features/dashboard/presentation/controllers/company_applicant_detail_controller.h"
#include "shared/models/profile_contract.h"
#include "supabase/function_exception.h"
#include "supabase/supabase_client.h"

namespace talvine {

namespace {

QCoro::Task<WorkerProfileDetail> loadWorkerProfileDetail(state::Ref& ref, QString workerId)
{
    supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
    const QString id = workerId.trimmed();
    // An id of only spaces trims to empty and fails here, before any request is sent.
    if (id.isEmpty())
        throw AppException(QStringLiteral("Worker detail is missing a worker id"));
    QJsonObject body;
    body.insert(QStringLiteral("workerId"), id);
    supabase::FunctionResponse reply;
    try {
        reply = co_await client->functions().invoke(QStringLiteral("company-worker-profile-detail"), body);
    } catch (const supabase::FunctionException& error) {
        qCWarning(lcWorkerProfile).noquote() << "company-worker-profile-detail failed: " + functionErrorDetails(error);
        throw;
    }
    // A null, array or text reply fails the load rather than yielding an empty detail.
    if (!reply.data.isObject())
        throw AppException(QStringLiteral("Worker detail response was not valid"));
    const QJsonObject answer = reply.data.toObject();
    WorkerProfileDetail detail;
    detail.workerProfile = normalizeUserProfileRow(readReplyMap(answer.value(QStringLiteral("worker_profile"))));
    detail.documents = normalizeWorkerDocuments(answer.value(QStringLiteral("documents")));
    co_return detail;
}

}  // namespace

const state::Family<QString, state::FutureProvider<WorkerProfileDetail>> companyWorkerProfileDetailProvider{
    [](state::Ref& ref, const QString& workerId) { return loadWorkerProfileDetail(ref, workerId); },
    state::Lifetime::autoDispose};

QString describeCompanyWorkerProfileDetailError(const std::exception_ptr& error)
{
    // When functionErrorText yields nothing, the fixed sentence is shown instead.
    const QString text = functionErrorText(error);
    return text.isEmpty() ? QStringLiteral("Could not load worker details") : text;
}

}  // namespace talvine
