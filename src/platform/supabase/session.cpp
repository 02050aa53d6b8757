/*
 * Builds Session values from a grant's answer or a stored record, and writes them back. Both
 * readers share readCommon and differ in where expiresAt comes from and which fields must be set.
 */
#include "supabase/session.h"

#include <cmath>

namespace talvine::supabase {

namespace {
constexpr qint64 kSkewToleranceSeconds = 10;

void readCommon(Session& s, const QJsonObject& json)
{
    s.accessToken = json.value(QStringLiteral("access_token")).toString();
    s.refreshToken = json.value(QStringLiteral("refresh_token")).toString();
    const QString type = json.value(QStringLiteral("token_type")).toString();
    // A missing token_type keeps the default bearer.
    if (!type.isEmpty())
        s.tokenType = type;
    // Numbers arrive as doubles and are truncated; a missing value reads as 0.
    s.expiresIn = qint64(json.value(QStringLiteral("expires_in")).toDouble());
    s.providerToken = json.value(QStringLiteral("provider_token")).toString();
    s.providerRefreshToken = json.value(QStringLiteral("provider_refresh_token")).toString();
    s.user = User::fromJson(json.value(QStringLiteral("user")).toObject());
}
}  // namespace

std::optional<Session> Session::fromServer(const QJsonObject& json, qint64 nowMs)
{
    Session s;
    readCommon(s, json);
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty() || s.expiresIn <= 0)
        return std::nullopt;
    // Example: nowMs 1'000'400 rounds to 1000 s, and adding expires_in 3600 gives 4600. A server
    // expires_at of 4605 is within 10 s and is kept; one of 4620 is replaced by 4600.
    const qint64 local = qint64(std::llround(double(nowMs) / 1000.0)) + s.expiresIn;
    const qint64 server = qint64(json.value(QStringLiteral("expires_at")).toDouble());
    s.expiresAt = (server > 0 && std::llabs(server - local) <= kSkewToleranceSeconds) ? server : local;
    return s;
}

std::optional<Session> Session::fromStored(const QJsonObject& json)
{
    Session s;
    readCommon(s, json);
    s.expiresAt = qint64(json.value(QStringLiteral("expires_at")).toDouble());
    if (s.accessToken.isEmpty() || s.refreshToken.isEmpty() || s.expiresAt <= 0)
        return std::nullopt;
    return s;
}

QJsonObject Session::toJson() const
{
    QJsonObject json{
        {QStringLiteral("access_token"), accessToken},     {QStringLiteral("refresh_token"), refreshToken},
        {QStringLiteral("token_type"), tokenType},         {QStringLiteral("expires_in"), double(expiresIn)},
        {QStringLiteral("expires_at"), double(expiresAt)},
    };
    // Empty optional fields are left out, and fromStored reads them back as empty.
    if (!providerToken.isEmpty())
        json.insert(QStringLiteral("provider_token"), providerToken);
    if (!providerRefreshToken.isEmpty())
        json.insert(QStringLiteral("provider_refresh_token"), providerRefreshToken);
    if (user)
        json.insert(QStringLiteral("user"), user->json());
    return json;
}

}  // namespace talvine::supabase
