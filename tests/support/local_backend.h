#pragma once

// Helpers of the integration tests that run against the local backend started by the CTest
// fixture "LocalBackend": its address and key, the demo accounts, raw HTTP calls, and a client
// wired to fake plugins whose "browser" signs in through the backend's consent step.

#include "fake_plugins.h"
#include "supabase/auth_state.h"
#include "supabase/http_transport.h"
#include "supabase/memory_secret_store.h"
#include "supabase/supabase_client.h"

#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <memory>

namespace talvine::testing {

// The backend of this build tree's test fixture.
QUrl localBackendUrl();
QString localBackendAnonKey();
// The password of every demo account.
QString demoPassword();

// Demo accounts of the backend's seed data.
struct DemoAccount {
    QString email;
    QString id;
};
namespace demo {
extern const DemoAccount companyDardania;
extern const DemoAccount companyAlpine;
extern const DemoAccount companyBosphorus;
extern const DemoAccount companyThames;
extern const DemoAccount workerArta;
extern const DemoAccount workerBlerim;
extern const DemoAccount workerElif;
extern const DemoAccount workerJonas;
extern const DemoAccount workerMira;
extern const DemoAccount workerDren;
}  // namespace demo

// An e-mail address no account has yet (unique per call), for accounts made by a sign-in.
QString freshEmail(const QString& prefix);

// One HTTP request to the backend, redirects not followed.
supabase::HttpResponse rawRequest(const QByteArray& method, const QUrl& url, const supabase::HttpHeaders& headers = {},
                                  const QByteArray& body = {});
QCoro::Task<supabase::HttpResponse> rawRequestAsync(QByteArray method, QUrl url, supabase::HttpHeaders headers = {},
                                                    QByteArray body = {});
// The backend's address with the path (e.g. "/auth/v1/token").
QUrl backendAddress(const QString& path);
// A token grant sent as a raw request (grant_type refresh_token or password), for checking what
// the server thinks of a token or password.
supabase::HttpResponse rawTokenGrant(const QString& grantType, const QJsonObject& body);

// The address with the query item added (kept encoded as given).
QUrl withQueryItem(QUrl url, const QString& key, const QString& value);

// The newest password-recovery link the backend's outbox holds for the address.
QUrl latestOutboxLink(const QString& email);

// Stops the fixture's server, leaving its database running, and starts it again on the same data
// (waiting until it answers); throws when the script fails. Only for tests that run alone
// (RUN_SERIAL): every other test loses the server meanwhile.
void stopLocalBackendServer();
void startLocalBackendServer();

// Waits until the client's auth stream reports the event (true), or gives up after timeoutMs.
bool waitForAuthEvent(supabase::AuthClient& auth, supabase::AuthChangeEvent event, int timeoutMs = 20000);

// The network transport with a record of every request sent through it; `failNext` makes that
// many of the following requests fail without reaching the server, as a dropped connection would.
class RecordingTransport final : public supabase::HttpTransport {
public:
    QList<supabase::HttpRequest> requests;
    // Index into `requests` of each request answered, in the order the answers came, and how many
    // answers had come when each request was sent.
    QList<qsizetype> answered;
    QList<qsizetype> answersWhenSent;
    int failNext = 0;

    QCoro::Task<supabase::HttpResponse> send(supabase::HttpRequest request) override;
    // The recorded requests to the REST path (e.g. "users") with that method.
    qsizetype count(const QByteArray& method, const QString& restPath) const;
    // Whether the first such request to `restPath` was sent before any answer to `otherPath` came.
    bool sentBeforeAnswerTo(const QByteArray& method, const QString& restPath, const QString& otherPath) const;

private:
    std::shared_ptr<supabase::HttpTransport> m_network;
};

// A client on the local backend with fake plugins. The fake browser opens the authorize address
// with `login_hint` set to the account to sign in as, and hands the address the backend sends it
// back to (talvine://auth?code=...) to the incoming-links fake, as the system would.
class BackendClient {
public:
    explicit BackendClient(std::shared_ptr<supabase::SecretStore> store = {}, bool autoRefreshToken = true,
                           std::shared_ptr<supabase::HttpTransport> transport = {});
    ~BackendClient();

    supabase::SupabaseClient& operator*() { return *client; }
    supabase::SupabaseClient* operator->() { return client.get(); }

    // Signs in through the browser flow as the account with that e-mail (made on first use);
    // returns the new session. Throws when no signed-in event arrives.
    supabase::Session signIn(const QString& email);

    // The browser's account choice for the next sign-in.
    QString loginHint;
    // Every address the fake browser was sent to by the backend.
    QList<QUrl> browserReturns;

    std::shared_ptr<supabase::SecretStore> store;
    FakeUrlLauncher launcher;
    FakeAppLinks links;
    std::unique_ptr<supabase::SupabaseClient> client;
};

}  // namespace talvine::testing
