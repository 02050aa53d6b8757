#pragma once

#include "clock/clock_timer.h"
#include "supabase/auth_state.h"
#include "supabase/http_transport.h"
#include "supabase/secret_vault.h"
#include "supabase/session.h"
#include "supabase/user.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPair>
#include <QUrl>
#include <functional>
#include <memory>
#include <optional>

namespace talvine::plugins {
class UrlLauncher;
}

namespace talvine::supabase {

// The changes updateUser() can make.
struct UserAttributes {
    std::optional<QString> password;
    std::optional<QJsonObject> data;  // user metadata
};

enum class SignOutScope { global, local, others };

// Authentication against the auth server (GoTrue) with the PKCE flow: the OAuth sign-in
// through the system browser, the answers that come back as app links, password recovery and
// update, sign-out, the session (persisted in the secret store, restored at start, refreshed
// automatically) and the auth state stream.
//
// Obtained from SupabaseClient::auth(); lives as long as the client.
class AuthClient final : public QObject {
    Q_OBJECT
public:
    struct Config {
        QUrl authUrl;  // <project>/auth/v1
        QString anonKey;
        QByteArray clientInfo;
        QString storageKey;  // secret-store key of the session
        bool autoRefreshToken = true;
        std::shared_ptr<HttpTransport> transport;
        std::shared_ptr<SecretStore> secretStore;
        plugins::UrlLauncher* urlLauncher = nullptr;
    };

    static constexpr qint64 kTickMs = 30'000;
    static constexpr int kTickThreshold = 3;  // refresh once fewer ticks remain (< 120 s)
    static constexpr qint64 kExpiryMarginMs = 90'000;
    static constexpr qint64 kRetryWindowMs = 30'000;
    static constexpr qint64 kFailureCooldownMs = 2 * kTickMs;
    // How long a sign-in started in the browser counts as pending: the auth server keeps a flow
    // for five minutes. A sign-in started again meanwhile goes on with the same verifier.
    static constexpr qint64 kPendingSignInMs = 300'000;

    explicit AuthClient(Config config, QObject* parent = nullptr);
    ~AuthClient() override;

    // Restores the stored session (if any) and starts the refresh ticker. A stored session
    // that is about to expire is refreshed in the background, not waited for. Emits
    // initialSession.
    QCoro::Task<> initialize();

    // --- OAuth sign-in with PKCE -------------------------------------------------------------
    // The authorize address for provider; stores a fresh PKCE verifier, unless a sign-in started
    // less than kPendingSignInMs ago still waits for its answer: that one's verifier is kept, so
    // the page opened first can still complete the sign-in.
    QCoro::Task<QUrl> getOAuthSignInUrl(QString provider, QString redirectTo = {}, QString scopes = {},
                                        QList<QPair<QString, QString>> queryParams = {});
    // Opens the authorize address through the URL launcher; true when it was launched. The
    // session arrives later, when the browser returns to the app (handleLink).
    QCoro::Task<bool> signInWithOAuth(QString provider, QString redirectTo = {}, QString scopes = {},
                                      QList<QPair<QString, QString>> queryParams = {});
    // Turns an auth code into a session with the stored verifier; emits signedIn (or
    // passwordRecovery when the verifier belonged to a recovery request).
    QCoro::Task<Session> exchangeCodeForSession(QString authCode);
    // Handles an incoming link: error parameters raise AuthException; a code with a stored
    // verifier is exchanged. False when the link carried neither.
    QCoro::Task<bool> handleLink(QUrl link);
    // Whether link carries an auth answer (a code or error parameters).
    static bool isAuthLink(const QUrl& link);

    // --- Password -------------------------------------------------------------------------------
    // Asks for the recovery e-mail; its link leads back to redirectTo with a code.
    QCoro::Task<> resetPasswordForEmail(QString email, QString redirectTo = {});
    // Changes the signed-in user; emits userUpdated.
    QCoro::Task<User> updateUser(UserAttributes attributes);

    // --- Session --------------------------------------------------------------------------------
    // Ends the session: locally at once (the stored session and verifier removed, signedOut
    // emitted), then on the server in the background, where a failure (offline, an expired
    // token) is only logged. The scope "others" changes nothing here: it only asks the server,
    // and its failures propagate.
    QCoro::Task<> signOut(SignOutScope scope = SignOutScope::global);
    // Refreshes now (sharing a refresh already in flight).
    QCoro::Task<Session> refreshSession();
    // The session to use for a request: refreshed first when less than 90 s remain. Nothing when
    // signed out (or when the refresh failed and the token has already expired).
    QCoro::Task<std::optional<Session>> session();
    // The access token to send: the anonymous key when signed out, else the session's (refreshed
    // first when it is about to expire). A session whose refresh failed on the way (offline) is
    // kept and its token sent as it is, never swapped for the anonymous key; one that the
    // refresh removed raises AuthException.
    QCoro::Task<QString> accessToken();

    std::optional<Session> currentSession() const { return m_session; }
    std::optional<User> currentUser() const { return m_session ? m_session->user : std::nullopt; }
    std::optional<AuthState> latestState() const { return m_latest; }
    bool isInitialized() const { return m_initialized; }
    bool isRefreshing() const { return m_refreshing; }
    bool sessionInMemoryOnly() const { return m_vault.memoryOnly(); }

    // Calls listener with the latest state at once (when there is one), then with every new
    // state, until context is destroyed or the connection is disconnected.
    QMetaObject::Connection onAuthStateChange(QObject* context, std::function<void(const AuthState&)> listener);

    void startAutoRefresh();
    void stopAutoRefresh();

signals:
    void authStateChanged(const talvine::supabase::AuthState& state);
    // An incoming auth link failed (error parameters, or a failed exchange).
    void linkFailed(const QString& message, const QString& code);
    // The server refused the session's refresh token for good once its access token had expired:
    // the session was removed. Emitted just before the signedOut state.
    void sessionExpired(const QString& message);

private:
    QCoro::Task<HttpResponse> request(QByteArray method, QString path, QList<QPair<QString, QString>> query,
                                      std::optional<QJsonObject> body, QString bearer = {});
    QCoro::Task<QJsonObject> call(QByteArray method, QString path, QList<QPair<QString, QString>> query,
                                  std::optional<QJsonObject> body, QString bearer = {});
    QCoro::Task<QString> startPkce(bool recovery);
    QCoro::Task<> saveSession(Session session);
    QCoro::Task<> removeSession();
    QCoro::Task<Session> refreshWith(QString refreshToken);
    QCoro::Task<Session> refreshAttempts(QString refreshToken);
    QCoro::Task<> backgroundRefresh();
    QCoro::Task<> revoke(QString accessToken, QString scope);
    void tick();
    void emitState(AuthChangeEvent event);
    QString verifierKey() const { return m_config.storageKey + QStringLiteral("-code-verifier"); }

    Config m_config;
    SecretVault m_vault;
    std::optional<Session> m_session;
    std::optional<AuthState> m_latest;
    quint64 m_generation = 0;  // grows whenever the session is replaced or removed
    bool m_initialized = false;
    bool m_refreshing = false;
    std::optional<Session> m_refreshResult;
    std::exception_ptr m_refreshError;
    QString m_failedRefreshToken;
    qint64 m_failedAtMs = 0;
    qint64 m_signInStartedMs = -1;  // when the pending OAuth sign-in stored its verifier
    ClockTimer m_ticker;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);

signals:
    void refreshFinished();
};

}  // namespace talvine::supabase
