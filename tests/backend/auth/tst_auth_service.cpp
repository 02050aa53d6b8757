/*
 * Exercises the sign-in service end to end over HTTP, covering the PKCE authorize and code
 * exchange, the account-choice page, refresh-token rotation, error shapes, user updates, password
 * recovery through a mail outbox, and sign-out scopes. Each test builds requests through the
 * shared BackendTestClient and checks status codes, JSON bodies and headers. Some tests also reach
 * into the database to move timestamps back, so that expiry paths can be hit without waiting.
 * Helpers at the top build PKCE pairs, unique addresses, authorize paths and query lookups.
 * Accounts persist between tests, which is why new accounts get fresh random addresses.
 */
#include "backend_test_client.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QTest>
#include <QUrlQuery>

using talvine::testing::BackendTestClient;
using talvine::testing::HttpReply;

namespace {

// Fixture account that the authorize, refresh, sign-out and account-choice tests expect to already
// exist.
const QString kWorker = QStringLiteral("arta.krasniqi@demo.talvine.local");

// Matching verifier and challenge pair; the server only accepts the code exchange when the
// verifier hashes to the challenge sent at authorize time.
struct Pkce {
    QString verifier;
    QString challenge;
};

Pkce newPkce()
{
    QString verifier;
    for (int i = 0; i < 56; ++i)
        verifier += QString::number(QRandomGenerator::global()->bounded(256) + 256, 16).right(2);
    const QString challenge
        = QString::fromLatin1(QCryptographicHash::hash(verifier.toLatin1(), QCryptographicHash::Sha256)
                                  .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    return {verifier, challenge};
}

QString uniqueEmail(const char* tag)
{
    return QStringLiteral("%1-%2@example.test")
        .arg(QLatin1String(tag), QUuid::createUuid().toString(QUuid::Id128).left(12));
}

// Percent-encodes a value so redirect targets and addresses survive as single query parameters.
QString enc(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

// Builds an authorize request for the google provider. The challenge is inserted without encoding
// because base64url characters are already URL-safe. An empty hint leaves out login_hint, which
// makes the server answer with the account-choice page instead of a redirect.
QString authorizePath(const Pkce& pkce, const QString& redirectTo, const QString& hint)
{
    QString path = QStringLiteral(
                       "/auth/v1/authorize?provider=google&redirect_to=%1&code_challenge=%2&code_challenge_method=s256")
                       .arg(enc(redirectTo), pkce.challenge);
    if (!hint.isEmpty())
        path += QStringLiteral("&login_hint=") + enc(hint);
    return path;
}

QString queryValue(const QByteArray& location, const char* key)
{
    return QUrlQuery(QUrl(QString::fromUtf8(location)).query()).queryItemValue(QLatin1String(key), QUrl::FullyDecoded);
}

// Which sessions of the account a sign-out ends.
enum class Ended { both, thisOne, theOther };

}  // namespace

// Registration lets Ended be used as a QTest data column type in logoutScopes_data.
Q_DECLARE_METATYPE(Ended)

class TestAuthService : public QObject {
    Q_OBJECT

private:
    // A single client is shared by every test function, so accounts and sessions created in one
    // test stay visible to later ones.
    BackendTestClient client;

    // Signs in through the Google flow with login_hint; answers the session body.
    QJsonObject googleSignIn(const QString& email)
    {
        // QCOMPARE returns from the enclosing function, which cannot compile in a function
        // returning a value, so failures here are thrown as exceptions instead.
        const Pkce pkce = newPkce();
        // With a login hint the server skips the account-choice page and answers 302 straight to
        // the redirect target, carrying the code.
        const auto authorize
            = client.send("GET", authorizePath(pkce, QStringLiteral("talvine://auth"), email), {}, {}, false);
        if (authorize.status != 302)
            throw std::runtime_error("authorize failed: " + authorize.body.toStdString());
        // The exchange has no version header, so only the status is trusted on failure; the body
        // is passed into the exception text.
        const auto token = client.sendJson(
            "POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
            {{"auth_code", queryValue(authorize.header("location"), "code")}, {"code_verifier", pkce.verifier}});
        if (token.status != 200)
            throw std::runtime_error("exchange failed: " + token.body.toStdString());
        return token.json();
    }

    // Sends the versioned header so refusals come back with a string "code" member rather than the
    // legacy numeric one.
    HttpReply refresh(const QString& token)
    {
        return client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                               {{"refresh_token", token}}, {{"X-Supabase-Api-Version", "2024-01-01"}});
    }

    // Reads mails queued for an address. The service key is required here: outboxNeedsServiceRole
    // shows that anonymous and user callers get 403.
    QList<QJsonObject> outboxOf(const QString& email)
    {
        const auto reply = client.send("GET", QStringLiteral("/auth/v1/_outbox?email=") + enc(email), {},
                                       {{"apikey", client.serviceKey()}});
        if (reply.status != 200)
            throw std::runtime_error("outbox read failed");
        QList<QJsonObject> mails;
        for (const auto& mail : reply.array())
            mails.append(mail.toObject());
        return mails;
    }

private slots:
    // Happy path with a login hint: the redirect carries a code, the exchange yields a bearer
    // session valid for 3600 seconds, and the access token verifies against the fixture signing
    // key.
    void pkceSignInWithLoginHint()
    {
        const Pkce pkce = newPkce();
        const auto authorize
            = client.send("GET", authorizePath(pkce, QStringLiteral("talvine://auth"), kWorker), {}, {}, false);
        QCOMPARE(authorize.status, 302);
        const QByteArray location = authorize.header("location");
        // The Location value is passed as the failure message so a wrong redirect shows what was
        // actually sent.
        QVERIFY2(location.startsWith("talvine://auth?code="), location.constData());
        const QString code = queryValue(location, "code");

        const QJsonObject exchange{{"auth_code", code}, {"code_verifier", pkce.verifier}};
        const auto token = client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=pkce"), exchange);
        QCOMPARE(token.status, 200);
        const QJsonObject session = token.json();
        QCOMPARE(session.value("token_type").toString(), QStringLiteral("bearer"));
        QCOMPARE(session.value("expires_in").toInt(), 3600);
        QVERIFY(session.value("expires_at").toInteger() > QDateTime::currentSecsSinceEpoch());
        QVERIFY(!session.value("refresh_token").toString().isEmpty());
        QCOMPARE(session.value("user").toObject().value("email").toString(), kWorker);

        // verify answers a variant, and holding a QJsonObject means the signature and claims were
        // accepted.
        const auto claims = BackendTestClient::fixtureJwt().verify(session.value("access_token").toString().toLatin1());
        QVERIFY(std::holds_alternative<QJsonObject>(claims));
        const QJsonObject c = std::get<QJsonObject>(claims);
        // The token subject must equal the user id in the session body, tying the JWT to the
        // returned account.
        QCOMPARE(c.value("sub").toString(), session.value("user").toObject().value("id").toString());
        QCOMPARE(c.value("role").toString(), QStringLiteral("authenticated"));
        QCOMPARE(c.value("aud").toString(), QStringLiteral("authenticated"));
        QVERIFY(!c.value("session_id").toString().isEmpty());

        // The code is single-use.
        const auto again = client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=pkce"), exchange,
                                           {{"X-Supabase-Api-Version", "2024-01-01"}});
        // A used code is removed, so the second exchange reports the flow as not found rather than
        // as already used.
        QCOMPARE(again.status, 404);
        QCOMPARE(again.json().value("code").toString(), QStringLiteral("flow_state_not_found"));
    }

    // A verifier from an unrelated pair must fail with bad_code_verifier without spending the
    // code; the correct verifier afterwards still gets 200.
    void wrongVerifierIsRefusedAndCodeStaysUsable()
    {
        const Pkce pkce = newPkce();
        const auto authorize
            = client.send("GET", authorizePath(pkce, QStringLiteral("talvine://auth"), kWorker), {}, {}, false);
        const QString code = queryValue(authorize.header("location"), "code");
        const auto wrong = client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
                                           {{"auth_code", code}, {"code_verifier", newPkce().verifier}},
                                           {{"X-Supabase-Api-Version", "2024-01-01"}});
        QCOMPARE(wrong.status, 400);
        QCOMPARE(wrong.json().value("code").toString(), QStringLiteral("bad_code_verifier"));
        const auto right = client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
                                           {{"auth_code", code}, {"code_verifier", pkce.verifier}});
        QCOMPARE(right.status, 200);
    }

    // The server apparently stores only the SHA-256 hex digest of the code. The row is found that
    // way and both timestamps are moved back an hour, so the exchange hits the expiry check.
    void expiredFlowIsRefused()
    {
        const Pkce pkce = newPkce();
        const auto authorize
            = client.send("GET", authorizePath(pkce, QStringLiteral("talvine://auth"), kWorker), {}, {}, false);
        const QString code = queryValue(authorize.header("location"), "code");
        QSqlDatabase db = BackendTestClient::database();
        QSqlQuery age(db);
        age.prepare(
            QStringLiteral("update auth.flow_state set created_at = created_at - interval '1 hour', "
                           "auth_code_issued_at = auth_code_issued_at - interval '1 hour' where auth_code_hash = ?"));
        age.addBindValue(
            QString::fromLatin1(QCryptographicHash::hash(code.toUtf8(), QCryptographicHash::Sha256).toHex()));
        QVERIFY(age.exec());
        // Exactly one row confirms the hash lookup matched this flow. If it matched none, the 422
        // below would not be testing expiry.
        QCOMPARE(age.numRowsAffected(), 1);
        const auto token = client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
                                           {{"auth_code", code}, {"code_verifier", pkce.verifier}},
                                           {{"X-Supabase-Api-Version", "2024-01-01"}});
        QCOMPARE(token.status, 422);
        QCOMPARE(token.json().value("code").toString(), QStringLiteral("flow_state_expired"));
    }

    // A hint naming an unknown address creates the account on the spot, recording google as
    // provider and copying the address into user_metadata.
    void loginHintOfNewAddressCreatesAccount()
    {
        const QString email = uniqueEmail("newcomer");
        const QJsonObject session = googleSignIn(email);
        const QJsonObject user = session.value("user").toObject();
        QCOMPARE(user.value("email").toString(), email);
        QCOMPARE(user.value("app_metadata").toObject().value("provider").toString(), QStringLiteral("google"));
        QCOMPARE(user.value("user_metadata").toObject().value("email").toString(), email);
        // Signing in again finds the same account.
        QCOMPARE(googleSignIn(email).value("user").toObject().value("id"), user.value("id"));
    }

    // Without a hint, authorize answers an HTML page listing existing accounts plus a new-account
    // option. The state and account ids are scraped as 36-character lowercase UUIDs, and the first
    // listed account is chosen. The callback then redirects to the loopback target with a code.
    void consentPageListsAccountsAndCompletesFlow()
    {
        const Pkce pkce = newPkce();
        const auto page
            = client.send("GET", authorizePath(pkce, QStringLiteral("http://127.0.0.1:40123/cb"), {}), {}, {}, false);
        QCOMPARE(page.status, 200);
        QVERIFY(page.header("content-type").startsWith("text/html"));
        QVERIFY(page.body.contains(kWorker.toUtf8()));
        QVERIFY(page.body.contains("New account"));
        const auto state = QRegularExpression(QStringLiteral("name=\"state\" value=\"([0-9a-f-]{36})\""))
                               .match(QString::fromUtf8(page.body));
        QVERIFY(state.hasMatch());
        const auto account = QRegularExpression(QStringLiteral("name=\"account\" value=\"([0-9a-f-]{36})\""))
                                 .match(QString::fromUtf8(page.body));
        QVERIFY(account.hasMatch());

        const auto chosen = client.send(
            "GET", QStringLiteral("/auth/v1/callback?state=%1&account=%2").arg(state.captured(1), account.captured(1)),
            {}, {}, false);
        QCOMPARE(chosen.status, 302);
        QVERIFY(chosen.header("location").startsWith("http://127.0.0.1:40123/cb?code="));
        const auto token = client.sendJson(
            "POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
            {{"auth_code", queryValue(chosen.header("location"), "code")}, {"code_verifier", pkce.verifier}});
        QCOMPARE(token.status, 200);
        // The exchanged session belongs to exactly the account chosen on the page.
        QCOMPARE(token.json().value("user").toObject().value("id").toString(), account.captured(1));

        // The flow is spent: choosing again gives no second code.
        const auto twice = client.send(
            "GET", QStringLiteral("/auth/v1/callback?state=%1&account=%2").arg(state.captured(1), account.captured(1)),
            {}, {}, false);
        // The state is consumed by the first choice, so reusing it returns 404 instead of issuing
        // a second code.
        QCOMPARE(twice.status, 404);
    }

    // The callback's new-account form takes new_email and new_name. A name containing markup is
    // stored verbatim in full_name.
    void consentNewAccountForm()
    {
        const Pkce pkce = newPkce();
        const auto page = client.send("GET", authorizePath(pkce, QStringLiteral("talvine://auth"), {}), {}, {}, false);
        const QString state = QRegularExpression(QStringLiteral("name=\"state\" value=\"([0-9a-f-]{36})\""))
                                  .match(QString::fromUtf8(page.body))
                                  .captured(1);
        const QString email = uniqueEmail("form");
        const auto created = client.send("GET",
                                         QStringLiteral("/auth/v1/callback?state=%1&new_email=%2&new_name=%3")
                                             .arg(state, enc(email), enc(QStringLiteral("Ana Ní <b>"))),
                                         {}, {}, false);
        QCOMPARE(created.status, 302);
        const auto token = client.sendJson(
            "POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
            {{"auth_code", queryValue(created.header("location"), "code")}, {"code_verifier", pkce.verifier}});
        QCOMPARE(token.status, 200);
        const QJsonObject meta = token.json().value("user").toObject().value("user_metadata").toObject();
        QCOMPARE(meta.value("full_name").toString(), QStringLiteral("Ana Ní <b>"));
        // Names are escaped on the page.
        const auto next
            = client.send("GET", authorizePath(newPkce(), QStringLiteral("talvine://auth"), {}), {}, {}, false);
        QVERIFY(next.body.contains("Ana Ní &lt;b&gt;"));
        QVERIFY(!next.body.contains("Ana Ní <b>"));
    }

    // An unrecognised redirect target is not refused; the code is sent to the service's own base
    // URL instead.
    void foreignRedirectFallsBackToSite()
    {
        const auto authorize = client.send(
            "GET", authorizePath(newPkce(), QStringLiteral("https://evil.example/x"), kWorker), {}, {}, false);
        QCOMPARE(authorize.status, 302);
        QVERIFY2(authorize.header("location").startsWith((client.baseUrl() + QStringLiteral("?code=")).toUtf8()),
                 authorize.header("location").constData());
    }

    // Each row breaks one authorize rule; every one must get 400 validation_failed with the exact
    // message shown.
    void authorizeRefusals_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QString>("message");
        const QString challenge = newPkce().challenge;
        QTest::newRow("no provider") << "code_challenge=" + challenge + "&code_challenge_method=s256"
                                     << "Unsupported provider: Provider could not be found";
        QTest::newRow("other provider") << "provider=github&code_challenge=" + challenge + "&code_challenge_method=s256"
                                        << "Unsupported provider: provider is not enabled";
        QTest::newRow("no challenge") << "provider=google"
                                      << "PKCE flow requires code_challenge_method and code_challenge";
        QTest::newRow("method without challenge") << "provider=google&code_challenge_method=s256"
                                                  << "PKCE flow requires code_challenge_method and code_challenge";
        QTest::newRow("unknown method") << "provider=google&code_challenge=" + challenge + "&code_challenge_method=md5"
                                        << "Unsupported code challenge method";
        QTest::newRow("short challenge") << "provider=google&code_challenge=abc&code_challenge_method=s256"
                                         << "code challenge has to be between 43 and 128 characters";
        // 43 letters plus the decoded "'" and ";" make 45 characters, passing the length check,
        // and "plain" is an accepted method, so only the character rule can fail.
        QTest::newRow("bad characters")
            << "provider=google&code_challenge=" + QString(43, QLatin1Char('a')) + "%27%3B&code_challenge_method=plain"
            << "code challenge can only contain alphanumeric characters, hyphens, periods, underscores and tildes";
    }

    void authorizeRefusals()
    {
        QFETCH(QString, query);
        QFETCH(QString, message);
        const auto reply = client.send("GET", QStringLiteral("/auth/v1/authorize?") + query, {},
                                       {{"X-Supabase-Api-Version", "2024-01-01"}}, false);
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().value("code").toString(), QStringLiteral("validation_failed"));
        QCOMPARE(reply.json().value("message").toString(), message);
    }

    // Each refresh hands out a new token. Reusing the old token right away is tolerated, but
    // reusing it after the reuse interval revokes the session.
    void refreshRotatesAndDetectsReuse()
    {
        const QJsonObject first = client.signIn(kWorker);
        const QString token1 = first.value("refresh_token").toString();
        const auto second = refresh(token1);
        QCOMPARE(second.status, 200);
        const QString token2 = second.json().value("refresh_token").toString();
        QVERIFY(token2 != token1);
        QCOMPARE(second.json().value("user").toObject().value("email").toString(), kWorker);

        // A racing second refresh with the same token, within the reuse interval, still succeeds.
        const auto racing = refresh(token1);
        QCOMPARE(racing.status, 200);

        // Later reuse of the rotated token revokes the session's tokens.
        QSqlDatabase db = BackendTestClient::database();
        QSqlQuery age(db);
        // Moving rotated_at back an hour puts token1 outside the reuse interval without waiting.
        // The row is found by the SHA-256 hex of the token.
        age.prepare(QStringLiteral(
            "update auth.refresh_tokens set rotated_at = rotated_at - interval '1 hour' where token_hash = ?"));
        age.addBindValue(
            QString::fromLatin1(QCryptographicHash::hash(token1.toUtf8(), QCryptographicHash::Sha256).toHex()));
        QVERIFY(age.exec());
        const auto reused = refresh(token1);
        QCOMPARE(reused.status, 400);
        QCOMPARE(reused.json().value("code").toString(), QStringLiteral("refresh_token_already_used"));
        QCOMPARE(reused.json().value("message").toString(), QStringLiteral("Invalid Refresh Token: Already Used"));
        // Reuse detection also revokes the newer token, so token2 now fails with the same
        // already-used code.
        const auto afterRevoke = refresh(token2);
        QCOMPARE(afterRevoke.status, 400);
        QCOMPARE(afterRevoke.json().value("code").toString(), QStringLiteral("refresh_token_already_used"));
    }

    // Rows cover grants and bodies the token endpoint refuses. An unknown grant and members of the
    // wrong type both come out as invalid_credentials, while unparsable or non-object JSON gives
    // bad_json.
    void tokenRefusals_data()
    {
        QTest::addColumn<QString>("grant");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("unknown refresh token")
            << "refresh_token" << QByteArray(R"({"refresh_token":"nope"})") << 400 << "refresh_token_not_found";
        QTest::newRow("empty refresh token") << "refresh_token" << QByteArray(R"({})") << 400 << "validation_failed";
        QTest::newRow("wrong password") << "password"
                                        << QByteArray(
                                               R"({"email":"arta.krasniqi@demo.talvine.local","password":"wrong"})")
                                        << 400 << "invalid_credentials";
        QTest::newRow("unknown account") << "password"
                                         << QByteArray(R"({"email":"nobody@example.test","password":"x"})") << 400
                                         << "invalid_credentials";
        QTest::newRow("pkce without verifier")
            << "pkce" << QByteArray(R"({"auth_code":"x"})") << 400 << "validation_failed";
        QTest::newRow("pkce unknown code")
            << "pkce" << QByteArray(R"({"auth_code":"x","code_verifier":"y"})") << 404 << "flow_state_not_found";
        QTest::newRow("unknown grant") << "magic" << QByteArray(R"({})") << 400 << "invalid_credentials";
        QTest::newRow("malformed body") << "password" << QByteArray(R"({"email":)") << 400 << "bad_json";
        QTest::newRow("body not an object") << "password" << QByteArray(R"([1,2])") << 400 << "bad_json";
        QTest::newRow("members of the wrong type")
            << "password" << QByteArray(R"({"email":5,"password":[]})") << 400 << "invalid_credentials";
    }

    // Sends the raw body so malformed JSON reaches the server unchanged. The error code must also
    // be echoed in x-sb-error-code, and the requested API version must be echoed back.
    void tokenRefusals()
    {
        QFETCH(QString, grant);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, code);
        const auto reply
            = client.send("POST", QStringLiteral("/auth/v1/token?grant_type=") + grant, body,
                          {{"Content-Type", "application/json"}, {"X-Supabase-Api-Version", "2024-01-01"}});
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json().value("code").toString(), code);
        QCOMPARE(reply.header("x-sb-error-code"), code.toLatin1());
        QCOMPARE(reply.header("x-supabase-api-version"), QByteArray("2024-01-01"));
    }

    // Without the version header the same refusal uses the legacy shape: a numeric code equal to
    // the status, an error_code string and a msg member.
    void legacyErrorShapeWithoutVersionHeader()
    {
        const auto reply = client.send("POST", QStringLiteral("/auth/v1/token?grant_type=refresh_token"),
                                       R"({"refresh_token":"nope"})", {{"Content-Type", "application/json"}});
        QCOMPARE(reply.status, 400);
        QCOMPARE(reply.json().value("code").toInt(), 400);
        QCOMPARE(reply.json().value("error_code").toString(), QStringLiteral("refresh_token_not_found"));
        QCOMPARE(reply.json().value("msg").toString(),
                 QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    }

    // The trailing false argument leaves out the API key, and the server refuses with 401 before
    // looking at the grant.
    void apiKeyIsRequired()
    {
        const auto reply = client.send("POST", QStringLiteral("/auth/v1/token?grant_type=password"), "{}", {}, false);
        QCOMPARE(reply.status, 401);
        QCOMPARE(reply.json().value("message").toString(), QStringLiteral("No API key found in request"));
    }

    // Authorization values the user endpoint must refuse. An empty value leaves the header out
    // entirely, while tokens signed with the fixture key fail on expiry (exp 1000 seconds after
    // the epoch) or on an unknown session_id.
    void userEndpointRefusals_data()
    {
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        const auto jwt = BackendTestClient::fixtureJwt();
        QTest::newRow("no bearer") << QByteArray() << 401 << "no_authorization";
        // The anonymous key is read from TALVINE_TEST_ANON_KEY and is refused as a bearer for the
        // user endpoint.
        QTest::newRow("anonymous key") << "Bearer " + qgetenv("TALVINE_TEST_ANON_KEY") << 403 << "bad_jwt";
        QTest::newRow("expired") << "Bearer "
                + jwt.sign({{"sub", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"role", "authenticated"},
                            {"exp", 1000}})
                                 << 403 << "bad_jwt";
        QTest::newRow("no such session") << "Bearer "
                + jwt.sign({{"sub", QUuid::createUuid().toString(QUuid::WithoutBraces)},
                            {"role", "authenticated"},
                            {"session_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}})
                                         << 403 << "session_not_found";
    }

    void userEndpointRefusals()
    {
        QFETCH(QByteArray, authorization);
        QFETCH(int, status);
        QFETCH(QString, code);
        BackendTestClient::Headers headers{{"X-Supabase-Api-Version", "2024-01-01"}};
        // Only the "no bearer" row skips this, so its request carries no Authorization header at
        // all.
        if (!authorization.isEmpty())
            headers.append(std::pair<QByteArray, QByteArray>("Authorization", authorization));
        const auto reply = client.send("GET", QStringLiteral("/auth/v1/user"), {}, headers);
        QCOMPARE(reply.status, status);
        QCOMPARE(reply.json().value("code").toString(), code);
    }

    // Uses a fresh google account, which starts without a password, so the first password set
    // succeeds. The versioned headers are used only where a refusal's string code is checked.
    void updateUserPasswordAndMetadata()
    {
        const QString email = uniqueEmail("pw");
        const QJsonObject session = googleSignIn(email);
        const auto auth = BackendTestClient::bearer(session);
        auto versioned = auth;
        versioned.append(std::pair<QByteArray, QByteArray>("X-Supabase-Api-Version", "2024-01-01"));

        const auto weak = client.sendJson("PUT", QStringLiteral("/auth/v1/user"), {{"password", "abc"}}, versioned);
        QCOMPARE(weak.status, 422);
        QCOMPARE(weak.json().value("code").toString(), QStringLiteral("weak_password"));
        // A three-character password is refused, with "length" as the only reason listed.
        QCOMPARE(weak.json().value("weak_password").toObject().value("reasons").toArray(), QJsonArray{"length"});

        // Null code_challenge members are accepted and ignored, and the new password then works
        // for password sign-in.
        const auto set = client.sendJson("PUT", QStringLiteral("/auth/v1/user"),
                                         {{"password", "first-secret"},
                                          {"code_challenge", QJsonValue::Null},
                                          {"code_challenge_method", QJsonValue::Null}},
                                         auth);
        QCOMPARE(set.status, 200);
        QCOMPARE(set.json().value("email").toString(), email);
        QCOMPARE(
            client.signIn(email, QStringLiteral("first-secret")).value("user").toObject().value("email").toString(),
            email);

        // Setting the password the account already has is refused with same_password.
        const auto same
            = client.sendJson("PUT", QStringLiteral("/auth/v1/user"), {{"password", "first-secret"}}, versioned);
        QCOMPARE(same.status, 422);
        QCOMPARE(same.json().value("code").toString(), QStringLiteral("same_password"));

        // The data object is merged into user_metadata: locale is added, a null member removes its
        // key, and the email copied in at creation stays.
        const auto meta
            = client.sendJson("PUT", QStringLiteral("/auth/v1/user"),
                              {{"data", QJsonObject{{"locale", "sq"}, {"email_verified", QJsonValue::Null}}}}, auth);
        QCOMPARE(meta.status, 200);
        const QJsonObject userMeta = meta.json().value("user_metadata").toObject();
        QCOMPARE(userMeta.value("locale").toString(), QStringLiteral("sq"));
        QVERIFY(!userMeta.contains("email_verified"));
        QCOMPARE(userMeta.value("email").toString(), email);

        const auto fetched = client.send("GET", QStringLiteral("/auth/v1/user"), {}, auth);
        QCOMPARE(fetched.status, 200);
        // A fresh GET must return the same metadata, so the update was stored and not only echoed.
        QCOMPARE(fetched.json().value("user_metadata").toObject(), userMeta);
    }

    // Recovery starts a PKCE flow by mail. The outbox link's verify step redirects 303 to the
    // requested target with a code, and the exchange yields a session whose amr is "recovery".
    // That session may set a new password.
    void passwordRecoveryThroughOutbox()
    {
        const QString email = uniqueEmail("reset");
        googleSignIn(email);  // creates the account
        const Pkce pkce = newPkce();
        const QString redirect = QStringLiteral("talvine://auth/password-recovery");
        const auto recover = client.sendJson(
            "POST", QStringLiteral("/auth/v1/recover?redirect_to=") + enc(redirect),
            {{"email", email}, {"code_challenge", pkce.challenge}, {"code_challenge_method", "s256"}});
        QCOMPARE(recover.status, 200);
        // The recover response is an empty object; the link is delivered only through the outbox.
        QCOMPARE(recover.json(), QJsonObject{});

        const auto mails = outboxOf(email);
        QCOMPARE(mails.size(), 1);
        const QString link = mails.first().value("link").toString();
        QVERIFY2(link.startsWith(client.baseUrl() + QStringLiteral("/auth/v1/verify?token=pkce_")), qPrintable(link));
        QVERIFY(mails.first().value("body").toString().contains(link));
        const QUrl linkUrl(link);

        // The link is replayed against the test client using just its path and still-encoded
        // query, so the token reaches the server unchanged.
        const auto verify
            = client.send("GET", linkUrl.path() + QLatin1Char('?') + linkUrl.query(QUrl::FullyEncoded), {}, {}, false);
        QCOMPARE(verify.status, 303);
        const QByteArray location = verify.header("location");
        QVERIFY2(location.startsWith("talvine://auth/password-recovery?code="), location.constData());
        const auto token
            = client.sendJson("POST", QStringLiteral("/auth/v1/token?grant_type=pkce"),
                              {{"auth_code", queryValue(location, "code")}, {"code_verifier", pkce.verifier}});
        QCOMPARE(token.status, 200);
        const auto claims = std::get<QJsonObject>(
            BackendTestClient::fixtureJwt().verify(token.json().value("access_token").toString().toLatin1()));
        QCOMPARE(claims.value("amr").toArray().first().toObject().value("method").toString(),
                 QStringLiteral("recovery"));

        const auto update = client.sendJson("PUT", QStringLiteral("/auth/v1/user"), {{"password", "brand-new-secret"}},
                                            BackendTestClient::bearer(token.json()));
        QCOMPARE(update.status, 200);
        QCOMPARE(
            client.signIn(email, QStringLiteral("brand-new-secret")).value("user").toObject().value("email").toString(),
            email);

        // The link works once.
        const auto again
            = client.send("GET", linkUrl.path() + QLatin1Char('?') + linkUrl.query(QUrl::FullyEncoded), {}, {}, false);
        QCOMPARE(again.status, 303);
        QCOMPARE(queryValue(again.header("location"), "error_code"), QStringLiteral("otp_expired"));
        QVERIFY(QUrl(QString::fromUtf8(again.header("location")))
                    .fragment()
                    .contains(QLatin1String("error_code=otp_expired")));
    }

    // An unknown address gets the same 200 as a known one, but no mail is queued. An empty address
    // is refused with 400.
    void recoveryForUnknownAddressSendsNothing()
    {
        const QString email = uniqueEmail("ghost");
        const auto recover = client.sendJson(
            "POST", QStringLiteral("/auth/v1/recover"),
            {{"email", email}, {"code_challenge", newPkce().challenge}, {"code_challenge_method", "s256"}});
        QCOMPARE(recover.status, 200);
        QVERIFY(outboxOf(email).isEmpty());
        const auto empty = client.sendJson("POST", QStringLiteral("/auth/v1/recover"), {{"email", ""}},
                                           {{"X-Supabase-Api-Version", "2024-01-01"}});
        QCOMPARE(empty.status, 400);
        QCOMPARE(empty.json().value("message").toString(), QStringLiteral("Password recovery requires an email"));
    }

    // The outbox refuses the default client credentials and a signed-in user's bearer token alike,
    // with 403.
    void outboxNeedsServiceRole()
    {
        const auto anon = client.send("GET", QStringLiteral("/auth/v1/_outbox"));
        QCOMPARE(anon.status, 403);
        const auto user = client.send("GET", QStringLiteral("/auth/v1/_outbox"), {},
                                      BackendTestClient::bearer(client.signIn(kWorker)));
        QCOMPARE(user.status, 403);
    }

    // Maps each scope parameter to the sessions it should end. An empty scope leaves the parameter
    // off and must behave as global.
    void logoutScopes_data()
    {
        QTest::addColumn<QString>("scope");
        QTest::addColumn<Ended>("ended");
        QTest::newRow("default is global") << QString() << Ended::both;
        QTest::newRow("local") << "local" << Ended::thisOne;
        QTest::newRow("others") << "others" << Ended::theOther;
    }

    // Two sign-ins to one fresh account give two sessions. Sign-out through the first must end
    // exactly the sessions named by the row; the other session is probed through both the user
    // endpoint and its refresh token.
    void logoutScopes()
    {
        QFETCH(QString, scope);
        QFETCH(Ended, ended);
        // Only the "others" scope keeps the calling session alive, and only "local" keeps the
        // second one alive.
        const bool thisSessionLives = ended == Ended::theOther;
        const bool otherSessionLives = ended == Ended::thisOne;
        const QString email = uniqueEmail("logout");
        const QJsonObject mine = googleSignIn(email);
        const QJsonObject other = googleSignIn(email);
        const auto reply = client.send("POST",
                                       QStringLiteral("/auth/v1/logout")
                                           + (scope.isEmpty() ? QString() : QStringLiteral("?scope=") + scope),
                                       {}, BackendTestClient::bearer(mine));
        QCOMPARE(reply.status, 204);
        QVERIFY(reply.body.isEmpty());
        QCOMPARE(client.send("GET", QStringLiteral("/auth/v1/user"), {}, BackendTestClient::bearer(mine)).status == 200,
                 thisSessionLives);
        QCOMPARE(client.send("GET", QStringLiteral("/auth/v1/user"), {}, BackendTestClient::bearer(other)).status
                     == 200,
                 otherSessionLives);
        QCOMPARE(refresh(other.value("refresh_token").toString()).status == 200, otherSessionLives);
    }

    // A scope outside global, local and others is refused with 400.
    void logoutRefusesUnknownScope()
    {
        const auto reply = client.send("POST", QStringLiteral("/auth/v1/logout?scope=everything"), {},
                                       BackendTestClient::bearer(client.signIn(kWorker)));
        QCOMPARE(reply.status, 400);
    }
};

// Runs the suite on a QCoreApplication with no GUI. The moc include is needed because the Q_OBJECT
// class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestAuthService)
#include "tst_auth_service.moc"
