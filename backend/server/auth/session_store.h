#pragma once

#include "auth/auth_error.h"
#include "core/jwt.h"

#include <QJsonObject>
#include <QSqlDatabase>
#include <QString>

#include <variant>

namespace talvine::backend {

// Sessions of the sign-in service: opens them, rotates their refresh tokens and builds the session
// and user bodies. Every call runs on a connection of the bootstrap user inside the caller's
// transaction.
class SessionStore {
public:
    static constexpr int kAccessTokenSeconds = 3600;
    // A rotated token used again within this many seconds gets a fresh token of the same session
    // (two refreshes racing); later, its whole session's tokens are revoked.
    static constexpr int kReuseIntervalSeconds = 10;

    SessionStore(const Jwt& jwt, QString issuer) : m_jwt(jwt), m_issuer(std::move(issuer)) {}

    // Opens a session for the user and answers its session body. method is the amr method
    // ("oauth", "password", "otp"). Records the sign-in time.
    QJsonObject openSession(QSqlDatabase& db, const QString& userId, const QString& method) const;

    // Exchanges a refresh token for a new session body, or answers the refusal (a reuse revokes the
    // session's tokens, which the caller commits before answering the refusal).
    std::variant<QJsonObject, AuthError> refresh(QSqlDatabase& db, const QString& refreshToken) const;

    // The user body of an account; throws AuthError user_not_found when there is none.
    static QJsonObject userJson(QSqlDatabase& db, const QString& userId);

    // Whether the session of a token's session_id claim still exists for that user.
    static bool sessionExists(QSqlDatabase& db, const QString& sessionId, const QString& userId);

    static QString hashToken(const QString& token);
    static QString randomToken(int bytes = 24);

private:
    QJsonObject sessionBody(QSqlDatabase& db, const QString& userId, const QString& sessionId, const QString& method,
                            const QString& refreshToken) const;
    QString issueRefreshToken(QSqlDatabase& db, const QString& sessionId, const QString& parentHash) const;

    const Jwt& m_jwt;
    QString m_issuer;
};

}  // namespace talvine::backend
