/*
 * Loads one application's full detail through a backend function and shapes the reply for the
 * detail page. loadApplicantDetail checks the id, invokes the function, and passes each member of
 * the reply through readReplyMap, normalizeWorkerDocuments or the shared profile normaliser. The
 * family provider runs this once per application id. Missing or malformed members degrade to empty
 * maps or an empty list, while a reply that is not an object, or a failure of the function,
 * throws.
 */
#include "features/dashboard/presentation/controllers/company_applicant_detail_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/error/function_error_text.h"
#include "features/dashboard/dashboard_log.h"
#include "shared/models/profile_contract.h"
#include "shared/models/row_value_rules.h"
#include "supabase/function_exception.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>

namespace talvine {

namespace {

QCoro::Task<ApplicantDetail> loadApplicantDetail(state::Ref& ref, QString applicationId)
{
    supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
    // Trimmed before the check, so an id of only spaces fails like an empty one and no request is
    // sent.
    const QString id = applicationId.trimmed();
    if (id.isEmpty())
        throw AppException(QStringLiteral("Applicant detail is missing an application id"));
    QJsonObject body;
    body.insert(QStringLiteral("applicationId"), id);
    supabase::FunctionResponse reply;
    // Only FunctionException is caught, logged and rethrown unchanged, so callers still see the
    // original type; any other exception passes through with no log line.
    try {
        reply = co_await client->functions().invoke(QStringLiteral("company-applicant-detail"), body);
    } catch (const supabase::FunctionException& error) {
        qCWarning(lcApplicantDetail).noquote() << "company-applicant-detail failed: " + functionErrorDetails(error);
        throw;
    }
    // A reply that is not a JSON object is a hard failure, unlike the missing members below, which
    // only degrade.
    if (!reply.data.isObject())
        throw AppException(QStringLiteral("Applicant detail response was not valid"));
    const QJsonObject answer = reply.data.toObject();
    ApplicantDetail detail;
    detail.application = readReplyMap(answer.value(QStringLiteral("application")));
    detail.documents = normalizeWorkerDocuments(answer.value(QStringLiteral("documents")));
    // A missing worker_profile reaches the normaliser as an empty map.
    detail.workerProfile = normalizeUserProfileRow(readReplyMap(answer.value(QStringLiteral("worker_profile"))));
    co_return detail;
}

}  // namespace

const state::Family<QString, state::FutureProvider<ApplicantDetail>> companyApplicantDetailProvider{
    [](state::Ref& ref, const QString& applicationId) { return loadApplicantDetail(ref, applicationId); },
    state::Lifetime::autoDispose};

QString describeCompanyApplicantDetailError(const std::exception_ptr& error)
{
    const QString text = functionErrorText(error);
    // An empty text from functionErrorText means there is no usable detail, so the fixed sentence
    // is shown instead.
    return text.isEmpty() ? QStringLiteral("Could not load applicant details") : text;
}

QJsonObject readReplyMap(const QJsonValue& value)
{
    return value.isObject() ? value.toObject() : QJsonObject();
}

QList<QJsonObject> normalizeWorkerDocuments(const QJsonValue& documents)
{
    QList<QJsonObject> out;
    if (!documents.isArray())
        return out;
    for (const QJsonValue& item : documents.toArray()) {
        // Items that are not objects become empty maps here and are dropped by the next check.
        QJsonObject document = readReplyMap(item);
        if (document.isEmpty())
            continue;
        const std::optional<QString> signedUrl = rowrules::stringOrNull(document.value(QStringLiteral("signed_url")));
        const std::optional<QString> legacyUrl = rowrules::stringOrNull(document.value(QStringLiteral("legacy_url")));
        const QJsonValue available = document.value(QStringLiteral("available"));
        document.insert(
            QStringLiteral("label"),
            rowrules::stringOrNull(document.value(QStringLiteral("label"))).value_or(QStringLiteral("Document")));
        // Re-inserted so the map holds the normalised value or null, whatever the reply held under
        // that key.
        document.insert(QStringLiteral("signed_url"), rowrules::toJson(signedUrl));
        document.insert(QStringLiteral("legacy_url"), rowrules::toJson(legacyUrl));
        // The signed address wins: a null signed_url with a present legacy_url gives the legacy
        // one.
        document.insert(QStringLiteral("view_url"), rowrules::toJson(signedUrl ? signedUrl : legacyUrl));
        // Only an explicit false from the reply turns availability off; a missing or non-bool
        // value counts as yes. So an item with a signed_url and no "available" key is available,
        // and one with no address is unavailable whatever the reply says.
        document.insert(QStringLiteral("available"),
                        !(available.isBool() && !available.toBool()) && (signedUrl || legacyUrl));
        out.append(document);
    }
    return out;
}

}  // namespace talvine
