#pragma once

#include "supabase/user.h"

#include <QJsonObject>
#include <QString>
#include <optional>

namespace talvine::supabase {

// An auth session: the tokens, their absolute expiry and the user.
class Session {
public:
    QString accessToken;
    QString refreshToken;
    QString tokenType = QStringLiteral("bearer");
    qint64 expiresIn = 0;  // seconds, as issued
    qint64 expiresAt = 0;  // Unix seconds, on the client's clock
    QString providerToken;
    QString providerRefreshToken;
    std::optional<User> user;

    // A grant's answer; nothing unless access_token, refresh_token and expires_in are set.
    // expiresAt follows the server's expires_at unless it disagrees with nowMs + expires_in by
    // more than a few seconds (a skewed local clock), in which case the local figure wins.
    static std::optional<Session> fromServer(const QJsonObject& json, qint64 nowMs);
    // A stored session; nothing unless access_token, refresh_token and expires_at are set.
    static std::optional<Session> fromStored(const QJsonObject& json);
    QJsonObject toJson() const;

    // True when less than marginMs remain before expiresAt.
    bool expiresWithin(qint64 nowMs, qint64 marginMs) const { return expiresAt * 1000 - nowMs < marginMs; }

    friend bool operator==(const Session&, const Session&) = default;
};

}  // namespace talvine::supabase

Q_DECLARE_METATYPE(talvine::supabase::Session)
