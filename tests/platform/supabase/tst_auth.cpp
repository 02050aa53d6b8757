/*
 * Exercises AuthClient against a scripted server. Fixture wires a ManualClock, a FakeTransport
 * whose handler forwards to AuthServer, a MemorySecretStore and a FakeUrlLauncher into the
 * client's config. Each test runs the client's coroutines to completion with waitForTask and moves
 * time only through the manual clock. It then checks what the fakes recorded: the requests sent
 * (through requestsTo, bodyOf and queryValue), what was persisted under the storage keys, and the
 * AuthChangeEvent sequence heard through listen(). Tests that need a failure replace the transport
 * handler or queue refresh status codes on the server.
 */
#include "clock/manual_clock.h"
#include "fake_plugins.h"
#include "fake_transport.h"
#include "supabase/auth_client.h"
#include "supabase/auth_exception.h"
#include "supabase/auth_retryable_fetch_exception.h"
#include "supabase/memory_secret_store.h"
#include "supabase/pkce.h"
#include "wait_for_task.h"

#include <QRegularExpression>
#include <QtTest>
#include <deque>

using namespace talvine::supabase;
using namespace talvine::supabase::testing;
using talvine::ManualClock;
using talvine::testing::waitForTask;

namespace {

// Storage key under which the client persists the session as compact JSON; storedRefreshToken and
// several checks read it back from the store.
const QString kKey = QStringLiteral("sb-test-auth-token");
// The pending PKCE verifier is persisted under the session key plus this suffix, so tests can
// compare it with the challenge in the launched URL.
const QString kVerifierKey = kKey + QStringLiteral("-code-verifier");
// Sent as apikey and as the bearer token on unauthenticated calls; accessToken() returns it once
// the client is signed out.
const QString kAnon = QStringLiteral("anon-key");

// A scripted auth server: grants sessions with counting tokens; refresh answers can be
// queued (status codes; 200 or an empty queue grants).
struct AuthServer {
    // Not owned; Fixture points it at its own clock, so expires_at and the recorded refresh times
    // follow test time rather than the wall clock.
    ManualClock* clock = nullptr;
    // Each granted session bumps this counter and embeds it in both tokens. Sign-in therefore
    // yields access-1/refresh-1 and the first refresh yields access-2/refresh-2, which lets tests
    // count grants.
    int issued = 0;
    // One entry is consumed per refresh-grant request, front first; PKCE exchanges never touch it,
    // so a queue filled before signIn only affects later refreshes.
    std::deque<int> refreshAnswers;
    QList<qint64> refreshTimes;  // clock times of refresh requests
    // Lifetime in seconds of every session minted from now on; tests shorten it to place a fresh
    // session inside the client's refresh window.
    qint64 expiresIn = 3600;

    // expires_at is whole epoch seconds plus the lifetime: with the clock at 1,000,000 ms and
    // expiresIn 3600 it is 1000 + 3600 = 4600.
    QJsonObject session()
    {
        ++issued;
        return QJsonObject{{QStringLiteral("access_token"), QStringLiteral("access-%1").arg(issued)},
                           {QStringLiteral("refresh_token"), QStringLiteral("refresh-%1").arg(issued)},
                           {QStringLiteral("token_type"), QStringLiteral("bearer")},
                           {QStringLiteral("expires_in"), double(expiresIn)},
                           {QStringLiteral("expires_at"), double(clock->epochMs() / 1000 + expiresIn)},
                           {QStringLiteral("user"), user(QJsonObject())}};
    }
    // Fixed id and email; the metadata argument is echoed back, so a /user update answers with the
    // data object it was sent.
    static QJsonObject user(const QJsonObject& metadata)
    {
        return QJsonObject{{QStringLiteral("id"), QStringLiteral("u-1")},
                           {QStringLiteral("email"), QStringLiteral("ada@example.com")},
                           {QStringLiteral("user_metadata"), metadata}};
    }
    // Routes by path suffix only, so the query decides which kind of /token call it is and the
    // host in the config is not relied on.
    HttpResponse answer(const HttpRequest& r)
    {
        const QString path = r.url.path();
        // Only the refresh refusal carries the API version header, so the client reads that error
        // body as a versioned one.
        const HttpHeaders version{{"X-Supabase-Api-Version", "2024-01-01"}};
        if (path.endsWith(QLatin1String("/token"))) {
            // Only refresh grants consult the queue; any other grant type (such as the PKCE
            // exchange) falls through to a granted session.
            if (queryValue(r, QStringLiteral("grant_type")) == QLatin1String("refresh_token")) {
                refreshTimes.append(clock->epochMs());
                // An empty queue answers 200, so tests that queue nothing see every refresh
                // succeed.
                const int code = refreshAnswers.empty() ? 200 : refreshAnswers.front();
                if (!refreshAnswers.empty())
                    refreshAnswers.pop_front();
                // Any queued non-200 code gets the same refresh_token_not_found body, so the
                // status alone decides whether the client retries or gives up.
                if (code != 200)
                    return jsonResponse(code,
                                        QJsonObject{{QStringLiteral("code"), QStringLiteral("refresh_token_not_found")},
                                                    {QStringLiteral("message"),
                                                     QStringLiteral("Invalid Refresh Token: Refresh Token Not Found")}},
                                        version);
            }
            // Both PKCE exchanges and successful refreshes mint a new session here, advancing the
            // issued counter.
            return jsonResponse(200, session());
        }
        if (path.endsWith(QLatin1String("/recover")))
            return jsonResponse(200, QJsonObject());
        if (path.endsWith(QLatin1String("/user")))
            return jsonResponse(200, user(bodyOf(r).value(QStringLiteral("data")).toObject()));
        if (path.endsWith(QLatin1String("/logout")))
            return status(204);
        return status(404);
    }
};

// Bundles the fakes with one AuthClient; fakes live in shared_ptrs because the config hands them
// to the client, and tests keep handles to inspect or reconfigure them.
struct Fixture {
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    talvine::testing::FakeUrlLauncher launcher;
    AuthServer server;
    std::unique_ptr<AuthClient> auth;
    // Filled only after listen() is called, so events from before that call are missing unless the
    // client replays them to the new listener.
    QList<AuthChangeEvent> events;
    // Receiver object for the auth-state and signal connections, so they end when the fixture is
    // destroyed.
    QObject context;

    // With autoRefresh false the client's clock ticks start no refresh, so tests decide when
    // refreshSession runs.
    explicit Fixture(bool autoRefresh = true)
    {
        server.clock = clock.get();
        // The handler captures this, so every request is answered by this fixture's server until a
        // test swaps the handler for a scripted one.
        transport->handler = [this](const HttpRequest& r) { return server.answer(r); };
        AuthClient::Config config;
        config.authUrl = QUrl(QStringLiteral("http://127.0.0.1:1/auth/v1"));
        config.anonKey = kAnon;
        config.clientInfo = "test/1";
        config.storageKey = kKey;
        config.autoRefreshToken = autoRefresh;
        config.transport = transport;
        config.secretStore = store;
        config.urlLauncher = &launcher;
        auth = std::make_unique<AuthClient>(config);
    }
    void listen()
    {
        // Records only the event kind; the first entry is the replayed initialSession, as the
        // sign-in test expects.
        auth->onAuthStateChange(&context, [this](const AuthState& s) { events.append(s.event); });
    }
    // Plants a session as if left by an earlier run, expiring expiresInSeconds from the current
    // clock time: -5 means it expired five seconds ago, and 30 falls inside the refresh margin.
    void storeSession(qint64 expiresInSeconds)
    {
        QJsonObject s{{QStringLiteral("access_token"), QStringLiteral("stored-access")},
                      {QStringLiteral("refresh_token"), QStringLiteral("stored-refresh")},
                      {QStringLiteral("expires_in"), 3600},
                      {QStringLiteral("expires_at"), double(clock->epochMs() / 1000 + expiresInSeconds)},
                      {QStringLiteral("user"), AuthServer::user(QJsonObject())}};
        store->values.insert(kKey, QString::fromUtf8(QJsonDocument(s).toJson(QJsonDocument::Compact)));
    }
    // Completes a PKCE sign-in without the launcher: building the URL writes the verifier, and
    // handling the link exchanges the code for session access-1/refresh-1.
    void signIn()
    {
        waitForTask(auth->getOAuthSignInUrl(QStringLiteral("google"), QStringLiteral("talvine://auth")));
        waitForTask(auth->handleLink(QUrl(QStringLiteral("talvine://auth?code=the-code"))));
    }
    // Yields an empty string when nothing is stored or the stored text is not a JSON object with
    // that field.
    QString storedRefreshToken() const
    {
        return QJsonDocument::fromJson(store->values.value(kKey).toUtf8())
            .object()
            .value(QStringLiteral("refresh_token"))
            .toString();
    }
};

// Whether an error answer carries the API version header, and whether it is worth retrying.
enum class ApiVersion { legacy, versioned };
// Used as data columns: ApiVersion says whether the error answer carries the version header, and
// Failure says which exception type the test expects.
enum class Failure { final, retryable };

}  // namespace

// Needed so QTest::addColumn and QFETCH can carry these enum types.
Q_DECLARE_METATYPE(ApiVersion)
Q_DECLARE_METATYPE(Failure)

class TestAuth : public QObject {
    Q_OBJECT
private slots:
    void oauthSignInThroughLauncherAndLink()
    {
        Fixture f;
        waitForTask(f.auth->initialize());
        QVERIFY(waitForTask(f.auth->signInWithOAuth(QStringLiteral("google"), QStringLiteral("talvine://auth"))));
        QCOMPARE(f.launcher.launched.size(), 1);
        const QUrl url = f.launcher.launched.first();
        QCOMPARE(url.path(), QStringLiteral("/auth/v1/authorize"));
        const QUrlQuery q(url);
        QCOMPARE(q.queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
        QCOMPARE(q.queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded), QStringLiteral("talvine://auth"));
        // The client sends the method name in lower case.
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
        const QString storedVerifier = f.store->values.value(kVerifierKey);
        QVERIFY(storedVerifier.startsWith(QLatin1Char('"')));  // JSON-encoded
        // Strips the JSON quotes from the stored string to get the raw verifier.
        const QString verifier = storedVerifier.mid(1, storedVerifier.size() - 2);
        // The challenge in the URL must be derived from the stored verifier, while the verifier
        // itself stays out of the URL.
        QCOMPARE(q.queryItemValue(QStringLiteral("code_challenge")), Pkce::challenge(verifier));
        QVERIFY(!url.toString().contains(verifier));

        f.listen();
        QVERIFY(waitForTask(f.auth->handleLink(QUrl(QStringLiteral("talvine://auth?code=abc")))));
        // The last /token request is the code exchange made by handleLink.
        const auto exchange = f.transport->requestsTo(QStringLiteral("/token")).last();
        QCOMPARE(queryValue(exchange, QStringLiteral("grant_type")), QStringLiteral("pkce"));
        QCOMPARE(bodyOf(exchange).value(QStringLiteral("auth_code")).toString(), QStringLiteral("abc"));
        QCOMPARE(bodyOf(exchange).value(QStringLiteral("code_verifier")).toString(), verifier);
        HttpResponse headers;
        headers.headers = exchange.headers;
        QCOMPARE(headers.header("apikey"), QByteArray("anon-key"));
        QCOMPARE(headers.header("Authorization"), QByteArray("Bearer anon-key"));
        QCOMPARE(headers.header("X-Supabase-Api-Version"), QByteArray("2024-01-01"));
        QCOMPARE(headers.header("Content-Type"), QByteArray("application/json;charset=UTF-8"));
        QVERIFY(!f.store->values.contains(kVerifierKey));
        // refresh-1 because the exchange was the server's first grant.
        QCOMPARE(f.storedRefreshToken(), QStringLiteral("refresh-1"));
        QCOMPARE(f.auth->currentUser()->id(), QStringLiteral("u-1"));
        QCOMPARE(f.auth->currentUser()->email(), QStringLiteral("ada@example.com"));
        // initialSession replayed first, then the sign-in.
        QCOMPARE(f.events, (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn}));

        // A second exchange of any code fails locally: the verifier was used up.
        try {
            waitForTask(f.auth->exchangeCodeForSession(QStringLiteral("again")));
            QFAIL("no exception");
        } catch (const AuthException& e) {
            QCOMPARE(e.code(), QStringLiteral("pkce_code_verifier_not_found"));
        }
    }

    // The verifier is reused while a sign-in is pending: still after four minutes but not after
    // six. It is replaced once that sign-in completes or once a recovery request has taken the
    // verifier slot.
    void pendingSignInKeepsItsVerifier_data()
    {
        QTest::addColumn<QString>("between");  // what happens between the two sign-ins
        QTest::addColumn<bool>("sameVerifier");
        QTest::newRow("started again at once") << "nothing" << true;
        QTest::newRow("started again four minutes later") << "four minutes" << true;
        QTest::newRow("the first one's flow is over") << "six minutes" << false;
        QTest::newRow("the first one came back") << "answer" << false;
        QTest::newRow("a recovery request took the slot") << "recovery" << false;
    }

    void pendingSignInKeepsItsVerifier()
    {
        QFETCH(QString, between);
        QFETCH(bool, sameVerifier);
        // Automatic refresh is off so the clock advances in the four- and six-minute rows start no
        // refresh.
        Fixture f(false);
        waitForTask(f.auth->initialize());
        const auto challengeOf = [&](qsizetype i) {
            return QUrlQuery(f.launcher.launched.at(i)).queryItemValue(QStringLiteral("code_challenge"));
        };
        QVERIFY(waitForTask(f.auth->signInWithOAuth(QStringLiteral("google"), QStringLiteral("talvine://auth"))));
        // Raw stored text, JSON quotes included; compared as stored.
        const QString firstVerifier = f.store->values.value(kVerifierKey);
        if (between == QLatin1String("four minutes"))
            f.clock->advance(4 * 60'000);
        else if (between == QLatin1String("six minutes"))
            f.clock->advance(6 * 60'000);
        else if (between == QLatin1String("answer"))
            QVERIFY(waitForTask(f.auth->handleLink(QUrl(QStringLiteral("talvine://auth?code=first")))));
        else if (between == QLatin1String("recovery"))
            waitForTask(f.auth->resetPasswordForEmail(QStringLiteral("ada@example.com")));
        QVERIFY(waitForTask(f.auth->signInWithOAuth(QStringLiteral("google"), QStringLiteral("talvine://auth"))));
        QCOMPARE(f.launcher.launched.size(), 2);
        // Equal challenges mean the second sign-in reused the first verifier.
        QCOMPARE(challengeOf(1) == challengeOf(0), sameVerifier);
        QCOMPARE(f.store->values.value(kVerifierKey) == firstVerifier, sameVerifier);
        // Whichever page comes back, its code goes with the verifier of its own challenge.
        QVERIFY(waitForTask(f.auth->handleLink(QUrl(QStringLiteral("talvine://auth?code=second")))));
        const QString sent = bodyOf(f.transport->requestsTo(QStringLiteral("/token")).last())
                                 .value(QStringLiteral("code_verifier"))
                                 .toString();
        // In every row the exchange must use the verifier behind the second launched challenge,
        // which is the first one as well when it was reused.
        QCOMPARE(Pkce::challenge(sent), challengeOf(1));
        if (sameVerifier)
            QCOMPARE(Pkce::challenge(sent), challengeOf(0));
    }

    void authStreamEventOrder()
    {
        Fixture f;
        f.listen();
        // Subscribing before initialize() yields no replay.
        QVERIFY(f.events.isEmpty());  // nothing before initialisation
        waitForTask(f.auth->initialize());
        f.signIn();
        waitForTask(f.auth->refreshSession());
        waitForTask(f.auth->updateUser(UserAttributes{QStringLiteral("new-secret"), std::nullopt}));
        waitForTask(f.auth->signOut());
        waitForTask(f.auth->resetPasswordForEmail(QStringLiteral("ada@example.com"),
                                                  QStringLiteral("talvine://auth/password-recovery")));
        // The recovery verifier is stored with a /recovery marker just before the closing JSON
        // quote, which lets the later link be told apart as a password recovery.
        QVERIFY(f.store->values.value(kVerifierKey).endsWith(QLatin1String("/recovery\"")));
        waitForTask(f.auth->handleLink(QUrl(QStringLiteral("talvine://auth/password-recovery?code=rec"))));
        QCOMPARE(f.events,
                 (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn,
                                         AuthChangeEvent::tokenRefreshed, AuthChangeEvent::userUpdated,
                                         AuthChangeEvent::signedOut, AuthChangeEvent::passwordRecovery}));
        // The verifier went to the server without its marker.
        const auto exchange = f.transport->requestsTo(QStringLiteral("/token")).last();
        // The marker is stripped before the verifier is sent.
        QVERIFY(!bodyOf(exchange).value(QStringLiteral("code_verifier")).toString().contains(QLatin1Char('/')));
        const auto recover = f.transport->requestsTo(QStringLiteral("/recover")).last();
        QCOMPARE(queryValue(recover, QStringLiteral("redirect_to")),
                 QStringLiteral("talvine://auth/password-recovery"));
        QCOMPARE(bodyOf(recover).value(QStringLiteral("code_challenge_method")).toString(), QStringLiteral("s256"));

        // A listener that arrives now hears the password recovery first, with its session.
        QList<AuthState> late;
        // A listener added now is called at once with the latest state.
        f.auth->onAuthStateChange(&f.context, [&](const AuthState& s) { late.append(s); });
        QCOMPARE(late.size(), 1);
        QCOMPARE(late.first().event, AuthChangeEvent::passwordRecovery);
        QVERIFY(late.first().session.has_value());

        // The password update carried the new password with the user's token; the sign-out the token too.
        const auto update = f.transport->requestsTo(QStringLiteral("/user")).first();
        QCOMPARE(update.method, QByteArray("PUT"));
        QCOMPARE(bodyOf(update).value(QStringLiteral("password")).toString(), QStringLiteral("new-secret"));
        HttpResponse h;
        h.headers = update.headers;
        // access-2 because the refreshSession call earlier in this test minted the second session.
        QCOMPARE(h.header("Authorization"), QByteArray("Bearer access-2"));
        const auto logout = f.transport->requestsTo(QStringLiteral("/logout")).first();
        // A plain signOut() sends scope=global.
        QCOMPARE(queryValue(logout, QStringLiteral("scope")), QStringLiteral("global"));
    }

    void errorLinkRaisesAndSignsNothingIn()
    {
        Fixture f;
        waitForTask(f.auth->initialize());
        f.listen();
        try {
            // The error appears in both query and fragment; the expected message shows the + in
            // the description decoded to spaces.
            waitForTask(f.auth->handleLink(QUrl(QStringLiteral(
                "talvine://auth?error=access_denied&error_code=signup_disabled&error_description=Signups+not+allowed"
                "#error=access_denied&error_code=signup_disabled&error_description=Signups+not+allowed&sb="))));
            QFAIL("no exception");
        } catch (const AuthException& e) {
            QCOMPARE(e.message(), QStringLiteral("Signups not allowed"));
            QCOMPARE(e.code(), QStringLiteral("signup_disabled"));
        }
        QVERIFY(!f.auth->currentSession());
        // Only the replay from listen() was heard: the failed link emitted nothing.
        QCOMPARE(f.events, QList<AuthChangeEvent>{AuthChangeEvent::initialSession});
        // A link with another path and no code is not handled and yields false.
        QVERIFY(!waitForTask(f.auth->handleLink(QUrl(QStringLiteral("talvine://auth/elsewhere")))));
    }

    void restoreAtStart_data()
    {
        QTest::addColumn<QString>("stored");  // "valid", "expiring", "garbage", "none"
        QTest::addColumn<bool>("sessionAfterInit");
        QTest::addColumn<QList<AuthChangeEvent>>("events");
        QTest::addColumn<QString>("refreshTokenAfter");
        QTest::newRow("valid") << "valid" << true << QList<AuthChangeEvent>{AuthChangeEvent::initialSession}
                               << "stored-refresh";
        // Sixty seconds left: the stored session is restored first and refreshed afterwards in the
        // background.
        QTest::newRow("expiring: refreshed in the background")
            << "expiring" << true
            << QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::tokenRefreshed} << "refresh-1";
        // A stored object without the other session fields is dropped from the store.
        QTest::newRow("garbage is dropped")
            << "garbage" << false << QList<AuthChangeEvent>{AuthChangeEvent::initialSession} << "";
        QTest::newRow("none") << "none" << false << QList<AuthChangeEvent>{AuthChangeEvent::initialSession} << "";
    }

    void restoreAtStart()
    {
        QFETCH(QString, stored);
        QFETCH(bool, sessionAfterInit);
        QFETCH(QList<AuthChangeEvent>, events);
        QFETCH(QString, refreshTokenAfter);
        Fixture f;
        if (stored == QLatin1String("valid"))
            f.storeSession(3600);
        else if (stored == QLatin1String("expiring"))
            f.storeSession(60);
        else if (stored == QLatin1String("garbage"))
            f.store->values.insert(kKey, QStringLiteral("{\"access_token\":\"x\"}"));
        f.transport->asyncDelayMs = 1;  // the background refresh must not hold up initialisation
        f.listen();
        waitForTask(f.auth->initialize());
        QCOMPARE(f.auth->currentSession().has_value(), sessionAfterInit);
        QCOMPARE(f.events.first(), AuthChangeEvent::initialSession);
        if (sessionAfterInit)
            QCOMPARE(f.auth->latestState()->session->accessToken, QStringLiteral("stored-access"));
        // Waits for the background refresh, which adds tokenRefreshed in the expiring row.
        QTRY_COMPARE(f.events, events);
        QCOMPARE(f.storedRefreshToken(), refreshTokenAfter);
        if (stored == QLatin1String("expiring")) {
            // The background refresh spends the stored refresh token.
            const auto refresh = f.transport->requestsTo(QStringLiteral("/token")).first();
            QCOMPARE(bodyOf(refresh).value(QStringLiteral("refresh_token")).toString(),
                     QStringLiteral("stored-refresh"));
        }
        if (stored == QLatin1String("garbage"))
            QVERIFY(!f.store->values.contains(kKey));
    }

    // Expected times are whole 30 s ticks after start: an hour-long session refreshes at 3510 s,
    // when 90 s remain. A 100 s session is already close enough that the first tick, at 30 s,
    // refreshes it.
    void refreshScheduleOnFakeClock_data()
    {
        QTest::addColumn<qint64>("expiresIn");
        QTest::addColumn<qint64>("firstRefreshAt");  // seconds after start
        QTest::newRow("an hour") << qint64(3600) << qint64(3510);
        QTest::newRow("200 s") << qint64(200) << qint64(90);
        QTest::newRow("100 s: at the next tick") << qint64(100) << qint64(30);
    }

    void refreshScheduleOnFakeClock()
    {
        QFETCH(qint64, expiresIn);
        QFETCH(qint64, firstRefreshAt);
        Fixture f;
        f.server.expiresIn = expiresIn;
        waitForTask(f.auth->initialize());
        f.signIn();
        f.listen();
        const qint64 start = f.clock->epochMs();
        // Bounded at 200 ticks (6000 s of clock time), so a missing refresh fails the comparison
        // below instead of looping forever.
        for (int i = 0; i < 200 && f.server.refreshTimes.isEmpty(); ++i)
            f.clock->advance(AuthClient::kTickMs);
        QCOMPARE(f.server.refreshTimes.size(), 1);
        // Integer division turns the millisecond gap into whole seconds for the comparison with
        // the data column.
        QCOMPARE((f.server.refreshTimes.first() - start) / 1000, firstRefreshAt);
        QCOMPARE(f.events.last(), AuthChangeEvent::tokenRefreshed);
        QCOMPARE(f.storedRefreshToken(), QStringLiteral("refresh-2"));  // rotated and persisted

        // The next refresh follows the new expiry and sends the rotated token.
        f.server.expiresIn = 3600;
        // The session granted by the first refresh was minted with the old expiresIn. The gap
        // checked below is therefore bounded by that lifetime minus 120 s, and 3600 only applies
        // to the session the second refresh receives.
        for (int i = 0; i < 200 && f.server.refreshTimes.size() < 2; ++i)
            f.clock->advance(AuthClient::kTickMs);
        const auto second = f.transport->requestsTo(QStringLiteral("/token")).last();
        QCOMPARE(bodyOf(second).value(QStringLiteral("refresh_token")).toString(), QStringLiteral("refresh-2"));
        QVERIFY(f.server.refreshTimes.at(1) - f.server.refreshTimes.at(0) >= (expiresIn - 120) * 1000);
    }

    void retryableFailuresBackOffWithinThirtySeconds()
    {
        Fixture f(false);
        waitForTask(f.auth->initialize());
        f.signIn();
        f.listen();
        // Two server errors, then the empty queue grants.
        f.server.refreshAnswers = {500, 503};
        auto refresh = f.auth->refreshSession();
        // The refresh is already under way before any time passes.
        QVERIFY(f.auth->isRefreshing());
        // Ten seconds of clock time is more than the 200 ms and 400 ms back-off delays need.
        f.clock->advance(10'000);
        const Session s = waitForTask(std::move(refresh));
        QCOMPARE(s.refreshToken, QStringLiteral("refresh-2"));
        const qint64 t0 = f.server.refreshTimes.first();
        QCOMPARE(f.server.refreshTimes.size(), 3);
        // Delays of 200 ms and then 400 ms, so the third attempt starts 600 ms after the first.
        QCOMPARE(f.server.refreshTimes.at(1) - t0, 200);
        QCOMPARE(f.server.refreshTimes.at(2) - t0, 600);
        QCOMPARE(f.events.last(), AuthChangeEvent::tokenRefreshed);

        // Always failing: attempts until the next would start more than 30 s after the first.
        f.server.refreshTimes.clear();
        // Fifty failures outlast every attempt the retry window allows.
        f.server.refreshAnswers = std::deque<int>(50, 502);
        auto failing = f.auth->refreshSession();
        f.clock->advance(60'000);
        try {
            waitForTask(std::move(failing));
            QFAIL("no exception");
        } catch (const AuthRetryableFetchException& e) {
            QCOMPARE(e.statusCode(), QStringLiteral("502"));
        }
        // The delays double from 200 ms, so attempt eight starts at 25.4 s. The next would start
        // at 25.4 + 25.6 = 51 s, past the 30 s window, so the client stops there.
        QCOMPARE(f.server.refreshTimes.size(), 8);  // 0, .2, .6, 1.4, 3, 6.2, 12.6, 25.4 s
        QVERIFY(f.server.refreshTimes.last() - f.server.refreshTimes.first() <= AuthClient::kRetryWindowMs);
        QVERIFY(f.auth->currentSession());  // kept
        // A failed refresh emits no new event, so the last one is still the earlier refresh.
        QCOMPARE(f.events.last(), AuthChangeEvent::tokenRefreshed);
    }

    void failedTokenCoolsDownBeforeTheTickRetries()
    {
        Fixture f;
        f.server.expiresIn = 100;  // inside the refresh window from the start
        waitForTask(f.auth->initialize());
        // Queued before signIn; the PKCE exchange does not consume refresh answers.
        f.server.refreshAnswers = std::deque<int>(50, 500);
        f.signIn();
        // The tick at 30 s starts a refresh whose retries run until about 55 s, then fail.
        f.clock->advance(2 * AuthClient::kTickMs);
        const int afterFirst = f.server.refreshTimes.size();
        // The same eight back-off attempts as in the retry test.
        QCOMPARE(afterFirst, 8);
        f.clock->advance(AuthClient::kTickMs);  // 90 s: within the 60 s cooldown, no new attempt
        QCOMPARE(f.server.refreshTimes.size(), afterFirst);
        // From now on every refresh is granted.
        f.server.refreshAnswers.clear();
        f.clock->advance(AuthClient::kTickMs);  // 120 s: the cooldown is over
        QVERIFY(f.server.refreshTimes.size() > afterFirst);
        // The session minted by this successful refresh is the server's second grant.
        QTRY_COMPARE(f.auth->currentSession()->refreshToken, QStringLiteral("refresh-2"));
    }

    void rejectedRefresh_data()
    {
        QTest::addColumn<qint64>("remaining");  // seconds left on the access token
        QTest::addColumn<bool>("signedOut");
        QTest::newRow("token still valid: kept") << qint64(60) << false;
        QTest::newRow("token expired: removed") << qint64(-5) << true;
    }

    void rejectedRefresh()
    {
        QFETCH(qint64, remaining);
        QFETCH(bool, signedOut);
        Fixture f(false);
        // remaining seconds on the stored access token decide whether the rejected session is kept
        // or removed.
        f.storeSession(remaining);
        waitForTask(f.auth->initialize());
        f.listen();
        QStringList expiries;
        // When the signal fires, the session is already gone but signedOut has not been emitted
        // yet.
        QObject::connect(f.auth.get(), &AuthClient::sessionExpired, &f.context, [&](const QString& message) {
            QVERIFY(f.auth->currentSession() == std::nullopt);
            QCOMPARE(f.events.last(), AuthChangeEvent::initialSession);  // told before the sign-out
            expiries << message;
        });
        // A single 400 is treated as a rejection: it is not retried.
        f.server.refreshAnswers = {400};
        try {
            waitForTask(f.auth->refreshSession());
            QFAIL("no exception");
        } catch (const AuthException& e) {
            QCOMPARE(e.statusCode(), QStringLiteral("400"));
            QCOMPARE(e.code(), QStringLiteral("refresh_token_not_found"));
            QCOMPARE(e.message(), QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
        }
        QCOMPARE(f.server.refreshTimes.size(), 1);  // no retry of a rejection
        QCOMPARE(!f.auth->currentSession(), signedOut);
        // A still-valid session also stays persisted after the rejection.
        QCOMPARE(f.store->values.contains(kKey), !signedOut);
        QCOMPARE(f.events.last(), signedOut ? AuthChangeEvent::signedOut : AuthChangeEvent::initialSession);
        // The signal carries the server's message and fires only when the session is removed.
        QCOMPARE(expiries,
                 signedOut ? QStringList{QStringLiteral("Invalid Refresh Token: Refresh Token Not Found")}
                           : QStringList());
    }

    void accessTokenAfterAFailedRefresh_data()
    {
        QTest::addColumn<int>("refreshAnswer");  // 0: the server cannot be reached
        QTest::addColumn<QString>("token");  // empty: the request fails instead
        QTest::addColumn<bool>("kept");
        QTest::newRow("offline: the session stays and so does its token") << 0 << "stored-access" << true;
        QTest::newRow("refused for good: signed out, nothing sent in its name") << 400 << "" << false;
        QTest::newRow("refreshed") << 200 << "access-1" << true;
    }

    void accessTokenAfterAFailedRefresh()
    {
        QFETCH(int, refreshAnswer);
        QFETCH(QString, token);
        QFETCH(bool, kept);
        Fixture f(false);
        f.storeSession(-5);  // expired
        waitForTask(f.auth->initialize());
        if (refreshAnswer == 0)
            f.transport->handler = [](const HttpRequest&) { return HttpResponse{}; };
        else
            f.server.refreshAnswers = {refreshAnswer};
        auto request = f.auth->accessToken();
        // Sixty seconds covers the 30 s retry window of an unreachable server.
        f.clock->advance(60'000);  // through the retries of an unreachable server
        try {
            // Rows with a token expect this value; the offline row gets the stale stored token
            // back rather than an error.
            QCOMPARE(waitForTask(std::move(request)), token);
            QVERIFY(!token.isEmpty());
        } catch (const AuthException& e) {
            // Only the refused row may throw; the message is shown if another row does.
            QVERIFY2(token.isEmpty(), qPrintable(e.message()));
        }
        QCOMPARE(f.auth->currentSession().has_value(), kept);
        // Signed out, requests go as anyone's would.
        if (!kept)
            QCOMPARE(waitForTask(f.auth->accessToken()), kAnon);
    }

    // Three callers started before any answer arrives share one refresh request and the same new
    // session.
    void concurrentCallersShareOneRefresh()
    {
        Fixture f(false);
        f.storeSession(30);  // inside the 90 s margin
        waitForTask(f.auth->initialize());
        // Answers are delayed, so all three calls are started before the refresh completes.
        f.transport->asyncDelayMs = 5;
        auto a = f.auth->session();
        auto b = f.auth->accessToken();
        auto c = f.auth->refreshSession();
        const auto sa = waitForTask(std::move(a));
        const QString tb = waitForTask(std::move(b));
        const Session sc = waitForTask(std::move(c));
        // The session was refreshed exactly once.
        QCOMPARE(f.server.refreshTimes.size(), 1);
        QCOMPARE(sa->accessToken, QStringLiteral("access-1"));
        QCOMPARE(tb, QStringLiteral("access-1"));
        QCOMPARE(sc.accessToken, QStringLiteral("access-1"));
        // A fresh session is given as it is.
        QCOMPARE(waitForTask(f.auth->accessToken()), QStringLiteral("access-1"));
        // access-1 is fresh, so asking again sends no refresh.
        QCOMPARE(f.server.refreshTimes.size(), 1);
    }

    void sessionChangedDuringRefreshIsDiscarded()
    {
        Fixture f(false);
        f.storeSession(30);
        waitForTask(f.auth->initialize());
        // The refresh's answer is delayed by 20 ms, so the sign-out can finish before it arrives.
        f.transport->asyncDelayMs = 20;
        f.listen();
        auto refresh = f.auth->refreshSession();
        f.transport->asyncDelayMs = -1;  // the sign-out completes while the refresh is on its way
        auto signOut = f.auth->signOut();
        waitForTask(std::move(signOut));
        // The refresh that returns after the sign-out is rejected instead of restoring the
        // session.
        QVERIFY_THROWS_EXCEPTION(AuthException, waitForTask(std::move(refresh)));
        QVERIFY(!f.auth->currentSession());
        QVERIFY(!f.store->values.contains(kKey));
        QCOMPARE(f.events.last(), AuthChangeEvent::signedOut);
    }

    void authErrorsMapToTypedExceptions_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<ApiVersion>("version");
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<QString>("statusCode");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        // A 500 is retryable even with a versioned body, and its message comes from the body.
        QTest::newRow("500 is retryable")
            << 500 << QByteArray("{\"code\":\"unexpected_failure\",\"message\":\"Error sending recovery email\"}")
            << ApiVersion::versioned << Failure::retryable << "500"
            << "retryable_fetch"
            << "Error sending recovery email";
        // Status 0 means no answer: retryable, with the transport's error text as message and an
        // empty status code.
        QTest::newRow("no answer") << 0 << QByteArray() << ApiVersion::legacy << Failure::retryable << ""
                                   << "retryable_fetch"
                                   << "boom";
        // A versioned 429 is final and keeps the body's code.
        QTest::newRow("versioned 429") << 429
                                       << QByteArray(
                                              "{\"code\":\"over_email_send_rate_limit\",\"message\":\"Too many\"}")
                                       << ApiVersion::versioned << Failure::final << "429"
                                       << "over_email_send_rate_limit"
                                       << "Too many";
        // A legacy body has a numeric code, so the text code comes from error_code and the message
        // from msg.
        QTest::newRow("legacy body") << 400
                                     << QByteArray("{\"code\":400,\"error_code\":\"validation_failed\",\"msg\":"
                                                   "\"Password recovery requires an email\"}")
                                     << ApiVersion::legacy << Failure::final << "400"
                                     << "validation_failed"
                                     << "Password recovery requires an email";
        // An OAuth-style body gives a message from error_description and no code.
        QTest::newRow("oauth style") << 400
                                     << QByteArray("{\"error\":\"invalid_grant\",\"error_description\":\"Bad grant\"}")
                                     << ApiVersion::legacy << Failure::final << "400"
                                     << ""
                                     << "Bad grant";
    }

    void authErrorsMapToTypedExceptions()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(ApiVersion, version);
        QFETCH(Failure, failure);
        QFETCH(QString, statusCode);
        QFETCH(QString, code);
        QFETCH(QString, message);
        Fixture f;
        waitForTask(f.auth->initialize());
        // Captures the fetched columns by reference; they stay alive because waitForTask returns
        // before this function does.
        f.transport->handler = [&](const HttpRequest&) {
            HttpResponse r;
            r.status = status;
            r.body = body;
            if (status == 0)
                r.errorText = QStringLiteral("boom");
            if (version == ApiVersion::versioned)
                r.headers.append(qMakePair(QByteArray("X-Supabase-Api-Version"), QByteArray("2024-01-01")));
            return r;
        };
        try {
            waitForTask(f.auth->resetPasswordForEmail(QStringLiteral("a@b.c"),
                                                      QStringLiteral("talvine://auth/password-recovery")));
            QFAIL("no exception");
        } catch (const AuthRetryableFetchException& e) {
            QCOMPARE(failure, Failure::retryable);
            QCOMPARE(e.statusCode(), statusCode);
            QCOMPARE(e.message(), message);
        } catch (const AuthException& e) {
            QCOMPARE(failure, Failure::final);
            QCOMPARE(e.statusCode(), statusCode);
            QCOMPARE(e.code(), code);
            QCOMPARE(e.message(), message);
        }
        // Checked after both outcomes: no recovery verifier remains after the request fails.
        QVERIFY(!f.store->values.contains(kVerifierKey));  // a failed request leaves no verifier
    }

    void unavailableSecretStoreKeepsSessionInMemory()
    {
        // Any warning mentioning a refresh token or an access token fails the test, so token
        // values never reach the log.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("refresh_token|access-")));
        Fixture f;
        f.store->available = false;
        // Exactly one warning about the missing store is expected for the whole run.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^No secret store answered")));
        waitForTask(f.auth->initialize());
        f.signIn();  // writes the verifier and the session: still one warning
        QVERIFY(f.auth->sessionInMemoryOnly());
        QCOMPARE(f.auth->currentSession()->accessToken, QStringLiteral("access-1"));
        waitForTask(f.auth->refreshSession());
        QCOMPARE(f.auth->currentSession()->refreshToken, QStringLiteral("refresh-2"));
        // Nothing was written to the store, though the session and its refresh live on in memory.
        QVERIFY(f.store->values.isEmpty());
    }

    void signOutIsLocalFirst_data()
    {
        // 204 and 404 both end quietly; a server error or no answer is logged.
        QTest::addColumn<int>("answer");  // of the server to the revocation; 0: unreachable
        QTest::addColumn<bool>("logged");
        QTest::newRow("revoked") << 204 << false;
        QTest::newRow("the server no longer knows the session") << 404 << false;
        QTest::newRow("server error") << 500 << true;
        QTest::newRow("offline") << 0 << true;
    }

    void signOutIsLocalFirst()
    {
        QFETCH(int, answer);
        QFETCH(bool, logged);
        // The warning logged for a failed revocation must not contain the access token.
        QTest::failOnWarning(QRegularExpression(QStringLiteral("access-")));
        Fixture f;
        waitForTask(f.auth->initialize());
        f.signIn();
        f.listen();
        std::optional<bool> storedWhenAsked;
        f.transport->handler = [&](const HttpRequest&) {
            // Records whether the session was still stored when the server was asked; false proves
            // the local sign-out came first.
            storedWhenAsked = f.store->values.contains(kKey);
            return answer == 0 ? HttpResponse{} : status(answer);
        };
        // Rows with a failing revocation expect one warning.
        if (logged)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ending the session on the server")));
        waitForTask(f.auth->signOut());
        QVERIFY(!f.auth->currentSession());
        QVERIFY(f.store->values.isEmpty());
        QCOMPARE(f.events.last(), AuthChangeEvent::signedOut);
        // The server was asked afterwards, with the token of the session that was.
        QTRY_VERIFY(storedWhenAsked.has_value());
        QCOMPARE(*storedWhenAsked, false);
        const auto logout = f.transport->requestsTo(QStringLiteral("/logout"));
        QCOMPARE(logout.size(), 1);
        HttpResponse h;
        h.headers = logout.first().headers;
        // The revocation carries the token of the session that was just ended locally.
        QCOMPARE(h.header("Authorization"), QByteArray("Bearer access-1"));
        QCOMPARE(queryValue(logout.first(), QStringLiteral("scope")), QStringLiteral("global"));
    }

    void signingOutOthersKeepsThisSession()
    {
        Fixture f;
        waitForTask(f.auth->initialize());
        f.signIn();
        f.transport->handler = [](const HttpRequest&) { return status(500); };
        // Signing out other sessions passes the server error to the caller, and the local session
        // stays.
        QVERIFY_THROWS_EXCEPTION(AuthRetryableFetchException, waitForTask(f.auth->signOut(SignOutScope::others)));
        QVERIFY(f.auth->currentSession());
        f.transport->handler = [](const HttpRequest&) { return status(204); };
        waitForTask(f.auth->signOut(SignOutScope::others));
        QVERIFY(f.auth->currentSession());
        // Even on success, the others scope leaves this session and its stored copy in place.
        QVERIFY(f.store->values.contains(kKey));
    }
};

// No widgets are used, so a core application is enough for the event loop that waitForTask drives.
QTEST_GUILESS_MAIN(TestAuth)
#include "tst_auth.moc"
