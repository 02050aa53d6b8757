#pragma once

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// What the dashboard's application reads share: the columns they select and the ids they take
// from the rows.
namespace talvine {

namespace supabase {
class SupabaseClient;
}

// The application columns with the embedded job (13 job columns, no description).
QString applicationWithJobColumns();

// The worker's own applications with their embedded jobs, newest first (the first `limit` of them
// when given), as the backend answers them.
QCoro::Task<QList<QJsonObject>> fetchWorkerApplicationRows(const supabase::SupabaseClient& client, QString userId,
                                                           std::optional<int> limit = std::nullopt);

// The `company_id` of each row's embedded job in text form, for the rows whose "jobs" is a map;
// empty ids dropped.
QStringList embeddedJobCompanyIds(const QList<QJsonObject>& applications);

// The value in text form (see rowrules::textForm), or "" when it has none.
QString textOrEmpty(const QJsonValue& value);

}  // namespace talvine
