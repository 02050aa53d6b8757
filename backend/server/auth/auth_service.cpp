/*
 * Serves the sign-in endpoints. handle sends each request through route to one handler, and any
 * AuthError or ResponseThrown raised below it becomes the reply. Google sign-in and password
 * recovery both create an auth.flow_state row that holds a PKCE challenge. authorize/callback or
 * verify then store the hash of a fresh one-time code on that row and redirect with the plain
 * code. The pkce grant of token trades that code plus the verifier for a session. Database work
 * runs inside runAsServer callbacks. The token grants return their refusals from the callback as
 * variant values and throw them only after it has returned.
 */
#include "auth/auth_service.h"

#include "auth/consent_page.h"
#include "core/database.h"

#include <QCryptographicHash>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QUuid>

namespace talvine::backend {
namespace {

// A ready answer thrown out of a handler (e.g. the gateway's key refusal).
struct ResponseThrown {
    // The complete reply, which handle passes back unchanged.
    ApiResponse response;
};

// Builds a bodiless redirect with the target in Location. no-store keeps caches from keeping a
// reply whose Location carries a one-time code or an error.
ApiResponse redirect(int status, const QString& location)
{
    ApiResponse response = ApiResponse::empty(status);
    response.setHeader("Location", location.toUtf8());
    response.setHeader("Cache-Control", "no-store");
    return response;
}

// An empty or whitespace-only body counts as an empty object, so handlers see every member as
// absent. Any other body must parse to a JSON object, or the request fails with 400 bad_json.
QJsonObject jsonBody(const ApiRequest& request)
{
    if (request.body.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const auto document = QJsonDocument::fromJson(request.body, &error);
    if (error.error != QJsonParseError::NoError)
        throw AuthError(400, "bad_json",
                        QStringLiteral("Could not parse request body as JSON: %1").arg(error.errorString()));
    if (!document.isObject())
        throw AuthError(400, "bad_json", QStringLiteral("Could not parse request body as JSON: not an object"));
    return document.object();
}

// Numbers, null, objects and absent members all read as an empty string, so callers treat them
// like missing values.
QString stringMember(const QJsonObject& body, const char* key)
{
    const auto value = body.value(QLatin1String(key));
    return value.isString() ? value.toString() : QString();
}

bool isEmailAddress(const QString& text)
{
    static const QRegularExpression pattern(QStringLiteral(R"(^[^@\s<>"]+@[^@\s<>"]+\.[^@\s<>"]+$)"));
    return text.size() <= 254 && pattern.match(text).hasMatch();
}

bool isUuid(const QString& text)
{
    // QUuid::fromString also accepts the braced 38-character form, so the length check admits only
    // the bare 36-character form that id::text produces.
    return !QUuid::fromString(text).isNull() && text.size() == 36;
}

// Checks the PKCE pair of a new flow; answers the method in lower case.
QString validatePkce(const QString& challenge, const QString& method)
{
    // Both values are required. The method is matched case-insensitively, so "S256" is stored as
    // "s256", which verifierMatches treats like any method other than plain.
    if (challenge.isEmpty() || method.isEmpty())
        throw AuthError(400, "validation_failed",
                        QStringLiteral("PKCE flow requires code_challenge_method and code_challenge"));
    const QString lower = method.toLower();
    if (lower != QLatin1String("s256") && lower != QLatin1String("plain"))
        throw AuthError(400, "validation_failed", QStringLiteral("Unsupported code challenge method"));
    // A 42- or 129-character challenge is refused. Only the listed URL-safe characters may follow.
    if (challenge.size() < 43 || challenge.size() > 128)
        throw AuthError(400, "validation_failed",
                        QStringLiteral("code challenge has to be between 43 and 128 characters"));
    static const QRegularExpression charset(QStringLiteral("^[a-zA-Z0-9._~-]+$"));
    if (!charset.match(challenge).hasMatch())
        throw AuthError(
            400, "validation_failed",
            QStringLiteral(
                "code challenge can only contain alphanumeric characters, hyphens, periods, underscores and tildes"));
    return lower;
}

// For "plain", the verifier is compared unchanged. For any other stored method, it is SHA-256
// hashed and base64url encoded without padding, which gives 43 characters, and the result is
// compared with the stored challenge.
bool verifierMatches(const QString& verifier, const QString& challenge, const QString& method)
{
    const QString expected = method == QLatin1String("plain")
        ? verifier
        : QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return expected == challenge;
}

// Inserts a flow and returns its generated id as text. userId may be a typed null QVariant for a
// flow whose account is picked later, and ?::uuid then stores SQL null.
QString newFlow(QSqlDatabase& db, const QString& challenge, const QString& method, const QString& authMethod,
                const QString& redirectTo, const QVariant& userId)
{
    auto query = Database::exec(db, QStringLiteral(R"(
        insert into auth.flow_state (code_challenge, code_challenge_method, authentication_method, redirect_to, user_id)
        values (?, ?, ?, ?, ?::uuid) returning id::text)"),
                                {challenge, method, authMethod, redirectTo, userId});
    query.next();
    return query.value(0).toString();
}

// The account of a Google e-mail address, created on its first sign-in.
QString googleAccount(QSqlDatabase& db, const QString& email, const QString& name)
{
    // The address is matched case-insensitively, and an existing account's id is returned with its
    // metadata untouched. Only a new account gets the trimmed name, stored under both full_name
    // and name, and it is marked confirmed at once.
    const QString lower = email.trimmed().toLower();
    auto existing
        = Database::exec(db, QStringLiteral("select id::text from auth.users where lower(email) = ?"), {lower});
    if (existing.next())
        return existing.value(0).toString();
    QJsonObject meta{{"email", lower}, {"email_verified", true}};
    if (!name.trimmed().isEmpty()) {
        meta.insert("full_name", name.trimmed());
        meta.insert("name", name.trimmed());
    }
    auto created = Database::exec(db, QStringLiteral(R"(
        insert into auth.users (email, raw_user_meta_data, raw_app_meta_data, email_confirmed_at)
        values (?, ?::jsonb, '{"provider":"google","providers":["google"]}'::jsonb, now())
        returning id::text)"),
                                  {lower, QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact))});
    created.next();
    return created.value(0).toString();
}

}  // namespace

// The session store is given the public URL plus /auth/v1, and the redirect policy is given the
// public URL itself.
AuthService::AuthService(ServiceContext& context)
    : m_context(context),
      m_sessions(context.jwt, context.config.publicUrl + QStringLiteral("/auth/v1")),
      m_redirects(context.config.publicUrl)
{}

// Refusals raised anywhere below route, including inside database callbacks, end here. Any other
// exception type passes on to the caller.
ApiResponse AuthService::handle(const ApiRequest& request)
{
    try {
        return route(request);
    } catch (const AuthError& error) {
        return error.toResponse(request);
    } catch (const ResponseThrown& thrown) {
        return thrown.response;
    }
}

ApiResponse AuthService::route(const ApiRequest& request)
{
    const QString& path = request.path;
    const QByteArray& method = request.method;
    // HEAD is routed like GET, so every GET endpoint also answers HEAD.
    const bool get = method == "GET" || method == "HEAD";
    if (path == QLatin1String("health") && get)
        return ApiResponse::json(200,
                                 QJsonObject{{"version", "talvine-local"},
                                             {"name", "GoTrue"},
                                             {"description", "GoTrue is a user registration and authentication API"}});
    if (path == QLatin1String("authorize") && get)
        return authorize(request);
    if (path == QLatin1String("callback") && get)
        return callback(request);
    if (path == QLatin1String("verify") && get)
        return verify(request);
    if (path == QLatin1String("token") && method == "POST")
        return token(request);
    if (path == QLatin1String("recover") && method == "POST")
        return recover(request);
    if (path == QLatin1String("user") && get)
        return getUser(request);
    if (path == QLatin1String("user") && method == "PUT")
        return updateUser(request);
    if (path == QLatin1String("logout") && method == "POST")
        return logout(request);
    if (path == QLatin1String("_outbox") && get)
        return outbox(request);
    // Unknown paths and known paths with the wrong method both end here with 404.
    throw AuthError(404, "not_found", QStringLiteral("Not Found"));
}

QJsonObject AuthService::requireKey(const ApiRequest& request) const
{
    // A failed check carries a ready ApiResponse. It is thrown as ResponseThrown, so handle
    // returns it unchanged rather than building an AuthError body.
    auto outcome = m_context.auth.authenticate(request, ServiceKind::Auth);
    if (!outcome.ok())
        throw ResponseThrown{*outcome.error};
    return outcome.claims;
}

QJsonObject AuthService::requireUser(const ApiRequest& request)
{
    const QJsonObject claims = requireKey(request);
    // Claims from the key check are not enough on their own: the request must also carry a Bearer
    // token, or it is refused with 401.
    if (!bearerToken(request))
        throw AuthError(401, "no_authorization", QStringLiteral("This endpoint requires a valid Bearer token"));
    const QString userId = claims.value("sub").toString();
    // The token must name a user by UUID and a session that still exists for that user. A token
    // whose session was deleted, for example by logout, is therefore refused with 403
    // session_not_found.
    if (userId.isEmpty() || !isUuid(userId))
        throw AuthError(403, "bad_jwt", QStringLiteral("invalid claim: missing sub claim"));
    const QString sessionId = claims.value("session_id").toString();
    if (!isUuid(sessionId))
        throw AuthError(403, "session_not_found",
                        QStringLiteral("Session from session_id claim in JWT does not exist"));
    const bool exists = m_context.database.runAsServer(
        [&](QSqlDatabase& db) { return SessionStore::sessionExists(db, sessionId, userId); });
    if (!exists)
        throw AuthError(403, "session_not_found",
                        QStringLiteral("Session from session_id claim in JWT does not exist"));
    return claims;
}

ApiResponse AuthService::authorize(const ApiRequest& request)
{
    // Only the google provider is accepted. A missing provider and any other name get different
    // messages under the same code.
    const QString provider = request.queryValue(QStringLiteral("provider")).value_or(QString());
    if (provider.isEmpty())
        throw AuthError(400, "validation_failed", QStringLiteral("Unsupported provider: Provider could not be found"));
    if (provider != QLatin1String("google"))
        throw AuthError(400, "validation_failed", QStringLiteral("Unsupported provider: provider is not enabled"));
    const QString challenge = request.queryValue(QStringLiteral("code_challenge")).value_or(QString());
    const QString method
        = validatePkce(challenge, request.queryValue(QStringLiteral("code_challenge_method")).value_or(QString()));
    // redirect_to goes through m_redirects.resolve before it is stored on the flow.
    const QString redirectTo
        = m_redirects.resolve(request.queryValue(QStringLiteral("redirect_to")).value_or(QString()));
    const QString hint = request.queryValue(QStringLiteral("login_hint")).value_or(QString()).trimmed();

    // A login_hint that looks like an e-mail address skips the consent page. The account is found
    // or created, the flow is made with that user, and the code is issued at once.
    if (isEmailAddress(hint)) {
        const QString flowId = m_context.database.runAsServer([&](QSqlDatabase& db) {
            const QString userId = googleAccount(db, hint, {});
            return newFlow(db, challenge, method, QStringLiteral("google"), redirectTo, userId);
        });
        // An empty userId leaves the user_id already stored on the flow in place.
        return completeFlow(flowId, {});
    }

    QList<ConsentAccount> accounts;
    // Otherwise the flow starts with no user. The consent page lists at most 200 accounts that
    // have an e-mail, in address order, for the visitor to choose from.
    const QString flowId = m_context.database.runAsServer([&](QSqlDatabase& db) {
        auto query = Database::exec(db, QStringLiteral(R"(
            select id::text, email, coalesce(raw_user_meta_data->>'full_name', raw_user_meta_data->>'name', '')
            from auth.users where email is not null and email <> '' order by email limit 200)"));
        while (query.next())
            accounts.append({query.value(0).toString(), query.value(1).toString(), query.value(2).toString()});
        // A typed null QVariant binds SQL null, so user_id stays null until callback supplies an
        // account.
        return newFlow(db, challenge, method, QStringLiteral("google"), redirectTo,
                       QVariant(QMetaType(QMetaType::QString)));
    });
    const QString callbackPath = QUrl(m_context.config.publicUrl).path() + QStringLiteral("/auth/v1/callback");
    auto response
        = ApiResponse::bytes(200, renderConsentPage(callbackPath, flowId, accounts), "text/html; charset=utf-8");
    response.setHeader("Cache-Control", "no-store");
    return response;
}

ApiResponse AuthService::callback(const ApiRequest& request)
{
    const QString state = request.queryValue(QStringLiteral("state")).value_or(QString());
    const QString account = request.queryValue(QStringLiteral("account")).value_or(QString());
    const QString newEmail = request.queryValue(QStringLiteral("new_email")).value_or(QString()).trimmed();
    const QString newName = request.queryValue(QStringLiteral("new_name")).value_or(QString());
    // state is the flow id. Either an existing account id or a valid new address is needed, and
    // when both are sent the account id wins.
    if (!isUuid(state))
        throw AuthError(400, "validation_failed", QStringLiteral("OAuth state parameter missing or invalid"));
    if (account.isEmpty() && !isEmailAddress(newEmail))
        throw AuthError(400, "validation_failed", QStringLiteral("Choose an account or enter a valid e-mail address"));
    if (!account.isEmpty() && !isUuid(account))
        throw AuthError(400, "validation_failed", QStringLiteral("Unknown account"));

    const QString userId = m_context.database.runAsServer([&](QSqlDatabase& db) {
        // An account id must match an existing user. A new address can still land on an existing
        // account, because googleAccount matches addresses case-insensitively.
        if (!account.isEmpty()) {
            auto query
                = Database::exec(db, QStringLiteral("select id::text from auth.users where id = ?::uuid"), {account});
            if (!query.next())
                throw AuthError(400, "validation_failed", QStringLiteral("Unknown account"));
            return query.value(0).toString();
        }
        return googleAccount(db, newEmail, newName);
    });
    return completeFlow(state, userId);
}

ApiResponse AuthService::completeFlow(const QString& flowId, const QString& userId)
{
    // The plain code goes only into the redirect, and the flow stores its hash. The token grant
    // therefore finds the flow by hashing the code it receives.
    const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString redirectTo = m_context.database.runAsServer([&](QSqlDatabase& db) {
        // The update matches only a google flow that has no code yet and is under kFlowSeconds
        // (300 s) old, and that ends up with a user, either the one given or one already stored. A
        // second callback for the same state, a stale or recovery flow, or a flow with no user at
        // all matches no row and gets 404.
        auto query = Database::exec(
            db, QStringLiteral(R"(
            update auth.flow_state
               set auth_code_hash = ?, auth_code_issued_at = now(), user_id = coalesce(?::uuid, user_id)
             where id = ?::uuid and authentication_method = 'google' and auth_code_hash is null
               and created_at > now() - make_interval(secs => ?)
               and coalesce(?::uuid, user_id) is not null
            returning redirect_to)"),
            {SessionStore::hashToken(code), userId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : userId, flowId,
             kFlowSeconds, userId.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : userId});
        if (!query.next())
            throw AuthError(404, "flow_state_not_found",
                            QStringLiteral("invalid flow state, no valid flow state found"));
        return query.value(0).toString();
    });
    // The stored redirect is resolved again before the code is appended as a query member.
    return redirect(302, RedirectPolicy::withQuery(m_redirects.resolve(redirectTo), {{QStringLiteral("code"), code}}));
}

ApiResponse AuthService::token(const ApiRequest& request)
{
    // The key check runs first, so a request without a valid key is refused before its body is
    // parsed. grant_type comes from the query string, while the other values come from the JSON
    // body.
    requireKey(request);
    const QString grant = request.queryValue(QStringLiteral("grant_type")).value_or(QString());
    const QJsonObject body = jsonBody(request);

    if (grant == QLatin1String("pkce")) {
        const QString code = stringMember(body, "auth_code");
        const QString verifier = stringMember(body, "code_verifier");
        if (code.isEmpty() || verifier.isEmpty())
            throw AuthError(400, "validation_failed",
                            QStringLiteral("invalid request: both auth code and code verifier should be non-empty"));
        const auto result
            = m_context.database.runAsServer([&](QSqlDatabase& db) -> std::variant<QJsonObject, AuthError> {
                  auto query = Database::exec(db, QStringLiteral(R"(
                select id::text, user_id::text, code_challenge, code_challenge_method, authentication_method,
                       coalesce(auth_code_issued_at, created_at) < now() - make_interval(secs => ?)
                from auth.flow_state where auth_code_hash = ? for update)"),
                                              {kFlowSeconds, SessionStore::hashToken(code)});
                  if (!query.next())
                      return AuthError(404, "flow_state_not_found",
                                       QStringLiteral("invalid flow state, no valid flow state found"));
                  const QString flowId = query.value(0).toString();
                  const QString userId = query.value(1).toString();
                  if (query.value(5).toBool()) {
                      Database::exec(db, QStringLiteral("delete from auth.flow_state where id = ?::uuid"), {flowId});
                      return AuthError(422, "flow_state_expired",
                                       QStringLiteral("invalid flow state, flow state has expired"));
                  }
                  // A wrong verifier leaves the flow in place, so the code can still be redeemed
                  // with the right verifier until it expires.
                  if (!verifierMatches(verifier, query.value(2).toString(), query.value(3).toString()))
                      return AuthError(400, "bad_code_verifier",
                                       QStringLiteral("code challenge does not match previously saved code verifier"));
                  // Flows made by recover yield a recovery session, and every other flow counts as
                  // oauth.
                  const QString amr = query.value(4).toString() == QLatin1String("recovery")
                      ? QStringLiteral("recovery")
                      : QStringLiteral("oauth");
                  // The flow is deleted before the session opens, so the same code cannot be
                  // exchanged again.
                  Database::exec(db, QStringLiteral("delete from auth.flow_state where id = ?::uuid"), {flowId});
                  return m_sessions.openSession(db, userId, amr);
              });
        // The refusal came back as a value and is thrown here, after the database callback has
        // returned.
        if (const auto* error = std::get_if<AuthError>(&result))
            throw *error;
        return ApiResponse::json(200, std::get<QJsonObject>(result));
    }

    if (grant == QLatin1String("refresh_token")) {
        const QString refreshToken = stringMember(body, "refresh_token");
        const auto result
            = m_context.database.runAsServer([&](QSqlDatabase& db) { return m_sessions.refresh(db, refreshToken); });
        if (const auto* error = std::get_if<AuthError>(&result))
            throw *error;
        return ApiResponse::json(200, std::get<QJsonObject>(result));
    }

    if (grant == QLatin1String("password")) {
        // The address is lower-cased and compared with lower(email), so password sign-in ignores
        // case.
        const QString email = stringMember(body, "email").trimmed().toLower();
        const QString password = stringMember(body, "password");
        if (email.isEmpty() || password.isEmpty())
            throw AuthError(400, "invalid_credentials", QStringLiteral("Invalid login credentials"));
        const auto result
            = m_context.database.runAsServer([&](QSqlDatabase& db) -> std::variant<QJsonObject, AuthError> {
                  auto query = Database::exec(db, QStringLiteral(R"(
                select id::text, auth.server_password_matches(id, ?), email_confirmed_at is not null
                from auth.users where lower(email) = ?)"),
                                              {password, email});
                  // An unknown address and a wrong password get the same answer. An unconfirmed
                  // address is reported only once the password has matched.
                  if (!query.next() || !query.value(1).toBool())
                      return AuthError(400, "invalid_credentials", QStringLiteral("Invalid login credentials"));
                  if (!query.value(2).toBool())
                      return AuthError(400, "email_not_confirmed", QStringLiteral("Email not confirmed"));
                  return m_sessions.openSession(db, query.value(0).toString(), QStringLiteral("password"));
              });
        if (const auto* error = std::get_if<AuthError>(&result))
            throw *error;
        return ApiResponse::json(200, std::get<QJsonObject>(result));
    }

    // Any other grant, including none, is refused with 400 invalid_credentials and the text
    // unsupported_grant_type.
    throw AuthError(400, "invalid_credentials", QStringLiteral("unsupported_grant_type"));
}

ApiResponse AuthService::recover(const ApiRequest& request)
{
    // The address and the PKCE pair are validated before any database work. A malformed request
    // therefore fails the same way whether or not the address has an account.
    requireKey(request);
    const QJsonObject body = jsonBody(request);
    const QString email = stringMember(body, "email").trimmed().toLower();
    if (email.isEmpty())
        throw AuthError(400, "validation_failed", QStringLiteral("Password recovery requires an email"));
    const QString challenge = stringMember(body, "code_challenge");
    const QString method = validatePkce(challenge, stringMember(body, "code_challenge_method"));
    const QString redirectTo
        = m_redirects.resolve(request.queryValue(QStringLiteral("redirect_to")).value_or(QString()));

    m_context.database.runAsServer([&](QSqlDatabase& db) {
        auto user = Database::exec(db, QStringLiteral("select id::text, email from auth.users where lower(email) = ?"),
                                   {email});
        if (!user.next())
            return;  // no hint whether the address has an account
        const QString userId = user.value(0).toString();
        const QString recipient = user.value(1).toString();
        // Each request adds a new recovery flow and a new one-time token tied to it, with the
        // resolved redirect stored on both.
        const QString flowId = newFlow(db, challenge, method, QStringLiteral("recovery"), redirectTo, userId);
        // Only the hash of the random token is stored. The plain token appears only in the mailed
        // link, prefixed with pkce_, and verify strips that prefix.
        const QString token = SessionStore::randomToken(28);
        Database::exec(db, QStringLiteral(R"(
            insert into auth.one_time_tokens (user_id, token_hash, token_type, flow_state_id, redirect_to)
            values (?::uuid, ?, 'recovery', ?::uuid, ?))"),
                       {userId, SessionStore::hashToken(token), flowId, redirectTo});
        const QString link = RedirectPolicy::withQuery(m_context.config.publicUrl + QStringLiteral("/auth/v1/verify"),
                                                       {{QStringLiteral("token"), QStringLiteral("pkce_") + token},
                                                        {QStringLiteral("type"), QStringLiteral("recovery")},
                                                        {QStringLiteral("redirect_to"), redirectTo}});
        const QString text
            = QStringLiteral("Reset Password\n\nFollow this link to reset the password for your user:\n%1\n").arg(link);
        // The mail is written to auth.mail_outbox rather than sent, and outbox serves it to
        // service-role callers.
        Database::exec(db, QStringLiteral(R"(
            insert into auth.mail_outbox (recipient, subject, body, link) values (?, 'Reset Your Password', ?, ?))"),
                       {recipient, text, link});
    });
    // The reply is the same empty object whether or not a mail was queued.
    return ApiResponse::json(200, QJsonObject{});
}

ApiResponse AuthService::verify(const ApiRequest& request)
{
    const QString type = request.queryValue(QStringLiteral("type")).value_or(QString());
    QString token = request.queryValue(QStringLiteral("token")).value_or(QString());
    const QString requestedRedirect = request.queryValue(QStringLiteral("redirect_to")).value_or(QString());
    if (type != QLatin1String("recovery"))
        throw AuthError(400, "validation_failed", QStringLiteral("Unsupported verification type"));
    // Mailed links put pkce_ before the token, and a token without the prefix is looked up as is.
    if (token.startsWith(QLatin1String("pkce_")))
        token = token.mid(5);

    struct Outcome {
        QString redirectTo;
        QString code;
    };
    const Outcome outcome = m_context.database.runAsServer([&](QSqlDatabase& db) {
        auto query = Database::exec(db, QStringLiteral(R"(
            select t.id, t.user_id::text, t.flow_state_id::text, t.redirect_to,
                   t.used_at is not null or t.created_at < now() - make_interval(secs => ?)
            from auth.one_time_tokens t
            where t.token_hash = ? and t.token_type = 'recovery'
            for update)"),
                                    {kRecoveryLinkSeconds, SessionStore::hashToken(token)});
        // A token that is missing, already used, older than kRecoveryLinkSeconds (3600 s), or tied
        // to no flow sends the browser back with an error instead of a code. The redirect then
        // uses the resolved redirect_to from the link.
        if (!query.next() || query.value(4).toBool() || query.value(2).toString().isEmpty())
            return Outcome{m_redirects.resolve(requestedRedirect), {}};
        const qint64 tokenId = query.value(0).toLongLong();
        const QString userId = query.value(1).toString();
        const QString flowId = query.value(2).toString();
        const QString stored = query.value(3).toString();
        // The token is marked used before the code is issued, so the link works once; a second
        // click gets the otp_expired redirect.
        Database::exec(db, QStringLiteral("update auth.one_time_tokens set used_at = now() where id = ?"), {tokenId});
        // Following the link proves the address.
        Database::exec(db, QStringLiteral(R"(
            update auth.users set email_confirmed_at = coalesce(email_confirmed_at, now()), updated_at = now()
            where id = ?::uuid)"),
                       {userId});
        // The recovery flow gets a fresh code hash and issue time. The pkce grant checks that time
        // against kFlowSeconds and redeems the code as a recovery session.
        const QString code = QUuid::createUuid().toString(QUuid::WithoutBraces);
        Database::exec(db, QStringLiteral(R"(
            update auth.flow_state set auth_code_hash = ?, auth_code_issued_at = now() where id = ?::uuid)"),
                       {SessionStore::hashToken(code), flowId});
        // The link's own redirect_to is used only if the policy allows it; otherwise the address
        // stored with the token is resolved.
        const QString target = !requestedRedirect.isEmpty() && m_redirects.isAllowed(requestedRedirect)
            ? requestedRedirect
            : m_redirects.resolve(stored);
        return Outcome{target, code};
    });
    // An empty code marks the failure case. 303 makes the browser follow either redirect with GET.
    if (outcome.code.isEmpty())
        return redirect(303,
                        RedirectPolicy::withError(outcome.redirectTo, QStringLiteral("access_denied"),
                                                  QStringLiteral("otp_expired"),
                                                  QStringLiteral("Email link is invalid or has expired")));
    return redirect(303, RedirectPolicy::withQuery(outcome.redirectTo, {{QStringLiteral("code"), outcome.code}}));
}

ApiResponse AuthService::getUser(const ApiRequest& request)
{
    // requireUser has already confirmed that the session exists, so sub names that session's user.
    const QJsonObject claims = requireUser(request);
    const QString userId = claims.value("sub").toString();
    return ApiResponse::json(
        200, m_context.database.runAsServer([&](QSqlDatabase& db) { return SessionStore::userJson(db, userId); }));
}

ApiResponse AuthService::updateUser(const ApiRequest& request)
{
    const QJsonObject claims = requireUser(request);
    const QString userId = claims.value("sub").toString();
    const QJsonObject body = jsonBody(request);
    // An absent or null password or data is ignored. Any other wrong type fails before any
    // database work.
    const QJsonValue password = body.value("password");
    const QJsonValue data = body.value("data");
    const QJsonValue email = body.value("email");
    if (!password.isUndefined() && !password.isNull() && !password.isString())
        throw AuthError(400, "validation_failed", QStringLiteral("password must be a string"));
    if (!data.isUndefined() && !data.isNull() && !data.isObject())
        throw AuthError(400, "validation_failed", QStringLiteral("data must be an object"));

    const QJsonObject user = m_context.database.runAsServer([&](QSqlDatabase& db) {
        QJsonObject current = SessionStore::userJson(db, userId);
        // Sending the current address, in any case or with surrounding spaces, counts as no
        // change, and a different address is refused. Non-string email values are ignored.
        if (email.isString() && !email.toString().isEmpty()
            && email.toString().trimmed().toLower() != current.value("email").toString().toLower())
            throw AuthError(400, "validation_failed", QStringLiteral("Changing the e-mail address is not available"));
        if (password.isString()) {
            const QString text = password.toString();
            // Length counts UTF-16 code units, so "abcde" fails with 422 and a weak_password
            // member whose reasons list "length".
            if (text.size() < 6)
                throw AuthError(422, "weak_password", QStringLiteral("Password should be at least 6 characters."),
                                QJsonObject{{"weak_password", QJsonObject{{"reasons", QJsonArray{"length"}}}}});
            // A new password that matches the stored one is refused, and the stored hash is left
            // unchanged.
            auto same
                = Database::exec(db, QStringLiteral("select auth.server_password_matches(?::uuid, ?)"), {userId, text});
            if (same.next() && same.value(0).toBool())
                throw AuthError(422, "same_password",
                                QStringLiteral("New password should be different from the old password."));
            Database::exec(db, QStringLiteral(R"(
                update auth.users set encrypted_password = auth.server_hash_password(?), updated_at = now()
                where id = ?::uuid)"),
                           {text, userId});
        }
        if (data.isObject()) {
            QJsonObject meta = current.value("user_metadata").toObject();
            const QJsonObject changes = data.toObject();
            // Changes merge key by key. For example, {"a":null,"b":2} over {"a":1,"c":3} gives
            // {"c":3,"b":2}: null removes a key, and any other value sets it.
            for (auto it = changes.begin(); it != changes.end(); ++it) {
                if (it.value().isNull())
                    meta.remove(it.key());
                else
                    meta.insert(it.key(), it.value());
            }
            // The whole merged object replaces raw_user_meta_data.
            Database::exec(db, QStringLiteral(R"(
                update auth.users set raw_user_meta_data = ?::jsonb, updated_at = now() where id = ?::uuid)"),
                           {QString::fromUtf8(QJsonDocument(meta).toJson(QJsonDocument::Compact)), userId});
        }
        // The user is read again, so the reply shows the stored changes.
        return SessionStore::userJson(db, userId);
    });
    return ApiResponse::json(200, user);
}

ApiResponse AuthService::logout(const ApiRequest& request)
{
    // A missing scope means global. The scope is checked before the token, so an unknown scope is
    // refused even without a valid session.
    const QString scope = request.queryValue(QStringLiteral("scope")).value_or(QStringLiteral("global"));
    if (scope != QLatin1String("global") && scope != QLatin1String("local") && scope != QLatin1String("others"))
        throw AuthError(400, "validation_failed", QStringLiteral("Unsupported logout scope \"%1\"").arg(scope));
    const QJsonObject claims = requireUser(request);
    const QString userId = claims.value("sub").toString();
    const QString sessionId = claims.value("session_id").toString();
    m_context.database.runAsServer([&](QSqlDatabase& db) {
        // local removes only this token's session, others removes every other session of the user,
        // and global removes all of them.
        if (scope == QLatin1String("local"))
            Database::exec(db, QStringLiteral("delete from auth.sessions where id = ?::uuid"), {sessionId});
        else if (scope == QLatin1String("others"))
            Database::exec(db, QStringLiteral("delete from auth.sessions where user_id = ?::uuid and id <> ?::uuid"),
                           {userId, sessionId});
        else
            Database::exec(db, QStringLiteral("delete from auth.sessions where user_id = ?::uuid"), {userId});
    });
    return ApiResponse::empty(204);
}

ApiResponse AuthService::outbox(const ApiRequest& request)
{
    // The outbox holds live reset links: only the service role may read it.
    const QJsonObject claims = requireKey(request);
    // Any other role is refused with 403, even after passing the key check.
    if (claims.value("role").toString() != QLatin1String("service_role"))
        throw AuthError(403, "not_admin",
                        QStringLiteral("User not allowed: the outbox is readable with a service role key only"));
    // An empty email filter returns every mail. Otherwise, mails are matched by lower-cased
    // recipient.
    const QString email = request.queryValue(QStringLiteral("email")).value_or(QString()).trimmed().toLower();
    const QJsonArray mails = m_context.database.runAsServer([&](QSqlDatabase& db) {
        auto query = Database::exec(db, QStringLiteral(R"(
            select coalesce(json_agg(json_build_object('id', id, 'to', recipient, 'subject', subject, 'body', body,
                                                       'link', link, 'created_at', created_at) order by id), '[]')::text
            from auth.mail_outbox where ? = '' or lower(recipient) = ?)"),
                                    {email, email});
        // json_agg over no rows gives null, and coalesce turns that into '[]'. The single result
        // row therefore always parses to an array, ordered by id.
        query.next();
        return QJsonDocument::fromJson(query.value(0).toString().toUtf8()).array();
    });
    return ApiResponse::json(200, mails);
}

}  // namespace talvine::backend
