/*
 * Keeps sign-in sessions and their refresh tokens in the auth schema and builds the session answer
 * with a signed access token. openSession and refresh both end with issueRefreshToken followed by
 * sessionBody, which loads the user JSON, fills the claims and signs them with m_jwt. Only SHA-256
 * hex hashes of refresh tokens are stored, and each rotated token records its parent's hash.
 * refresh locks the token row, so its reads and writes rely on the caller's transaction.
 */
#include "auth/session_store.h"

#include "core/database.h"

#include <QCryptographicHash>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRandomGenerator>

namespace talvine::backend {
namespace {

// Builds the whole user object in SQL and returns it as text; a missing e-mail becomes an empty
// string and identities is always an empty array.
const QString kUserJsonSql = QStringLiteral(R"(
    select json_build_object(
        'id', u.id,
        'aud', 'authenticated',
        'role', 'authenticated',
        'email', coalesce(u.email, ''),
        'phone', '',
        'email_confirmed_at', u.email_confirmed_at,
        'confirmed_at', u.email_confirmed_at,
        'last_sign_in_at', u.last_sign_in_at,
        'app_metadata', u.raw_app_meta_data,
        'user_metadata', u.raw_user_meta_data,
        'identities', '[]'::json,
        'created_at', u.created_at,
        'updated_at', u.updated_at,
        'is_anonymous', false)::text
    from auth.users u
    where u.id = ?::uuid)");

}  // namespace

QString SessionStore::hashToken(const QString& token)
{
    // Lowercase hex of SHA-256, 64 characters; the same function hashes on insert and on lookup,
    // so both sides match.
    return QString::fromLatin1(QCryptographicHash::hash(token.toUtf8(), QCryptographicHash::Sha256).toHex());
}

QString SessionStore::randomToken(int bytes)
{
    QByteArray data(bytes, Qt::Uninitialized);
    // With the default 24 bytes this fills 6 words, and the base64url text is 32 characters
    // without padding.
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(data.data()), bytes / 4);
    return QString::fromLatin1(data.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QJsonObject SessionStore::userJson(QSqlDatabase& db, const QString& userId)
{
    auto query = Database::exec(db, kUserJsonSql, {userId});
    // No row means the id is not in auth.users, reported as 403.
    if (!query.next())
        throw AuthError(403, "user_not_found", QStringLiteral("User from sub claim in JWT does not exist"));
    return QJsonDocument::fromJson(query.value(0).toString().toUtf8()).object();
}

bool SessionStore::sessionExists(QSqlDatabase& db, const QString& sessionId, const QString& userId)
{
    auto query
        = Database::exec(db, QStringLiteral("select 1 from auth.sessions where id = ?::uuid and user_id = ?::uuid"),
                         {sessionId, userId});
    return query.next();
}

QString SessionStore::issueRefreshToken(QSqlDatabase& db, const QString& sessionId, const QString& parentHash) const
{
    const QString token = randomToken();
    // An empty parentHash is stored as SQL NULL through a null QString variant, which marks a
    // session's first token.
    Database::exec(
        db,
        QStringLiteral("insert into auth.refresh_tokens (token_hash, session_id, parent_hash) values (?, ?::uuid, ?)"),
        {hashToken(token), sessionId, parentHash.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : parentHash});
    return token;
}

QJsonObject SessionStore::openSession(QSqlDatabase& db, const QString& userId, const QString& method) const
{
    // The sign-in time is written first, so the user JSON that sessionBody reads afterwards
    // already shows it.
    Database::exec(db, QStringLiteral("update auth.users set last_sign_in_at = now() where id = ?::uuid"), {userId});
    auto query = Database::exec(
        db, QStringLiteral("insert into auth.sessions (user_id, amr_method) values (?::uuid, ?) returning id::text"),
        {userId, method});
    query.next();
    const QString sessionId = query.value(0).toString();
    // The first token of a session gets no parent.
    return sessionBody(db, userId, sessionId, method, issueRefreshToken(db, sessionId, {}));
}

std::variant<QJsonObject, AuthError> SessionStore::refresh(QSqlDatabase& db, const QString& refreshToken) const
{
    if (refreshToken.isEmpty())
        return AuthError(400, "validation_failed", QStringLiteral("Refresh token is not valid"));
    const QString hash = hashToken(refreshToken);
    // The fourth column is true when the token was rotated less than kReuseIntervalSeconds ago;
    // coalesce turns the null of a never-rotated token into false. for update of t makes two
    // concurrent refreshes of one token run one after the other.
    auto query = Database::exec(db, QStringLiteral(R"(
        select t.id, t.session_id::text, t.revoked,
               coalesce(t.rotated_at > now() - make_interval(secs => ?), false),
               s.user_id::text, s.amr_method
        from auth.refresh_tokens t
        join auth.sessions s on s.id = t.session_id
        where t.token_hash = ?
        for update of t)"),
                                {kReuseIntervalSeconds, hash});
    if (!query.next())
        return AuthError(400, "refresh_token_not_found",
                         QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    const qint64 tokenId = query.value(0).toLongLong();
    const QString sessionId = query.value(1).toString();
    const bool revoked = query.value(2).toBool();
    const bool withinReuse = query.value(3).toBool();
    const QString userId = query.value(4).toString();
    const QString method = query.value(5).toString();

    // A revoked token outside the reuse window revokes all tokens of its session; that update is
    // returned alongside the error and lasts only if the caller commits.
    if (revoked && !withinReuse) {
        Database::exec(db, QStringLiteral("update auth.refresh_tokens set revoked = true where session_id = ?::uuid"),
                       {sessionId});
        return AuthError(400, "refresh_token_already_used", QStringLiteral("Invalid Refresh Token: Already Used"));
    }
    // Within the window an already revoked token is left alone, so rotated_at keeps its first time
    // and the window does not stretch; a new child token is still issued.
    if (!revoked) {
        Database::exec(db,
                       QStringLiteral("update auth.refresh_tokens set revoked = true, rotated_at = now() where id = ?"),
                       {tokenId});
    }
    Database::exec(db, QStringLiteral("update auth.sessions set updated_at = now() where id = ?::uuid"), {sessionId});
    // The new token's parent is the hash of the token just presented.
    return sessionBody(db, userId, sessionId, method, issueRefreshToken(db, sessionId, hash));
}

QJsonObject SessionStore::sessionBody(QSqlDatabase& db, const QString& userId, const QString& sessionId,
                                      const QString& method, const QString& refreshToken) const
{
    const QJsonObject user = userJson(db, userId);
    // Example: now 1000 gives exp 4600 with kAccessTokenSeconds 3600.
    const qint64 now = QDateTime::currentSecsSinceEpoch();
    const qint64 expiresAt = now + kAccessTokenSeconds;
    // email and both metadata objects are taken from the user JSON just loaded, so the claims and
    // the user body agree.
    const QJsonObject claims{
        {"iss", m_issuer},
        {"sub", userId},
        {"aud", "authenticated"},
        {"exp", expiresAt},
        {"iat", now},
        {"email", user.value("email")},
        {"phone", ""},
        {"app_metadata", user.value("app_metadata")},
        {"user_metadata", user.value("user_metadata")},
        {"role", "authenticated"},
        {"aal", "aal1"},
        {"amr", QJsonArray{QJsonObject{{"method", method}, {"timestamp", now}}}},
        {"session_id", sessionId},
        {"is_anonymous", false},
    };
    return QJsonObject{
        {"access_token", QString::fromLatin1(m_jwt.sign(claims))},
        {"token_type", "bearer"},
        {"expires_in", kAccessTokenSeconds},
        {"expires_at", expiresAt},
        {"refresh_token", refreshToken},
        {"user", user},
    };
}

}  // namespace talvine::backend
