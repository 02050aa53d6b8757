/*
 * Holds what the dashboard's application reads share: one column list, a worker's application
 * query built from it, and helpers that pull ids and texts out of the returned rows.
 * fetchWorkerApplicationRows yields the raw rows, and embeddedJobCompanyIds and textOrEmpty read
 * such rows without normalising them.
 */
#include "features/dashboard/presentation/controllers/application_rows.h"

#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "supabase/supabase_client.h"

namespace talvine {

QString applicationWithJobColumns()
{
    return QStringLiteral("id, job_id, user_id, company_id, status, created_at, "
                          "jobs(id, company_id, title, location, employment_type, remote, status, category, "
                          "address, lat, lng, salary, created_at)");
}

QCoro::Task<QList<QJsonObject>> fetchWorkerApplicationRows(const supabase::SupabaseClient& client, QString userId,
                                                           std::optional<int> limit)
{
    // The query is built in steps so the limit is added only when given; without one, every
    // application of the user comes back.
    supabase::PostgrestBuilder query = client.from(QStringLiteral("applications"));
    query.select(applicationWithJobColumns())
        .eq(QStringLiteral("user_id"), userId)
        .order(QStringLiteral("created_at"), false);
    if (limit)
        query.limit(*limit);
    const supabase::PostgrestResponse response = co_await query.execute();
    // toArray yields an empty array when the answer is not an array.
    co_return rowsOf(response.data.toArray());
}

QStringList embeddedJobCompanyIds(const QList<QJsonObject>& applications)
{
    QStringList ids;
    for (const QJsonObject& application : applications) {
        const QJsonValue job = application.value(QStringLiteral("jobs"));
        // A null or missing job embed is skipped rather than adding an empty id.
        if (!job.isObject())
            continue;
        const QString id = textOrEmpty(job.toObject().value(QStringLiteral("company_id")));
        // Duplicates are kept: two applications to jobs of one company yield that company's id
        // twice.
        if (!id.isEmpty())
            ids.append(id);
    }
    return ids;
}

QString textOrEmpty(const QJsonValue& value)
{
    return rowrules::textForm(value).value_or(QString());
}

}  // namespace talvine
