// The auth client against the local backend: the PKCE sign-in through the browser, restoring a
// stored session, refresh with rotation, sign-out, and the password reset through the e-mailed
// link ending in a new password.
#include "local_backend.h"
#include "wait_for_task.h"

#include "clock/manual_clock.h"
#include "supabase/auth_exception.h"
#include "supabase/memory_secret_store.h"
#include "supabase/pkce.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QUrlQuery>
#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::testing;
using talvine::ManualClock;

namespace {

QString queryItem(const QUrl& url, const QString& key)
{
    return QUrlQuery(url).queryItemValue(key, QUrl::FullyDecoded);
}

// Who the backend takes the client's requests to come from: a request through the client's
// common headers (the session's token, refreshed first when it is about to expire) to the user
// endpoint. Empty when the server refuses the token (or none is sent).
QString requestUserId(SupabaseClient& client)
{
    HttpRequest request;
    request.url = client.authUrl();
    request.url.setPath(request.url.path() + QStringLiteral("/user"));
    const HttpResponse response = waitForTask(client.send(request));
    if (response.status != 200)
        return {};
    return QJsonDocument::fromJson(response.body).object().value(QStringLiteral("id")).toString();
}

QList<AuthChangeEvent> eventsOf(const QSignalSpy& spy)
{
    QList<AuthChangeEvent> events;
    for (const QList<QVariant>& args : spy)
        events.append(args.at(0).value<AuthState>().event);
    return events;
}

// A ManualClock started at the real time, so that tokens the server issues look fresh.
std::shared_ptr<ManualClock> clockAtNow()
{
    return std::make_shared<ManualClock>(QDateTime::currentMSecsSinceEpoch());
}

}  // namespace

class TestBackendAuth : public QObject {
    Q_OBJECT
private slots:
    void pkceSignInThroughTheBrowser_data()
    {
        QTest::addColumn<QString>("email");
        QTest::newRow("demo account") << demo::workerArta.email;
        QTest::newRow("new account") << freshEmail(QStringLiteral("pkce"));
    }
    void pkceSignInThroughTheBrowser()
    {
        QFETCH(QString, email);
        BackendClient c;
        const Session session = c.signIn(email);

        QCOMPARE(c.launcher.launched.size(), 1);
        const QUrl authorize = c.launcher.launched.first();
        QCOMPARE(authorize.path(), QStringLiteral("/auth/v1/authorize"));
        QCOMPARE(queryItem(authorize, QStringLiteral("provider")), QStringLiteral("google"));
        QCOMPARE(queryItem(authorize, QStringLiteral("redirect_to")), QStringLiteral("talvine://auth"));
        QCOMPARE(queryItem(authorize, QStringLiteral("code_challenge_method")), QStringLiteral("s256"));
        QCOMPARE(queryItem(authorize, QStringLiteral("code_challenge")).size(), 43);

        QCOMPARE(c.browserReturns.size(), 1);
        QCOMPARE(c.browserReturns.first().scheme(), QStringLiteral("talvine"));
        QVERIFY(!queryItem(c.browserReturns.first(), QStringLiteral("code")).isEmpty());

        QVERIFY(session.user);
        QCOMPARE(session.user->email(), email);
        QVERIFY(!session.accessToken.isEmpty());
        QVERIFY(!session.refreshToken.isEmpty());
        // The session is kept in the secret store; the one-time verifier is gone.
        auto* store = static_cast<MemorySecretStore*>(c.store.get());
        QVERIFY(store->values.contains(c->options().storageKey));
        QVERIFY(!store->values.contains(c->options().storageKey + QStringLiteral("-code-verifier")));
        // Requests now carry the new access token, and the backend takes it as that user's.
        QCOMPARE(requestUserId(*c), session.user->id());
    }

    void aFailedExchangeReportsTheServersError()
    {
        BackendClient c;
        QSignalSpy failed(&c->auth(), &AuthClient::linkFailed);
        // A verifier is stored by starting a flow; the code is not one the server issued.
        waitForTask(c->auth().getOAuthSignInUrl(QStringLiteral("google"), QStringLiteral("talvine://auth")));
        c.links.deliver(QUrl(QStringLiteral("talvine://auth?code=00000000-0000-4000-8000-000000000000")));
        QVERIFY(failed.wait(20000));
        QVERIFY(!c->auth().currentSession());
        QVERIFY(!failed.first().at(0).toString().isEmpty());
    }

    void aStoredSessionIsRestoredAtStart()
    {
        auto store = std::make_shared<MemorySecretStore>();
        QString userId;
        {
            BackendClient first(store);
            userId = first.signIn(demo::workerBlerim.email).user->id();
        }
        BackendClient second(store);
        QVERIFY(second->auth().currentSession());
        QCOMPARE(second->auth().currentUser()->id(), userId);
        QCOMPARE(second->auth().latestState()->event, AuthChangeEvent::initialSession);
        QCOMPARE(requestUserId(*second), userId);
    }

    void anExpiredStoredSessionIsRefreshedInTheBackground()
    {
        auto store = std::make_shared<MemorySecretStore>();
        Session issued;
        {
            BackendClient first(store);
            issued = first.signIn(demo::workerElif.email);
        }
        // The next start happens two hours later: the stored access token has expired.
        auto later = std::make_shared<ManualClock>(QDateTime::currentMSecsSinceEpoch() + 2 * 3600 * 1000);
        BackendClient second(store);
        QVERIFY(waitForAuthEvent(second->auth(), AuthChangeEvent::tokenRefreshed));
        const Session refreshed = *second->auth().currentSession();
        QVERIFY(refreshed.refreshToken != issued.refreshToken);
        QCOMPARE(requestUserId(*second), issued.user->id());
    }

    void refreshRotatesTheTokens_data()
    {
        QTest::addColumn<bool>("byTicker");
        QTest::newRow("ticker, less than 120 s left") << true;
        QTest::newRow("before a request, less than 90 s left") << false;
    }
    void refreshRotatesTheTokens()
    {
        QFETCH(bool, byTicker);
        auto clock = clockAtNow();
        BackendClient c({}, byTicker);
        const Session issued = c.signIn(demo::workerJonas.email);
        QSignalSpy states(&c->auth(), &AuthClient::authStateChanged);

        const qint64 left = issued.expiresAt * 1000 - clock->epochMs();
        if (byTicker) {
            // Ticks come every 30 s: going to 60 s before expiry passes at least one tick with
            // less than 120 s left, wherever the ticks fall.
            clock->advance(left - 60'000);
            QVERIFY(waitForAuthEvent(c->auth(), AuthChangeEvent::tokenRefreshed));
        } else {
            clock->advance(left - 60'000);
            QVERIFY(states.isEmpty());
            // The request waits for the refresh and goes out with the new token.
            QCOMPARE(requestUserId(*c), issued.user->id());
        }
        QCOMPARE(eventsOf(states), QList<AuthChangeEvent>{AuthChangeEvent::tokenRefreshed});
        const Session rotated = *c->auth().currentSession();
        // (The access token may come out the same when issued within the same second.)
        QVERIFY(rotated.refreshToken != issued.refreshToken);
        QCOMPARE(rotated.user->id(), issued.user->id());
        // Persisted: a restart would resume with the rotated tokens.
        auto* store = static_cast<MemorySecretStore*>(c.store.get());
        const QJsonObject stored
            = QJsonDocument::fromJson(store->values.value(c->options().storageKey).toUtf8()).object();
        QCOMPARE(stored.value(QStringLiteral("refresh_token")).toString(), rotated.refreshToken);
        QCOMPARE(requestUserId(*c), issued.user->id());
    }

    void signOutEndsTheSessionOnBothSides()
    {
        BackendClient c;
        const Session session = c.signIn(demo::workerMira.email);
        waitForTask(c->auth().signOut());
        QCOMPARE(c->auth().latestState()->event, AuthChangeEvent::signedOut);
        QVERIFY(!c->auth().currentSession());
        auto* store = static_cast<MemorySecretStore*>(c.store.get());
        QVERIFY(!store->values.contains(c->options().storageKey));
        // The server is told afterwards, in the background: once it forgot the session, its access
        // token is refused and its refresh token no longer works.
        const auto sessionKnown = [&] {
            return rawRequest("GET", backendAddress(QStringLiteral("/auth/v1/user")),
                              {{"Authorization", "Bearer " + session.accessToken.toUtf8()}})
                       .status
                == 200;
        };
        QTRY_VERIFY_WITH_TIMEOUT(!sessionKnown(), 10000);
        const HttpResponse refresh = rawTokenGrant(
            QStringLiteral("refresh_token"), QJsonObject{{QStringLiteral("refresh_token"), session.refreshToken}});
        QVERIFY2(refresh.status >= 400 && refresh.status < 500, refresh.body.constData());
        // Requests go out anonymously again.
        QCOMPARE(requestUserId(*c), QString());
    }

    void resetAndRecoverThroughTheMailedLink()
    {
        const QString email = freshEmail(QStringLiteral("recover"));
        const QString password = QStringLiteral("a new Passw0rd!");
        BackendClient c;
        const QString userId = c.signIn(email).user->id();
        waitForTask(c->auth().signOut());

        waitForTask(c->auth().resetPasswordForEmail(email, QStringLiteral("talvine://auth/password-recovery")));
        const QUrl link = latestOutboxLink(email);
        // The browser opens the link; the backend sends it back to the app with a code.
        const HttpResponse verify = rawRequest("GET", link);
        QCOMPARE(verify.status, 303);
        const QUrl back(QString::fromUtf8(verify.header("Location")));
        QCOMPARE(back.scheme(), QStringLiteral("talvine"));
        QCOMPARE(back.path(), QStringLiteral("/password-recovery"));
        c.links.deliver(back);
        QVERIFY(waitForAuthEvent(c->auth(), AuthChangeEvent::passwordRecovery));
        QCOMPARE(c->auth().currentUser()->id(), userId);

        UserAttributes attributes;
        attributes.password = password;
        const User updated = waitForTask(c->auth().updateUser(attributes));
        QCOMPARE(updated.id(), userId);
        QCOMPARE(c->auth().latestState()->event, AuthChangeEvent::userUpdated);

        const HttpResponse withNew
            = rawTokenGrant(QStringLiteral("password"),
                            QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}});
        QCOMPARE(withNew.status, 200);
        const HttpResponse withOther = rawTokenGrant(
            QStringLiteral("password"),
            QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password + "x"}});
        QCOMPARE(withOther.status, 400);
    }

    void resetRequestForAnUnknownAddressSucceedsQuietly()
    {
        BackendClient c;
        waitForTask(c->auth().resetPasswordForEmail(freshEmail(QStringLiteral("nobody")),
                                                    QStringLiteral("talvine://auth/password-recovery")));
    }
};

QTEST_GUILESS_MAIN(TestBackendAuth)
#include "tst_backend_auth.moc"
