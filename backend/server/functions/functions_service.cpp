/*
 * Answers calls to a fixed set of SQL-backed functions. handle maps the request path to one
 * statement, authenticates the request, and checks that the body is a JSON object. It then runs
 * the statement with the caller's claims and returns its text result, turning a SqlException into
 * a JSON error.
 */
#include "functions/functions_service.h"

#include "core/database.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace talvine::backend {
namespace {

ApiResponse functionError(int status, const QString& message)
{
    return ApiResponse::json(status, QJsonObject{{"error", message}});
}

}  // namespace

QString FunctionsService::sqlFunction(const QString& name)
{
    // A fixed list: the request's name only selects among these statements.
    if (name == QLatin1String("company-talent-workers"))
        return QStringLiteral("select edge.company_talent_workers(?::jsonb)::text");
    if (name == QLatin1String("company-applicant-detail"))
        return QStringLiteral("select edge.company_applicant_detail(?::jsonb)::text");
    if (name == QLatin1String("company-worker-profile-detail"))
        return QStringLiteral("select edge.company_worker_profile_detail(?::jsonb)::text");
    // Any other name, including an empty path, gives an empty statement, which handle answers with
    // 404.
    return {};
}

ApiResponse FunctionsService::handle(const ApiRequest& request)
{
    // The function lookup comes before authentication, so an unknown name answers 404 even without
    // an apikey.
    const QString statement = sqlFunction(request.path);
    if (statement.isEmpty())
        return ApiResponse::json(404,
                                 QJsonObject{{"code", "NOT_FOUND"}, {"message", "Requested function was not found"}});
    const auto auth = m_context.auth.authenticate(request, ServiceKind::Functions);
    if (!auth.ok())
        return *auth.error;

    QByteArray payload = request.body.trimmed();
    if (payload.isEmpty()) {
        // An empty or blank body is sent as an empty object.
        payload = "{}";
    } else {
        QJsonParseError parseError;
        const auto document = QJsonDocument::fromJson(payload, &parseError);
        if (parseError.error != QJsonParseError::NoError || !document.isObject())
            return functionError(400, QStringLiteral("Request body must be a JSON object"));
    }

    try {
        const QString result = m_context.database.runAsRequest(auth.claims, [&](QSqlDatabase& db) {
            // The body goes as text bound to the ?::jsonb placeholder and is never spliced into
            // the statement.
            auto query = Database::exec(db, statement, {QString::fromUtf8(payload)});
            query.next();
            return query.value(0).toString();
        });
        // A SQL null result is answered as the JSON literal null.
        return ApiResponse::bytes(200, result.isNull() ? QByteArray("null") : result.toUtf8(), "application/json");
    } catch (const SqlException& failure) {
        const SqlError& error = failure.error();
        const int status = error.httpStatus(auth.role() == QLatin1String("anon"));
        // A 5xx from the database hides its message as "Internal error" unless a PTxyz code raised
        // it, so PT503 keeps its own message.
        return functionError(status,
                             status >= 500 && !error.customStatus() ? QStringLiteral("Internal error") : error.message);
    }
}

}  // namespace talvine::backend
