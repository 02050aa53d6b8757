/*
 * Implements the auth client's server calls, PKCE sign-in and password recovery, and the session's
 * lifecycle on top of a secret vault and an HTTP transport. Server calls go through call(), which
 * sends via request() and turns a failed answer into AuthException or AuthRetryableFetchException
 * through throwAuthError. The session lives in m_session and is mirrored to the vault by
 * saveSession and removeSession, which both bump m_generation so that an in-flight refresh can
 * tell its result is stale. Refreshes funnel through refreshWith, where concurrent callers share
 * one attempt through m_refreshing and the refreshFinished signal; tick() starts them
 * periodically. State changes go through emitState, which also records the latest state for late
 * listeners.
 */
#include "supabase/auth_client.h"
#include "supabase/supabase_log.h"

#include "clock/clock.h"
#include "plugins/url_launcher.h"
#include "supabase/auth_exception.h"
#include "supabase/auth_retryable_fetch_exception.h"
#include "supabase/pkce.h"
#include "supabase/query_string.h"

#include <QCoroSignal>
#include <QDebug>
#include <QJsonArray>
#include <QJsonDocument>
#include <QUrlQuery>

namespace talvine::supabase {

namespace {

// Appended to a stored verifier to mark it as belonging to a password-recovery request;
// exchangeCodeForSession strips it and emits passwordRecovery instead of signedIn.
const QString kRecoverySuffix = QLatin1String("/recovery");

// Only these statuses make a failure retryable; 500 to 504 and 520 to 530 qualify, while 505 or
// 429 fall through to a plain AuthException.
bool isRetryableStatus(int status)
{
    return (status >= 500 && status <= 504) || (status >= 520 && status <= 530);
}

// Takes the first of these keys whose value is a string; when none is, the whole body becomes the
// message as compact JSON.
QString messageOf(const QJsonObject& body)
{
    for (const char* key : {"msg", "message", "error_description", "error"}) {
        const QJsonValue v = body.value(QLatin1String(key));
        if (v.isString())
            return v.toString();
    }
    return QString::fromUtf8(QJsonDocument(body).toJson(QJsonDocument::Compact));
}

// Maps a failed auth answer to the exception auth-js would raise.
[[noreturn]] void throwAuthError(const HttpResponse& response)
{
    // A status of 0 is treated as an answer that never arrived, so it is always retryable and
    // needs no body.
    if (response.status == 0)
        throw AuthRetryableFetchException(response.errorText.isEmpty()
                                              ? QLatin1String("Failed to reach the authentication server")
                                              : response.errorText);
    const QString status = QString::number(response.status);
    const QJsonDocument doc = QJsonDocument::fromJson(response.body);
    if (isRetryableStatus(response.status)) {
        QString message = doc.isObject() ? messageOf(doc.object()) : QString::fromUtf8(response.reasonPhrase);
        if (message.trimmed().isEmpty())
            message = QString::fromLatin1("Authentication server error (HTTP %1)").arg(status);
        throw AuthRetryableFetchException(message, status);
    }
    if (!doc.isObject())
        throw AuthException(response.body.isEmpty() ? QString::fromLatin1("HTTP %1 error").arg(status)
                                                    : QString::fromUtf8(response.body),
                            status, QLatin1String("unknown"));
    const QJsonObject body = doc.object();
    QString code;
    // The header value is compared byte-wise, so ISO-formatted versions at or after the one
    // request() sends read the error code from "code"; older or absent versions read "error_code".
    const QByteArray version = response.header("X-Supabase-Api-Version");
    if (!version.isEmpty() && version >= "2024-01-01" && body.value(QLatin1String("code")).isString())
        code = body.value(QLatin1String("code")).toString();
    else
        code = body.value(QLatin1String("error_code")).toString();
    if (code == QLatin1String("session_not_found"))
        throw AuthException(QLatin1String("Auth session missing!"), status, code);
    throw AuthException(messageOf(body), status, code);
}

// Serializes a one-element array and cuts off its brackets, giving the quoted and escaped JSON
// literal of value; for abc the array is ["abc"] and the result is "abc" with its quotes.
QString jsonString(const QString& value)
{
    const QByteArray array = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// Reverses jsonString by wrapping the stored text in brackets again; malformed text, or anything
// that is not a single string, gives nullopt.
std::optional<QString> parseJsonString(const QString& stored)
{
    const QJsonDocument doc = QJsonDocument::fromJson("[" + stored.toUtf8() + "]");
    if (!doc.isArray() || !doc.array().at(0).isString())
        return std::nullopt;
    return doc.array().at(0).toString();
}

// Query and fragment parameters of a link, the query winning.
// Form-encoded: '+' stands for a space.
QUrlQuery formQuery(QString encoded)
{
    // QUrlQuery does not read '+' as a space, so it is turned into %20 before parsing; a literal
    // plus arrives already encoded as %2B and is unaffected.
    return QUrlQuery(encoded.replace(QLatin1Char('+'), QLatin1String("%20")));
}

// Fragment items go in first; each key found in the query then replaces every fragment item with
// that key, so for #code=a?code=b the query's code=b is what remains.
QUrlQuery linkParameters(const QUrl& link)
{
    QUrlQuery merged = formQuery(link.fragment(QUrl::FullyEncoded));
    const QUrlQuery query = formQuery(link.query(QUrl::FullyEncoded));
    for (const auto& [key, value] : query.queryItems(QUrl::FullyDecoded)) {
        merged.removeAllQueryItems(key);
        merged.addQueryItem(key, value);
    }
    return merged;
}

}  // namespace

AuthClient::AuthClient(Config config, QObject* parent)
    : QObject(parent), m_config(std::move(config)), m_vault(m_config.secretStore.get())
{
    // Registering AuthState lets it travel through queued signal connections.
    qRegisterMetaType<AuthState>();
}

// Coroutines of refreshAttempts hold their own copy of m_alive, so after destruction they stop
// retrying instead of touching the destroyed client.
AuthClient::~AuthClient()
{
    *m_alive = false;
}

// --- Requests --------------------------------------------------------------------------------

QCoro::Task<HttpResponse> AuthClient::request(QByteArray method, QString path, QueryItems query,
                                              std::optional<QJsonObject> body, QString bearer)
{
    HttpRequest req;
    req.method = method;
    req.url = buildUrl(m_config.authUrl, path, query);
    req.setHeader("apikey", m_config.anonKey.toUtf8());
    // An empty bearer falls back to the anonymous key, so unauthenticated calls still carry an
    // Authorization header.
    req.setHeader("Authorization", "Bearer " + (bearer.isEmpty() ? m_config.anonKey : bearer).toUtf8());
    req.setHeader("X-Client-Info", m_config.clientInfo);
    req.setHeader("X-Supabase-Api-Version", "2024-01-01");
    // Every non-GET request gets a JSON body, an empty object when none is given.
    if (method != "GET") {
        req.setHeader("Content-Type", "application/json;charset=UTF-8");
        req.body = QJsonDocument(body.value_or(QJsonObject())).toJson(QJsonDocument::Compact);
    }
    auto transport = m_config.transport;  // keeps the transport alive across the wait
    co_return co_await transport->send(std::move(req));
}

// A successful answer whose body is not a JSON object yields an empty object, not an error;
// callers then fail when they parse a session or user from it.
QCoro::Task<QJsonObject> AuthClient::call(QByteArray method, QString path, QueryItems query,
                                          std::optional<QJsonObject> body, QString bearer)
{
    const HttpResponse response = co_await request(method, path, query, body, bearer);
    if (!response.ok())
        throwAuthError(response);
    co_return QJsonDocument::fromJson(response.body).object();
}

// --- State -----------------------------------------------------------------------------------

void AuthClient::emitState(AuthChangeEvent event)
{
    // Kept so onAuthStateChange can replay the current state to listeners that connect after it
    // was emitted.
    m_latest = AuthState{event, m_session};
    emit authStateChanged(*m_latest);
}

QMetaObject::Connection AuthClient::onAuthStateChange(QObject* context, std::function<void(const AuthState&)> listener)
{
    // The replay runs synchronously, before the connection exists.
    if (m_latest)
        listener(*m_latest);
    return connect(this, &AuthClient::authStateChanged, context, std::move(listener));
}

QCoro::Task<> AuthClient::saveSession(Session session)
{
    // Bumped before the awaited write, so a refresh that began earlier sees the change even while
    // the write is pending.
    ++m_generation;
    m_session = session;
    const QString key = m_config.storageKey;
    const QString value = QString::fromUtf8(QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact));
    co_await m_vault.write(key, value);
}

QCoro::Task<> AuthClient::removeSession()
{
    ++m_generation;
    m_session.reset();
    const QString sessionKey = m_config.storageKey;
    // The PKCE verifier is removed with the session, so a sign-out also cancels any pending code
    // exchange.
    const QString codeKey = verifierKey();
    co_await m_vault.remove(sessionKey);
    co_await m_vault.remove(codeKey);
}

QCoro::Task<> AuthClient::initialize()
{
    const auto stored = co_await m_vault.read(m_config.storageKey);
    if (stored) {
        const QJsonDocument doc = QJsonDocument::fromJson(stored->toUtf8());
        // A stored value that is not a JSON object or does not parse as a session is deleted, so
        // it is not read again at the next start.
        m_session = doc.isObject() ? Session::fromStored(doc.object()) : std::nullopt;
        if (!m_session)
            co_await m_vault.remove(m_config.storageKey);
    }
    m_initialized = true;
    emitState(AuthChangeEvent::initialSession);
    // initialSession is emitted before the refresh is started, with the possibly stale session;
    // the refresh is started without being awaited and later emits tokenRefreshed.
    if (m_session && m_config.autoRefreshToken
        && m_session->expiresWithin(Clock::instance().epochMs(), kExpiryMarginMs))
        backgroundRefresh();
    if (m_config.autoRefreshToken)
        startAutoRefresh();
}

// --- PKCE and OAuth --------------------------------------------------------------------------

QCoro::Task<QString> AuthClient::startPkce(bool recovery)
{
    // Each call replaces whatever verifier the slot held, including a pending sign-in's.
    const QString verifier = Pkce::generateVerifier();
    // (Arguments are built before the co_await: GCC 12 mishandles temporaries there.)
    const QString key = verifierKey();
    // With recovery set, the stored text carries kRecoverySuffix, while the challenge is computed
    // from the bare verifier.
    const QString stored = jsonString(recovery ? verifier + kRecoverySuffix : verifier);
    co_await m_vault.write(key, stored);
    co_return Pkce::challenge(verifier);
}

QCoro::Task<QUrl> AuthClient::getOAuthSignInUrl(QString provider, QString redirectTo, QString scopes,
                                                QueryItems queryParams)
{
    // A sign-in still pending keeps its verifier: replacing it would make the page opened first
    // fail when it comes back. (The slot holds it until an exchange, an error link, a sign-out or
    // a recovery request takes it.)
    const qint64 now = Clock::instance().epochMs();
    std::optional<QString> pending;
    // Only a sign-in started by this client less than kPendingSignInMs ago is reused;
    // m_signInStartedMs is -1 until one starts and again after a sign-out.
    if (m_signInStartedMs >= 0 && now - m_signInStartedMs < kPendingSignInMs) {
        const auto stored = co_await m_vault.read(verifierKey());
        pending = stored ? parseJsonString(*stored) : std::nullopt;
        // A recovery verifier is never reused for OAuth, so a reset request made meanwhile forces
        // a fresh verifier.
        if (pending && (pending->isEmpty() || pending->endsWith(kRecoverySuffix)))
            pending.reset();
    }
    QString challenge;
    if (pending) {
        challenge = Pkce::challenge(*pending);
    } else {
        challenge = co_await startPkce(false);
        // The start time is set only when a new verifier is stored, so repeated calls within the
        // window never extend it.
        m_signInStartedMs = now;
    }
    QueryItems query{{QLatin1String("provider"), provider}};
    if (!redirectTo.isEmpty())
        query.append({QLatin1String("redirect_to"), redirectTo});
    if (!scopes.isEmpty())
        query.append({QLatin1String("scopes"), scopes});
    query.append({QLatin1String("code_challenge"), challenge});
    query.append({QLatin1String("code_challenge_method"), QString::fromLatin1(Pkce::kMethod)});
    query.append(queryParams);
    co_return buildUrl(m_config.authUrl, QLatin1String("authorize"), query);
}

QCoro::Task<bool> AuthClient::signInWithOAuth(QString provider, QString redirectTo, QString scopes,
                                              QueryItems queryParams)
{
    // Checked before any verifier is stored, so a missing launcher leaves the vault untouched.
    if (!m_config.urlLauncher)
        throw AuthException(QLatin1String("No URL launcher to open the sign-in page"));
    const QUrl url = co_await getOAuthSignInUrl(provider, redirectTo, scopes, queryParams);
    co_return co_await m_config.urlLauncher->launch(url);
}

// Static: it only inspects the merged query and fragment parameters of the link and needs no
// client state.
bool AuthClient::isAuthLink(const QUrl& link)
{
    const QUrlQuery params = linkParameters(link);
    for (const char* key : {"code", "error", "error_code", "error_description"})
        if (params.hasQueryItem(QLatin1String(key)))
            return true;
    return false;
}

QCoro::Task<bool> AuthClient::handleLink(QUrl link)
{
    const QUrlQuery params = linkParameters(link);
    const auto value = [&](const char* key) { return params.queryItemValue(QLatin1String(key), QUrl::FullyDecoded); };
    // Any one of the three error parameters marks the link as failed, even when a code is present
    // too.
    if (params.hasQueryItem(QLatin1String("error")) || params.hasQueryItem(QLatin1String("error_code"))
        || params.hasQueryItem(QLatin1String("error_description"))) {
        QString message = value("error_description");
        if (message.isEmpty())
            message = value("error");
        // Falls back to the error parameter for both message and code, so an error-only link still
        // raises an AuthException with both filled.
        QString code = value("error_code");
        if (code.isEmpty())
            code = value("error");
        // The verifier is dropped before throwing, so the next sign-in starts fresh.
        co_await m_vault.remove(m_config.storageKey + QLatin1String("-code-verifier"));
        throw AuthException(message, {}, code);
    }
    if (!params.hasQueryItem(QLatin1String("code")))
        co_return false;
    const QString code = value("code");
    co_await exchangeCodeForSession(code);
    co_return true;
}

QCoro::Task<Session> AuthClient::exchangeCodeForSession(QString authCode)
{
    const auto stored = co_await m_vault.read(verifierKey());
    const std::optional<QString> verifierText = stored ? parseJsonString(*stored) : std::nullopt;
    if (!verifierText || verifierText->isEmpty())
        throw AuthException(QLatin1String("PKCE code verifier not found in storage. This can happen if the "
                                          "auth flow was initiated in another app or on another device."),
                            {}, QLatin1String("pkce_code_verifier_not_found"));
    QString verifier = *verifierText;
    // Example: a stored value of v/recovery becomes verifier v with recovery set; a bare v leaves
    // recovery false.
    const bool recovery = verifier.endsWith(kRecoverySuffix);
    if (recovery)
        verifier.chop(kRecoverySuffix.size());

    QJsonObject answer;
    std::exception_ptr failure;
    try {
        const QueryItems query{{QLatin1String("grant_type"), QLatin1String("pkce")}};
        const QJsonObject body{{QLatin1String("auth_code"), authCode}, {QLatin1String("code_verifier"), verifier}};
        answer = co_await call("POST", QLatin1String("token"), query, body);
    } catch (...) {
        failure = std::current_exception();
    }
    // Removed before the failure is rethrown or the answer is parsed, so a failed exchange cannot
    // be retried with the same verifier.
    co_await m_vault.remove(m_config.storageKey
                            + QLatin1String("-code-verifier"));  // one exchange per verifier, whatever its outcome
    if (failure)
        std::rethrow_exception(failure);
    auto session = Session::fromServer(answer, Clock::instance().epochMs());
    if (!session)
        throw AuthException(QLatin1String("The auth server answered without a session"), {}, QLatin1String("unknown"));
    co_await saveSession(*session);
    // The session is persisted before signedIn or passwordRecovery is emitted, so listeners that
    // read currentSession() see it.
    emitState(recovery ? AuthChangeEvent::passwordRecovery : AuthChangeEvent::signedIn);
    co_return *session;
}

// --- Password --------------------------------------------------------------------------------

QCoro::Task<> AuthClient::resetPasswordForEmail(QString email, QString redirectTo)
{
    // The recovery verifier is stored before the request, because the code in the e-mail link is
    // exchanged later against it.
    const QString challenge = co_await startPkce(true);
    QueryItems query;
    if (!redirectTo.isEmpty())
        query.append({QLatin1String("redirect_to"), redirectTo});
    std::exception_ptr failure;
    try {
        const QJsonObject body{
            {QLatin1String("email"), email},
            {QLatin1String("code_challenge"), challenge},
            {QLatin1String("code_challenge_method"), QString::fromLatin1(Pkce::kMethod)},
            {QLatin1String("gotrue_meta_security"), QJsonObject{{QLatin1String("captcha_token"), QJsonValue::Null}}}};
        co_await call("POST", QLatin1String("recover"), query, body);
    } catch (...) {
        failure = std::current_exception();
    }
    // On success the verifier stays for the later exchange; only a failed request removes it.
    if (failure) {
        co_await m_vault.remove(m_config.storageKey + QLatin1String("-code-verifier"));
        std::rethrow_exception(failure);
    }
}

QCoro::Task<User> AuthClient::updateUser(UserAttributes attributes)
{
    // Going through session() may refresh first, so the token sent is valid when the session could
    // be refreshed.
    const auto current = co_await session();
    if (!current)
        throw AuthException(QLatin1String("Auth session missing!"), QLatin1String("400"),
                            QLatin1String("session_missing"));
    QJsonObject body{{QLatin1String("code_challenge"), QJsonValue::Null},
                     {QLatin1String("code_challenge_method"), QJsonValue::Null}};
    if (attributes.password)
        body.insert(QLatin1String("password"), *attributes.password);
    if (attributes.data)
        body.insert(QLatin1String("data"), *attributes.data);
    const QueryItems noQuery;
    const QString token = current->accessToken;
    const QJsonObject answer = co_await call("PUT", QLatin1String("user"), noQuery, body, token);
    auto user = User::fromJson(answer);
    if (!user)
        throw AuthException(QLatin1String("The auth server answered without a user"), {}, QLatin1String("unknown"));
    // The new user is stored only when the session still has the token used for the call; a
    // refresh or sign-out during the request leaves the stored session as it is, while userUpdated
    // is still emitted.
    if (m_session && m_session->accessToken == current->accessToken) {
        Session updated = *m_session;
        updated.user = user;
        co_await saveSession(updated);
    }
    emitState(AuthChangeEvent::userUpdated);
    co_return *user;
}

// --- Session ---------------------------------------------------------------------------------

QCoro::Task<> AuthClient::signOut(SignOutScope scope)
{
    const QString scopeText = scope == SignOutScope::global ? QLatin1String("global")
        : scope == SignOutScope::local                      ? QLatin1String("local")
                                                            : QLatin1String("others");
    // With no session this scope does nothing and reports no error; with one, a failed call
    // propagates to the caller.
    if (scope == SignOutScope::others) {
        // Nothing local changes: only the server's answer counts.
        if (m_session) {
            const QString token = m_session->accessToken;
            const QueryItems query{{QLatin1String("scope"), scopeText}};
            co_await call("POST", QLatin1String("logout"), query, std::nullopt, token);
        }
        co_return;
    }
    // The session leaves this machine first, whether or not the server can be told.
    const QString token = m_session ? m_session->accessToken : QString();
    co_await removeSession();
    // Resetting the start time ends any pending sign-in, so the next getOAuthSignInUrl stores a
    // new verifier.
    m_signInStartedMs = -1;
    emitState(AuthChangeEvent::signedOut);
    // The token was captured before removeSession cleared m_session; revoke is started without
    // being awaited, so signOut returns once the local state is gone.
    if (!token.isEmpty())
        revoke(token, scopeText);
}

QCoro::Task<> AuthClient::revoke(QString accessToken, QString scope)
{
    try {
        const QueryItems query{{QLatin1String("scope"), scope}};
        co_await call("POST", QLatin1String("logout"), query, std::nullopt, accessToken);
    } catch (const AuthException& e) {
        // A session the server no longer knows is as good as revoked.
        const int status = e.statusCode().toInt();
        // These statuses and the session_not_found code end silently; any other AuthException is
        // only logged.
        if (status != 401 && status != 403 && status != 404 && e.code() != QLatin1String("session_not_found"))
            qCWarning(lcNet).noquote() << "Ending the session on the server failed (it stays signed out here):"
                                       << e.message();
    } catch (const std::exception& e) {
        qCWarning(lcNet, "Ending the session on the server failed (it stays signed out here): %s", e.what());
    }
}

QCoro::Task<Session> AuthClient::refreshAttempts(QString refreshToken)
{
    const qint64 start = Clock::instance().epochMs();
    auto alive = m_alive;
    // The loop ends only by returning a session or by throwing; anything other than a retryable
    // fetch failure leaves at once.
    for (int attempt = 0;; ++attempt) {
        try {
            const QueryItems query{{QLatin1String("grant_type"), QLatin1String("refresh_token")}};
            const QJsonObject body{{QLatin1String("refresh_token"), refreshToken}};
            const QJsonObject answer = co_await call("POST", QLatin1String("token"), query, body);
            auto session = Session::fromServer(answer, Clock::instance().epochMs());
            if (!session)
                throw AuthException(QLatin1String("The auth server answered without a session"), {},
                                    QLatin1String("unknown"));
            co_return *session;
        } catch (const AuthRetryableFetchException&) {
            // Delays double from 200 ms, capped at a shift of 16. With instant failures the waits
            // are 200, 400, ... 12800 ms, 25400 ms in total; the next delay of 25600 ms would end
            // past kRetryWindowMs, so the eighth failure is rethrown.
            const qint64 delay = 200LL << qMin(attempt, 16);
            if (!*alive || Clock::instance().epochMs() + delay - start > kRetryWindowMs)
                throw;
        }
        const qint64 delay = 200LL << qMin(attempt, 16);
        co_await Clock::instance().sleep(delay);
        if (!*alive)
            throw AuthRetryableFetchException(QLatin1String("The client was closed during the refresh"));
    }
}

QCoro::Task<Session> AuthClient::refreshWith(QString refreshToken)
{
    // A second caller waits for the attempt in flight and gets its result or its exception,
    // whatever refresh token it passed.
    if (m_refreshing) {
        co_await qCoro(this, &AuthClient::refreshFinished);
        if (m_refreshError)
            std::rethrow_exception(m_refreshError);
        co_return Session(*m_refreshResult);  // a copy: QCoro moves from an lvalue given to co_return
    }
    m_refreshing = true;
    m_refreshError = nullptr;
    m_refreshResult.reset();
    // Snapshot of m_generation; a sign-out or another save while the request is pending changes it
    // and the result is discarded.
    const quint64 generation = m_generation;
    bool removeAfterFailure = false;
    QString refusal;
    try {
        Session session = co_await refreshAttempts(refreshToken);
        if (generation != m_generation)
            throw AuthException(QLatin1String("The session changed during the refresh"), {},
                                QLatin1String("session_changed"));
        // Keeps the current user when the refresh answer carries none.
        if (!session.user && m_session)
            session.user = m_session->user;
        co_await saveSession(session);  // persisted before anyone hears of it
        m_failedRefreshToken.clear();
        m_refreshResult = session;
        // Cleared before the signals so that listeners and joined waiters see the refresh as
        // finished.
        m_refreshing = false;
        emitState(AuthChangeEvent::tokenRefreshed);
        emit refreshFinished();
        co_return session;
    } catch (const AuthRetryableFetchException&) {
        m_refreshError = std::current_exception();
    } catch (const AuthException& e) {
        m_refreshError = std::current_exception();
        const bool expired = !m_session || m_session->expiresWithin(Clock::instance().epochMs(), 0);
        // The session is removed only when the server refused for good, the session is unchanged
        // since the start, and its access token has already expired; a refusal while the token is
        // still valid keeps it usable until then.
        removeAfterFailure = generation == m_generation && e.code() != QLatin1String("session_changed") && expired;
        refusal = e.message();
    } catch (...) {
        m_refreshError = std::current_exception();
    }
    if (removeAfterFailure) {
        // Non-retryable failure of an already expired session: it cannot be used any more.
        co_await removeSession();
        emit sessionExpired(refusal);
        emitState(AuthChangeEvent::signedOut);
    }
    // Recorded for every failure, so tick() waits kFailureCooldownMs before trying the same token
    // again.
    m_failedRefreshToken = refreshToken;
    m_failedAtMs = Clock::instance().epochMs();
    m_refreshing = false;
    emit refreshFinished();
    std::rethrow_exception(m_refreshError);
}

QCoro::Task<Session> AuthClient::refreshSession()
{
    if (m_refreshing) {
        // Joins the refresh in flight; refreshWith never reads the token on that path, so an empty
        // one is passed.
        const QString shared;
        co_return co_await refreshWith(shared);
    }
    if (!m_session)
        throw AuthException(QLatin1String("Auth session missing!"), QLatin1String("400"),
                            QLatin1String("session_missing"));
    const QString refreshToken = m_session->refreshToken;
    co_return co_await refreshWith(refreshToken);
}

// Swallows and logs every std::exception, so ticks and initialize() can start it without awaiting.
QCoro::Task<> AuthClient::backgroundRefresh()
{
    try {
        co_await refreshSession();
    } catch (const std::exception& e) {
        qCWarning(lcNet, "Session refresh failed: %s", e.what());
    }
}

QCoro::Task<std::optional<Session>> AuthClient::session()
{
    if (!m_session)
        co_return std::nullopt;
    // A refresh in flight is joined even for a fresh session, so callers get the newest token.
    if (!m_session->expiresWithin(Clock::instance().epochMs(), kExpiryMarginMs) && !m_refreshing)
        co_return std::optional<Session>(m_session);
    try {
        co_return co_await refreshSession();
    } catch (const std::exception& e) {
        // The session answers while it lasts.
        qCWarning(lcNet, "Session refresh failed: %s", e.what());
    }
    // After a failed refresh the old session is still returned until its token actually expires,
    // which covers being offline briefly.
    if (m_session && !m_session->expiresWithin(Clock::instance().epochMs(), 0))
        co_return std::optional<Session>(m_session);
    co_return std::nullopt;
}

QCoro::Task<QString> AuthClient::accessToken()
{
    // Signed out: the anonymous key is sent instead of throwing.
    if (!m_session)
        co_return QString(m_config.anonKey);
    const auto current = co_await session();
    if (current)
        co_return QString(current->accessToken);
    // The refresh could not be made (offline): the session stays, and so does its token. The
    // server refuses it, which the caller shows, rather than answering as to someone signed out.
    if (m_session)
        co_return QString(m_session->accessToken);
    throw AuthException(QLatin1String("Auth session missing!"), QLatin1String("400"), QLatin1String("session_missing"));
}

void AuthClient::tick()
{
    if (!m_session || m_refreshing)
        return;
    const qint64 now = Clock::instance().epochMs();
    // Example: a refresh of token t failed at 0 s; ticks before 60 s do nothing for t, while a new
    // refresh token is tried at once.
    if (m_session->refreshToken == m_failedRefreshToken && now - m_failedAtMs < kFailureCooldownMs)
        return;
    // expiresAt is in seconds. Example: 100 s left gives 100000 / 30000 = 3 ticks, which is within
    // kTickThreshold, so a refresh starts; 120 s gives 4 and waits.
    const qint64 ticks = (m_session->expiresAt * 1000 - now) / kTickMs;
    if (m_session->expiresAt * 1000 - now < 0 || ticks <= kTickThreshold)
        backgroundRefresh();
}

void AuthClient::startAutoRefresh()
{
    // Replaces any previous ticker, and the immediate tick() handles a session that is already
    // close to expiry without waiting 30 s.
    m_ticker = Clock::instance().callEvery(kTickMs, [this] { tick(); });
    tick();
}

void AuthClient::stopAutoRefresh()
{
    // Only the ticker stops; a refresh already started still runs to its end.
    m_ticker.reset();
}

}  // namespace talvine::supabase
