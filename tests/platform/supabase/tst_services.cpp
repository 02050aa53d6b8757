/*
 * Tests the client's services against a fake transport, an in-memory secret store and a manual
 * clock: the base addresses and storage key, the headers every service sends, storage uploads and
 * their errors, function errors and results, the platform keychain answering, and a start link
 * handled after restore. Each case builds a Fixture, seeds the store or links before make() when
 * it needs a restored session or verifier, and awaits initialize() before setting the transport
 * handler. Requests are then checked from what the fake transport recorded, in order.
 */
#include "clock/manual_clock.h"
#include "fake_plugins.h"
#include "fake_transport.h"
#include "supabase/function_exception.h"
#include "supabase/keychain_secret_store.h"
#include "supabase/memory_secret_store.h"
#include "supabase/storage_exception.h"
#include "supabase/supabase_client.h"
#include "wait_for_task.h"

#include <QtTest>

using namespace talvine::supabase;
using namespace talvine::supabase::testing;
using talvine::ManualClock;
using talvine::testing::waitForTask;

namespace {

// The client holds the links and launcher only by address, so they are members declared before
// client; members are destroyed in reverse order, so the client goes first.
struct Fixture {
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    talvine::testing::FakeAppLinks links;
    talvine::testing::FakeUrlLauncher launcher;
    std::unique_ptr<SupabaseClient> client;

    // Anything a case wants restored must already be in store or links when this runs, because the
    // client takes its options here and reads the store on initialize().
    void make()
    {
        // This host yields the storage key "sb-127-auth-token": the key uses the host's first
        // label, as "abcd.supabase.co" gives "sb-abcd-auth-token" in basePathsAndStorageKey.
        SupabaseOptions options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:54321"));
        options.anonKey = QStringLiteral("anon-key");
        options.transport = transport;
        options.secretStore = store;
        options.appLinks = &links;
        options.urlLauncher = &launcher;
        client = std::make_unique<SupabaseClient>(options);
    }
    // Request headers are copied into an empty response so that HttpResponse's own header lookup
    // can be used to read them.
    static QByteArray header(const HttpRequest& r, const QByteArray& name)
    {
        HttpResponse h;
        h.headers = r.headers;
        return h.header(name);
    }
    // Seeds a session an hour from the manual clock's now. In commonHeadersFollowTheSession
    // exactly four requests are recorded, so restoring it sends no refresh.
    void storeSession(const QString& access)
    {
        // expires_at is in seconds while the clock counts milliseconds: an epochMs of 5000000
        // gives 5000 + 3600 = 8600.
        const QJsonObject s{{QStringLiteral("access_token"), access},
                            {QStringLiteral("refresh_token"), QStringLiteral("r")},
                            {QStringLiteral("expires_in"), 3600},
                            {QStringLiteral("expires_at"), double(clock->epochMs() / 1000 + 3600)},
                            {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u-1")}}}};
        // Must match options().storageKey for the fixture's URL, or initialize() finds nothing to
        // restore.
        store->values.insert(QStringLiteral("sb-127-auth-token"), QString::fromUtf8(QJsonDocument(s).toJson()));
    }
};

}  // namespace

class TestServices : public QObject {
    Q_OBJECT
private slots:
    // The realtime address swaps http for ws and carries the anonymous key and protocol version in
    // its query.
    void basePathsAndStorageKey()
    {
        Fixture f;
        f.make();
        QCOMPARE(f.client->restUrl().toString(), QStringLiteral("http://127.0.0.1:54321/rest/v1"));
        QCOMPARE(f.client->authUrl().toString(), QStringLiteral("http://127.0.0.1:54321/auth/v1"));
        QCOMPARE(f.client->storageUrl().toString(), QStringLiteral("http://127.0.0.1:54321/storage/v1"));
        QCOMPARE(f.client->functionsUrl().toString(), QStringLiteral("http://127.0.0.1:54321/functions/v1"));
        QCOMPARE(f.client->realtime().socketUrl().toString(),
                 QStringLiteral("ws://127.0.0.1:54321/realtime/v1/websocket?apikey=anon-key&vsn=2.0.0"));
        QCOMPARE(SupabaseClient::defaultStorageKey(QUrl(QStringLiteral("https://abcd.supabase.co"))),
                 QStringLiteral("sb-abcd-auth-token"));
        QCOMPARE(f.client->options().storageKey, QStringLiteral("sb-127-auth-token"));
    }

    void commonHeadersFollowTheSession_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::newRow("signed out: anonymous key") << false;
        QTest::newRow("signed in: access token") << true;
    }

    // Seeding happens before make() so the restored session, not the anonymous key, supplies the
    // bearer token.
    void commonHeadersFollowTheSession()
    {
        QFETCH(bool, signedIn);
        Fixture f;
        if (signedIn)
            f.storeSession(QStringLiteral("user-token"));
        f.make();
        waitForTask(f.client->initialize());
        // Storage uploads expect an object with a Key, while table, rpc and function calls accept
        // an empty array.
        f.transport->handler = [](const HttpRequest& r) {
            if (r.url.path().contains(QLatin1String("/storage/")))
                return jsonResponse(200, QJsonObject{{QStringLiteral("Key"), QStringLiteral("uploads/cv/u.pdf")}});
            return jsonResponse(200, QJsonArray());
        };
        waitForTask(f.client->from(QStringLiteral("jobs")).select().execute());
        waitForTask(f.client->rpc(QStringLiteral("mark_conversation_read"), QJsonObject{{QStringLiteral("p_other"), 1}})
                        .execute());
        waitForTask(f.client->storage()
                        .from(QStringLiteral("uploads"))
                        .upload(QStringLiteral("cv/u.pdf"), "x", QStringLiteral("application/pdf")));
        waitForTask(f.client->functions().invoke(QStringLiteral("company-talent-workers"), QJsonObject()));
        // One request per service, so neither initialize() nor any call added a request of its
        // own.
        QCOMPARE(f.transport->requests.size(), 4);
        // Signed out, the anonymous key doubles as the bearer token.
        const QByteArray expected = signedIn ? "Bearer user-token" : "Bearer anon-key";
        for (const auto& r : f.transport->requests) {
            QCOMPARE(Fixture::header(r, "apikey"), QByteArray("anon-key"));
            QCOMPARE(Fixture::header(r, "Authorization"), expected);
            QCOMPARE(Fixture::header(r, "X-Client-Info"), QByteArray("supabase-qt/1.0.0"));
        }
        // The rpc call is the second request sent, after the table select.
        const auto rpc = f.transport->requests.at(1);
        QCOMPARE(rpc.method, QByteArray("POST"));
        QCOMPARE(rpc.url.path(), QStringLiteral("/rest/v1/rpc/mark_conversation_read"));
        QCOMPARE(bodyOf(rpc).value(QStringLiteral("p_other")).toInt(), 1);
        QCOMPARE(Fixture::header(rpc, "Content-Profile"), QByteArray("public"));
    }

    void storageUploadAndPublicAddress()
    {
        Fixture f;
        f.make();
        waitForTask(f.client->initialize());
        f.transport->handler = [](const HttpRequest&) {
            return jsonResponse(200,
                                QJsonObject{{QStringLiteral("Id"), QStringLiteral("x")},
                                            {QStringLiteral("Key"), QStringLiteral("uploads/cv/u 1.pdf")}});
        };
        const auto bucket = f.client->storage().from(QStringLiteral("uploads"));
        // Leading, trailing and doubled slashes are dropped, so "/cv//u 1.pdf/" is stored as "cv/u
        // 1.pdf"; the returned value is the response's Key, bucket included.
        QCOMPARE(waitForTask(
                     bucket.upload(QStringLiteral("/cv//u 1.pdf/"), "%PDF", QStringLiteral("application/pdf"), true)),
                 QStringLiteral("uploads/cv/u 1.pdf"));
        const auto r = f.transport->requests.last();
        QCOMPARE(r.method, QByteArray("POST"));
        // The space in the object name travels percent-encoded as %20.
        QCOMPARE(r.url.path(QUrl::FullyEncoded), QStringLiteral("/storage/v1/object/uploads/cv/u%201.pdf"));
        QCOMPARE(Fixture::header(r, "x-upsert"), QByteArray("true"));
        QCOMPARE(Fixture::header(r, "cache-control"), QByteArray("max-age=3600"));
        QCOMPARE(Fixture::header(r, "content-type"), QByteArray("application/pdf"));
        QCOMPARE(r.body, QByteArray("%PDF"));
        QCOMPARE(bucket.getPublicUrl(QStringLiteral("cv/u 1.pdf")).toString(QUrl::FullyEncoded),
                 QStringLiteral("http://127.0.0.1:54321/storage/v1/object/public/uploads/cv/u%201.pdf"));

        // The storage service reports its own statusCode "409" inside an HTTP 400; the exception
        // keeps both apart.
        f.transport->handler = [](const HttpRequest&) {
            return jsonResponse(
                400,
                QJsonObject{{QStringLiteral("statusCode"), QStringLiteral("409")},
                            {QStringLiteral("error"), QStringLiteral("Duplicate")},
                            {QStringLiteral("code"), QStringLiteral("ResourceAlreadyExists")},
                            {QStringLiteral("message"), QStringLiteral("The resource already exists")}});
        };
        try {
            waitForTask(bucket.upload(QStringLiteral("cv/u.pdf"), "x", QStringLiteral("application/pdf")));
            QFAIL("no exception");
        } catch (const StorageException& e) {
            QCOMPARE(e.statusCode(), QStringLiteral("409"));
            QCOMPARE(e.httpStatus(), 400);
            QCOMPARE(e.code(), QStringLiteral("ResourceAlreadyExists"));
            QCOMPARE(e.message(), QStringLiteral("The resource already exists"));
        }
        // Without the fourth argument the upload is sent with upsert off.
        QCOMPARE(Fixture::header(f.transport->requests.last(), "x-upsert"), QByteArray("false"));
    }

    // A JSON content type, even with a charset parameter, makes details the decoded body; plain
    // text stays a string, surrounding spaces kept; relay is signalled only by the x-relay-error
    // header.
    void functionErrors_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("relay");
        QTest::addColumn<QJsonValue>("details");
        QTest::newRow("json error") << 403 << QByteArray("application/json; charset=utf-8")
                                    << QByteArray("{\"error\":\"Not your applicant\"}") << false
                                    << QJsonValue(QJsonObject{
                                           {QStringLiteral("error"), QStringLiteral("Not your applicant")}});
        QTest::newRow("text error") << 500 << QByteArray("text/plain") << QByteArray(" worker crashed ") << false
                                    << QJsonValue(QStringLiteral(" worker crashed "));
        QTest::newRow("relay error") << 502 << QByteArray("application/json")
                                     << QByteArray("{\"message\":\"boot failure\"}") << true
                                     << QJsonValue(
                                            QJsonObject{{QStringLiteral("message"), QStringLiteral("boot failure")}});
    }

    void functionErrors()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(bool, relay);
        QFETCH(QJsonValue, details);
        Fixture f;
        f.make();
        waitForTask(f.client->initialize());
        // Captures the fetched row by reference; the task is awaited within this scope, so the
        // values are still alive when it runs.
        f.transport->handler = [&](const HttpRequest&) {
            HttpResponse r;
            r.status = status;
            r.body = body;
            r.headers.append(qMakePair(QByteArray("Content-Type"), contentType));
            if (relay)
                r.headers.append(qMakePair(QByteArray("x-relay-error"), QByteArray("true")));
            return r;
        };
        try {
            waitForTask(
                f.client->functions().invoke(QStringLiteral("company-applicant-detail"),
                                             QJsonObject{{QStringLiteral("application_id"), QStringLiteral("a-1")}}));
            QFAIL("no exception");
        } catch (const FunctionException& e) {
            QCOMPARE(e.status(), status);
            QCOMPARE(e.details(), details);
            QCOMPARE(e.relayError(), relay);
            // The raw body is kept alongside the decoded details.
            QCOMPARE(e.body(), body);
        }
        const auto r = f.transport->requests.last();
        QCOMPARE(r.url.path(), QStringLiteral("/functions/v1/company-applicant-detail"));
        // The invoke arguments are sent as a JSON body.
        QCOMPARE(Fixture::header(r, "Content-Type"), QByteArray("application/json"));
        QCOMPARE(bodyOf(r).value(QStringLiteral("application_id")).toString(), QStringLiteral("a-1"));
    }

    void platformSecretStoreAnswersWithoutHanging()
    {
        // With or without a secret service on the bus, the store answers (found, not found or
        // unavailable) instead of leaving start-up waiting.
        KeychainSecretStore store(QStringLiteral("talvine-test"));
        // Allows thirty seconds so a slow or absent secret service still ends in a status; the key
        // does not exist, so ok would mean a wrong answer.
        const auto result = waitForTask(store.read(QStringLiteral("no-such-key")), 30000);
        QVERIFY(result.status != SecretStore::Status::ok);
    }

    void functionSuccessDecodesJson()
    {
        Fixture f;
        f.make();
        waitForTask(f.client->initialize());
        f.transport->handler = [](const HttpRequest&) {
            return jsonResponse(200, QJsonObject{{QStringLiteral("workers"), QJsonArray{1, 2}}});
        };
        const auto response
            = waitForTask(f.client->functions().invoke(QStringLiteral("company-talent-workers"), QJsonObject()));
        QCOMPARE(response.data.toObject().value(QStringLiteral("workers")).toArray().size(), 2);
    }

    void startLinkIsHandledAfterRestore()
    {
        // The app was started by the browser's return link: the client restores first, then
        // exchanges the code with the verifier stored before the restart.
        Fixture f;
        // The verifier is kept JSON-encoded, quotes included, and is sent decoded as "v-123".
        f.store->values.insert(QStringLiteral("sb-127-auth-token-code-verifier"), QStringLiteral("\"v-123\""));
        f.links.startLink = QUrl(QStringLiteral("talvine://auth?code=c-1"));
        // Every request gets the same session answer; only the code exchange is expected to ask.
        f.transport->handler = [&](const HttpRequest& r) {
            return jsonResponse(
                200,
                QJsonObject{{QStringLiteral("access_token"), QStringLiteral("a")},
                            {QStringLiteral("refresh_token"), QStringLiteral("r")},
                            {QStringLiteral("expires_in"), 3600},
                            {QStringLiteral("user"), QJsonObject{{QStringLiteral("id"), QStringLiteral("u-9")}}}});
            Q_UNUSED(r);
        };
        f.make();
        QList<AuthChangeEvent> events;
        QObject context;
        f.client->auth().onAuthStateChange(&context, [&](const AuthState& s) { events.append(s.event); });
        // Building the client alone does not act on the start link.
        QVERIFY(f.transport->requests.isEmpty());
        waitForTask(f.client->initialize());
        // The restore reports initialSession first, then the exchange reports signedIn;
        // QTRY_COMPARE waits because the exchange can finish after initialize() returns.
        QTRY_COMPARE(events, (QList<AuthChangeEvent>{AuthChangeEvent::initialSession, AuthChangeEvent::signedIn}));
        QCOMPARE(bodyOf(f.transport->requests.first()).value(QStringLiteral("code_verifier")).toString(),
                 QStringLiteral("v-123"));
        // The new access token reaches realtime as well.
        QCOMPARE(f.client->realtime().accessToken(), QStringLiteral("a"));

        // Later links that are not auth answers are left alone; a failed one is reported.
        QSignalSpy failed(&f.client->auth(), &AuthClient::linkFailed);
        // A link outside the auth path is ignored without a request or a failure.
        f.links.deliver(QUrl(QStringLiteral("talvine://chat/123")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Sign-in link failed")));
        // An auth link carrying an error reports its error_description through linkFailed and logs
        // a warning.
        f.links.deliver(QUrl(QStringLiteral("talvine://auth?error=server_error&error_description=Oops")));
        QTRY_COMPARE(failed.size(), 1);
        QCOMPARE(failed.first().at(0).toString(), QStringLiteral("Oops"));
        // Still only the startup exchange: neither later link reached the network.
        QCOMPARE(f.transport->requests.size(), 1);
    }
};

QTEST_GUILESS_MAIN(TestServices)
#include "tst_services.moc"
