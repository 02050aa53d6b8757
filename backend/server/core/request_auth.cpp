/*
 * Checks a request's keys and shapes the refusals. authenticate first requires an apikey that
 * verifies with the shared Jwt and carries role anon or service_role. If an Authorization bearer
 * token is also present, it verifies that token and returns its claims instead. bearerToken
 * extracts the token, role reads the outcome's role, and invalidToken picks the error body that
 * each service kind answers a bad bearer token with.
 */
#include "core/request_auth.h"

#include <QJsonObject>

namespace talvine::backend {

QString AuthOutcome::role() const
{
    const auto role = claims.value("role").toString();
    // A role that is missing, not a string, or empty counts as "anon".
    return role.isEmpty() ? QStringLiteral("anon") : role;
}

std::optional<QByteArray> bearerToken(const ApiRequest& request)
{
    const QByteArray value = request.header("authorization").trimmed();
    // The whole value is trimmed first, so "Bearer" followed only by spaces is shorter than seven
    // bytes and gives no token. The scheme matches in any case, e.g. "BEARER abc".
    if (value.size() < 7 || value.left(7).toLower() != "bearer ")
        return std::nullopt;
    // Extra spaces between the scheme and the token are dropped here.
    const QByteArray token = value.mid(7).trimmed();
    if (token.isEmpty())
        return std::nullopt;
    return token;
}

ApiResponse RequestAuth::missingApiKey()
{
    return ApiResponse::json(401,
                             QJsonObject{{"message", "No API key found in request"},
                                         {"hint", "No `apikey` request header or url param was found."}});
}

ApiResponse RequestAuth::invalidApiKey()
{
    return ApiResponse::json(401, QJsonObject{{"message", "Invalid API key"}});
}

ApiResponse RequestAuth::invalidToken(ServiceKind kind, const Jwt::Error& error)
{
    const bool expired = error.failure == Jwt::Failure::Expired;
    switch (kind) {
    case ServiceKind::Auth: {
        auto response = ApiResponse::json(
            403,
            QJsonObject{{"code", "bad_jwt"},
                        {"message",
                         QStringLiteral("invalid JWT: unable to parse or verify signature, %1").arg(error.message)}});
        response.setHeader("X-Supabase-Api-Version", "2024-01-01");
        response.setHeader("x-sb-error-code", "bad_jwt");
        return response;
    }
    case ServiceKind::Rest: {
        const QString message
            = expired ? QStringLiteral("JWT expired") : QStringLiteral("JWSError JWSInvalidSignature");
        auto response = ApiResponse::json(401,
                                          QJsonObject{{"code", expired ? "PGRST303" : "PGRST301"},
                                                      {"message", message},
                                                      {"details", QJsonValue::Null},
                                                      {"hint", QJsonValue::Null}});
        response.setHeader("WWW-Authenticate",
                           QByteArray("Bearer error=\"invalid_token\", error_description=\"") + message.toUtf8() + '"');
        return response;
    }
    case ServiceKind::Storage:
        // Storage answers with HTTP status 400 while its body's statusCode says "403".
        return ApiResponse::json(400,
                                 QJsonObject{{"statusCode", "403"},
                                             {"error", "Unauthorized"},
                                             {"code", "InvalidJWT"},
                                             {"message", expired ? "jwt expired" : "invalid signature"}});
    case ServiceKind::Functions:
    case ServiceKind::Realtime:
        // These kinds get the generic 401 body below.
        break;
    }
    return ApiResponse::json(401, QJsonObject{{"code", 401}, {"message", "Invalid JWT"}});
}

AuthOutcome RequestAuth::authenticate(const ApiRequest& request, ServiceKind kind) const
{
    QByteArray apiKey = request.header("apikey").trimmed();
    if (apiKey.isEmpty()) {
        // The url parameter is read only when the header is absent or blank.
        if (const auto fromQuery = request.queryValue(QStringLiteral("apikey")))
            apiKey = fromQuery->toUtf8();
    }
    if (apiKey.isEmpty())
        return {{}, missingApiKey()};
    const auto keyClaims = m_jwt.verify(apiKey);
    if (!std::holds_alternative<QJsonObject>(keyClaims))
        return {{}, invalidApiKey()};
    const auto keyRole = std::get<QJsonObject>(keyClaims).value("role").toString();
    // A token that verifies but carries any other role, such as a signed-in user's token, is
    // refused as an apikey.
    if (keyRole != QLatin1String("anon") && keyRole != QLatin1String("service_role"))
        return {{}, invalidApiKey()};

    const auto token = bearerToken(request);
    if (!token)
        return {std::get<QJsonObject>(keyClaims), std::nullopt};
    auto claims = m_jwt.verify(*token);
    // A bearer token that fails verification is refused in the service's own shape. It never falls
    // back to the apikey's claims, and the bearer token's role is not restricted.
    if (const auto* error = std::get_if<Jwt::Error>(&claims))
        return {{}, invalidToken(kind, *error)};
    return {std::get<QJsonObject>(claims), std::nullopt};
}

}  // namespace talvine::backend
