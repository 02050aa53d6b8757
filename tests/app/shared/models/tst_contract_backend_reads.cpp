// The row contracts' reads through the backend client: which requests they send and how they
// turn the answers into profiles, roles and id sets. The client runs on a fake transport that
// answers from a table of paths.
#include "shared/models/job_contract.h"
#include "shared/models/profile_contract.h"

#include "clock/manual_clock.h"
#include "fake_backend_client.h"
#include "fake_transport.h"
#include "supabase/memory_secret_store.h"
#include "supabase/postgrest_exception.h"
#include "supabase/supabase_client.h"
#include "wait_for_task.h"

#include <QJsonDocument>
#include <QUrlQuery>
#include <QtTest>

using namespace talvine;
using namespace talvine::supabase;
using namespace talvine::supabase::testing;
using talvine::testing::waitForTask;

namespace {

// Id of the signed-in user in every session; the tests expect it back as the `eq.` filter on users
// and messages and as the id of the normalised profile.
const QString kUserId = QStringLiteral("11111111-1111-1111-1111-111111111111");

// The auth user saved with the session. Its `user_metadata` is where the ensure and role tests put
// the name and role they expect to fall back to.
QJsonObject authUserJson(const QJsonObject& metadata = {})
{
    return QJsonObject{{"id", kUserId}, {"email", "kim@example.com"}, {"user_metadata", metadata}};
}

// A client on a fake transport; `signIn` stores a session that initialisation restores.
struct Backend {
    // The transport, store and clock are shared with the client through its options, so the test
    // can read `transport->requests` after each call.
    std::shared_ptr<FakeTransport> transport = std::make_shared<FakeTransport>();
    std::shared_ptr<MemorySecretStore> store = std::make_shared<MemorySecretStore>();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    std::unique_ptr<SupabaseClient> client;
    // Answers by the path below /rest/v1 and the method; anything else is a 404.
    QHash<QString, std::function<HttpResponse(const HttpRequest&)>> routes;

    // The steps run in a fixed order. The session is stored before the client exists so that
    // `initialize()` can restore it, and the handler is set before `initialize()` so every request
    // has an answer. Routes are still empty while initialisation runs. Because the handler
    // captures `this`, a Backend must stay where it was built.
    explicit Backend(bool signedIn, const QJsonObject& metadata = {})
    {
        SupabaseOptions options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:54321"));
        if (signedIn) {
            // The session is stamped with the manual clock's current time in seconds, so it is
            // fresh for the whole test.
            talvine::testing::storeSession(*store, options.url, authUserJson(metadata), "1", clock->epochMs() / 1000);
        }
        transport->handler = [this](const HttpRequest& request) {
            // Keeps only the part after "/rest/v1/": for example "/rest/v1/public_profiles" gives
            // "public_profiles". A path without that part gives an empty section. Its key is then
            // just the method, which no test routes.
            const QString path = request.url.path().section(QStringLiteral("/rest/v1/"), 1);
            // The key is the method, a space and the table, as in "GET jobs". The query string is
            // not part of `url.path()`, so filters never change which route answers.
            const auto route = routes.constFind(QString::fromLatin1(request.method) + ' ' + path);
            return route == routes.cend() ? status(404) : route.value()(request);
        };
        options.anonKey = QStringLiteral("anon-key");
        options.transport = transport;
        options.secretStore = store;
        // With auto refresh off, the client sends no token refresh while the manual clock stands
        // still.
        options.autoRefreshToken = false;
        client = std::make_unique<SupabaseClient>(options);
        // The constructor blocks until initialisation finishes, so each test starts with the
        // session already restored, or absent.
        waitForTask(client->initialize());
    }

    // `QHash::insert` replaces an earlier route with the same key.
    // `normalizedJobsLetBackendErrorsThrough` relies on this to turn one of its two 200 routes
    // into a 500.
    void answer(const QString& route, int code, const QJsonValue& body = QJsonArray())
    {
        routes.insert(route, [code, body](const HttpRequest&) { return jsonResponse(code, body); });
    }

    // Only PostgREST requests are kept, so the auth traffic of initialisation never counts in the
    // request sizes the tests compare.
    QList<HttpRequest> filtered() const
    {
        QList<HttpRequest> rest;
        for (const HttpRequest& request : transport->requests) {
            if (request.url.path().contains(QLatin1String("/rest/v1/"))) {
                rest.append(request);
            }
        }
        return rest;
    }
};

// The value is fully decoded, so tests compare plain text such as `in.("a1","b2")` rather than its
// percent-encoded form.
QString query(const HttpRequest& request, const QString& key)
{
    return QUrlQuery(request.url).queryItemValue(key, QUrl::FullyDecoded);
}

// Uses the same split as the transport handler, so it names the table a request was routed to.
QString restPath(const HttpRequest& request)
{
    return request.url.path().section(QStringLiteral("/rest/v1/"), 1);
}

// Reuses `HttpResponse::header` for the lookup by copying the request's headers into a throwaway
// response.
QByteArray header(const HttpRequest& request, const QByteArray& name)
{
    HttpResponse holder;
    holder.headers = request.headers;
    return holder.header(name);
}

// A 500 body in PostgREST error form. The tests that use it expect a `PostgrestException` out of
// the awaited task.
const QJsonObject kServerError{{"code", "XX000"}, {"message", "database is down"}};

}  // namespace

class TestContractBackendReads : public QObject {
    Q_OBJECT

private slots:
    // Ids are trimmed, blank ones are dropped and repeats after trimming are dropped, keeping
    // first order. Each remaining id is double-quoted, so a comma inside an id stays one list
    // item.
    void profilesByIdsAskOnceForTheDistinctTrimmedIds_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("sentList");
        QTest::newRow("repeat with spaces and an empty id") << QStringList{"a1", " a1 ", "", "b2"} << R"(("a1","b2"))";
        QTest::newRow("one id") << QStringList{"  c3"} << R"(("c3"))";
        QTest::newRow("id with a comma is quoted") << QStringList{"x,y"} << "(\"x,y\")";
    }
    // Whatever the input, exactly one request goes to public_profiles, and its select is the fixed
    // column list below.
    void profilesByIdsAskOnceForTheDistinctTrimmedIds()
    {
        QFETCH(QStringList, ids);
        QFETCH(QString, sentList);
        Backend backend(false);
        backend.answer("GET public_profiles", 200, QJsonArray{});
        waitForTask(fetchProfilesByIds(*backend.client, ids));
        const QList<HttpRequest> sent = backend.filtered();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(restPath(sent[0]), QStringLiteral("public_profiles"));
        QCOMPARE(query(sent[0], "select"),
                 QStringLiteral("id,full_name,avatar_url,updated_at,role,city,country,profession,"
                                "industry,website,actively_hiring"));
        // Worked case: {"a1", " a1 ", "", "b2"} trims to a1, a1, (blank), b2 and is sent as
        // `in.("a1","b2")`.
        QCOMPARE(query(sent[0], "id"), QStringLiteral("in.") + sentList);
    }

    void profilesByIdsWithoutIdsSendNothing_data()
    {
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("no ids") << QStringList{};
        QTest::newRow("only blank ids") << QStringList{"", "   ", "\t"};
    }
    // An empty list, or one holding only spaces and tabs, yields an empty map without touching the
    // network.
    void profilesByIdsWithoutIdsSendNothing()
    {
        QFETCH(QStringList, ids);
        Backend backend(false);
        const ProfilesById profiles = waitForTask(fetchProfilesByIds(*backend.client, ids));
        QVERIFY(profiles.isEmpty());
        QVERIFY(backend.filtered().isEmpty());
    }

    // The answer has three rows. a1's name is trimmed to "Ada" and its role kept. b2's blank name
    // falls back to "User". The row with no id is dropped. c3 was asked for but not returned, so
    // it is simply absent.
    void profilesByIdsAreNormalisedAndIndexed()
    {
        Backend backend(false);
        backend.answer("GET public_profiles", 200,
                       QJsonArray{QJsonObject{{"id", "a1"}, {"full_name", "  Ada  "}, {"role", "company"}},
                                  QJsonObject{{"id", "b2"}, {"full_name", "   "}},
                                  QJsonObject{{"full_name", "No id"}}});
        const ProfilesById profiles = waitForTask(fetchProfilesByIds(*backend.client, {"a1", "b2", "c3"}));
        QCOMPARE(profiles.size(), 2);
        QCOMPARE(profiles["a1"].value("full_name").toString(), QStringLiteral("Ada"));
        QCOMPARE(profiles["a1"].value("role").toString(), QStringLiteral("company"));
        QCOMPARE(profiles["b2"].value("full_name").toString(), QStringLiteral("User"));
        // A row with only an id and a blank name still comes back as a full normalised profile;
        // the key count shows it was not left partial.
        QCOMPARE(profiles["b2"].size(), 47);
    }

    // The 500 answer surfaces as a `PostgrestException` through `waitForTask`, not as an empty
    // map.
    void profilesByIdsLetBackendErrorsThrough()
    {
        Backend backend(false);
        backend.answer("GET public_profiles", 500, kServerError);
        QVERIFY_THROWS_EXCEPTION(PostgrestException, waitForTask(fetchProfilesByIds(*backend.client, {"a1"})));
    }

    // The query's rows come back normalised with the profiles of their companies, asked for once
    // with the distinct trimmed text forms of the company ids.
    void normalizedJobsComeWithTheirCompanies()
    {
        Backend backend(false);
        // The company ids cover the cases. " c1" and "c1" collapse to one id. The number 42 is
        // sent as the text "42". A null or missing company_id adds nothing. So the profile query
        // must be `in.("c1","42")`.
        const QJsonArray jobs{QJsonObject{{"id", "j1"}, {"company_id", " c1"}, {"status", "Closed"}},
                              QJsonObject{{"id", "j2"}, {"company_id", "c1"}, {"remote", "onsite"}},
                              QJsonObject{{"id", "j3"}, {"company_id", 42}},
                              QJsonObject{{"id", "j4"}, {"company_id", QJsonValue::Null}}, QJsonObject{{"id", "j5"}}};
        const QJsonArray companies{
            QJsonObject{{"id", "c1"}, {"full_name", " Acme "}, {"avatar_url", "https://a/1.png"}},
            QJsonObject{{"id", "42"}, {"full_name", "Numbered"}}};
        backend.answer("GET jobs", 200, jobs);
        backend.answer("GET public_profiles", 200, companies);
        const QList<QJsonObject> rows = waitForTask(
            fetchNormalizedJobs(*backend.client, backend.client->from("jobs").select("*").eq("status", "open")));

        QList<QJsonObject> profileRows;
        for (const QJsonValue& company : companies) {
            profileRows.append(company.toObject());
        }
        QList<QJsonObject> jobRows;
        for (const QJsonValue& job : jobs) {
            jobRows.append(job.toObject());
        }
        // The expected rows come from the pure `normalizeJobs` and `indexProfilesById` over the
        // same data. This proves the fetch is exactly that composition without restating every
        // field.
        QCOMPARE(rows, normalizeJobs(jobRows, indexProfilesById(profileRows)));
        QCOMPARE(rows[1].value("company_name"), QJsonValue("Acme"));
        QCOMPARE(rows[2].value("company_name"), QJsonValue("Numbered"));
        const QList<HttpRequest> sent = backend.filtered();
        QCOMPARE(sent.size(), 2);
        QCOMPARE(restPath(sent[0]), QStringLiteral("jobs"));
        QCOMPARE(query(sent[0], "status"), QStringLiteral("eq.open"));
        QCOMPARE(restPath(sent[1]), QStringLiteral("public_profiles"));
        QCOMPARE(query(sent[1], "id"), QStringLiteral(R"(in.("c1","42"))"));
    }

    // A blank company id yields no ids, so no profiles request is sent, and the job's company_name
    // falls back to "Company".
    void normalizedJobsWithoutCompaniesAskForNoProfiles()
    {
        Backend backend(false);
        backend.answer("GET jobs", 200, QJsonArray{QJsonObject{{"id", "j1"}, {"company_id", "  "}}});
        const QList<QJsonObject> rows
            = waitForTask(fetchNormalizedJobs(*backend.client, backend.client->from("jobs").select("*")));
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].value("company_name"), QJsonValue("Company"));
        QCOMPARE(backend.filtered().size(), 1);
    }

    void normalizedJobsLetBackendErrorsThrough_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::newRow("jobs") << "GET jobs";
        QTest::newRow("profiles") << "GET public_profiles";
    }
    // Either request failing makes the whole fetch throw. The route that is not failing still
    // answers 200, so only one error is in play.
    void normalizedJobsLetBackendErrorsThrough()
    {
        QFETCH(QString, failing);
        Backend backend(false);
        backend.answer("GET jobs", 200, QJsonArray{QJsonObject{{"id", "j1"}, {"company_id", "c1"}}});
        backend.answer("GET public_profiles", 200, QJsonArray{});
        backend.answer(failing, 500, kServerError);
        QVERIFY_THROWS_EXCEPTION(
            PostgrestException,
            waitForTask(fetchNormalizedJobs(*backend.client, backend.client->from("jobs").select("*"))));
    }

    // Only the exact role "company" is treated as the company side: it filters on sender_id and
    // selects receiver_id. Any other value is read as a worker, including an empty one or
    // "Company" with a capital.
    void counterpartsQueryFollowsTheRole_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("ownColumn");
        QTest::addColumn<QString>("counterpartColumn");
        QTest::newRow("company: messages it sent") << "company"
                                                   << "sender_id"
                                                   << "receiver_id";
        QTest::newRow("worker: messages it received") << "worker"
                                                      << "receiver_id"
                                                      << "sender_id";
        QTest::newRow("no role reads as a worker") << ""
                                                   << "receiver_id"
                                                   << "sender_id";
        QTest::newRow("role must be exactly company") << "Company"
                                                      << "receiver_id"
                                                      << "sender_id";
    }
    // The ids {"w1", " w2", "w1", ""} are sent as `in.("w1","w2")`. Of the answer rows, " w1 " and
    // "w1" both trim to w1, while the null and blank ones are dropped, leaving the set {"w1"}.
    void counterpartsQueryFollowsTheRole()
    {
        QFETCH(QString, role);
        QFETCH(QString, ownColumn);
        QFETCH(QString, counterpartColumn);
        Backend backend(false);
        backend.answer("GET messages", 200,
                       QJsonArray{QJsonObject{{counterpartColumn, " w1 "}}, QJsonObject{{counterpartColumn, "w1"}},
                                  QJsonObject{{counterpartColumn, QJsonValue::Null}},
                                  QJsonObject{{counterpartColumn, "  "}}});
        const QSet<QString> started = waitForTask(
            fetchCounterpartIdsWithCompanyStartedConversation(*backend.client, {"w1", " w2", "w1", ""}, kUserId, role));
        QCOMPARE(started, QSet<QString>{"w1"});
        const QList<HttpRequest> sent = backend.filtered();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(restPath(sent[0]), QStringLiteral("messages"));
        QCOMPARE(query(sent[0], "select"), counterpartColumn);
        QCOMPARE(query(sent[0], ownColumn), QStringLiteral("eq.") + kUserId);
        QCOMPARE(query(sent[0], counterpartColumn), QStringLiteral(R"(in.("w1","w2"))"));
    }

    // When only blank ids are passed, no messages request is made and the set is empty, whatever
    // the role.
    void counterpartsWithoutIdsSendNothing()
    {
        Backend backend(false);
        const QSet<QString> started = waitForTask(
            fetchCounterpartIdsWithCompanyStartedConversation(*backend.client, {" ", ""}, kUserId, "company"));
        QVERIFY(started.isEmpty());
        QVERIFY(backend.filtered().isEmpty());
    }

    // A 403 refusal is thrown like a server error rather than read as "no conversations".
    void counterpartsLetBackendErrorsThrough()
    {
        Backend backend(false);
        backend.answer("GET messages", 403, QJsonObject{{"code", "42501"}, {"message", "permission denied"}});
        QVERIFY_THROWS_EXCEPTION(
            PostgrestException,
            waitForTask(fetchCounterpartIdsWithCompanyStartedConversation(*backend.client, {"w1"}, kUserId, "worker")));
    }

    void ensureReadsByIdAndUpsertsOnlyAMissingRow_data()
    {
        QTest::addColumn<bool>("rowExists");
        QTest::newRow("row exists: no upsert") << true;
        QTest::newRow("no row: upsert of the new-row payload") << false;
    }
    // The user row is first read with select=* and id=eq.<user>, under the restored session's
    // bearer token. Only an empty answer leads to a POST, which is an upsert that merges
    // duplicates. Its six-key payload has the trimmed metadata name, the metadata role and a null
    // avatar_url. The returned flag is true only when that upsert ran.
    void ensureReadsByIdAndUpsertsOnlyAMissingRow()
    {
        QFETCH(bool, rowExists);
        Backend backend(true, QJsonObject{{"full_name", " Kim Lee "}, {"role", "worker"}});
        backend.answer("GET users", 200, rowExists ? QJsonArray{QJsonObject{{"id", kUserId}}} : QJsonArray{});
        backend.answer("POST users", 201, QJsonValue::Null);
        const bool created
            = waitForTask(ensureCurrentPublicUserRow(*backend.client, *backend.client->auth().currentUser()));
        QCOMPARE(created, !rowExists);

        const QList<HttpRequest> sent = backend.filtered();
        QCOMPARE(sent.size(), rowExists ? 1 : 2);
        QCOMPARE(restPath(sent[0]), QStringLiteral("users"));
        QCOMPARE(query(sent[0], "select"), QStringLiteral("*"));
        QCOMPARE(query(sent[0], "id"), QStringLiteral("eq.") + kUserId);
        QCOMPARE(header(sent[0], "Authorization"), QByteArray("Bearer access-1"));
        if (!rowExists) {
            QCOMPARE(sent[1].method, QByteArray("POST"));
            QVERIFY(header(sent[1], "Prefer").contains("resolution=merge-duplicates"));
            const QJsonObject payload = bodyOf(sent[1]);
            QCOMPARE(payload.keys().size(), 6);
            QCOMPARE(payload.value("id").toString(), kUserId);
            QCOMPARE(payload.value("email").toString(), QStringLiteral("kim@example.com"));
            QCOMPARE(payload.value("full_name").toString(), QStringLiteral("Kim Lee"));
            QCOMPARE(payload.value("role").toString(), QStringLiteral("worker"));
            QVERIFY(payload.value("avatar_url").isNull());
        }
    }

    // With no session the result is an empty optional and no PostgREST request is made.
    void currentProfileWithoutSessionIsNothingAndSendsNothing()
    {
        Backend backend(false);
        QVERIFY(!waitForTask(fetchNormalizedCurrentUserProfile(*backend.client)));
        QVERIFY(backend.filtered().isEmpty());
    }

    // In the first row the city is trimmed to "Izmir". In the second, the refused upsert does not
    // fail the call: the profile is built from the auth user alone, so the city is null and the
    // name comes from the metadata.
    void currentProfileIsNormalisedFromTheRowOrTheAuthUser_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<bool>("upsertFails");
        QTest::addColumn<QString>("fullName");
        QTest::addColumn<QJsonValue>("city");
        QTest::newRow("row read") << QJsonArray{QJsonObject{
            {"id", kUserId}, {"full_name", "Row Name"}, {"city", " Izmir "}}}
                                  << false << "Row Name" << QJsonValue("Izmir");
        // The ensure fails (the upsert is refused); the read still runs and finds no row.
        QTest::newRow("no row, failed ensure: auth user alone")
            << QJsonArray{} << true << "Meta Name" << QJsonValue(QJsonValue::Null);
    }
    void currentProfileIsNormalisedFromTheRowOrTheAuthUser()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(bool, upsertFails);
        QFETCH(QString, fullName);
        QFETCH(QJsonValue, city);
        // The metadata holds its name under "name", not "full_name". The fallback row expects that
        // value as the profile's full_name.
        Backend backend(true, QJsonObject{{"name", "Meta Name"}});
        backend.answer("GET users", 200, rows);
        backend.answer("POST users", upsertFails ? 403 : 201,
                       upsertFails ? QJsonValue(QJsonObject{{"code", "42501"}, {"message", "denied"}})
                                   : QJsonValue(QJsonValue::Null));
        const std::optional<QJsonObject> profile = waitForTask(fetchNormalizedCurrentUserProfile(*backend.client));
        QVERIFY(profile);
        // Both sources yield the same full set of profile keys, whichever one filled it.
        QCOMPARE(profile->size(), 47);
        QCOMPARE(profile->value("id").toString(), kUserId);
        QCOMPARE(profile->value("email").toString(), QStringLiteral("kim@example.com"));
        QCOMPARE(profile->value("full_name").toString(), fullName);
        QCOMPARE(profile->value("city"), city);
    }

    // Unlike a refused upsert, a failing read of the user row is not swallowed; it reaches the
    // caller as a `PostgrestException`.
    void currentProfileReadErrorReachesTheCaller()
    {
        Backend backend(true);
        backend.answer("GET users", 500, kServerError);
        QVERIFY_THROWS_EXCEPTION(PostgrestException, waitForTask(fetchNormalizedCurrentUserProfile(*backend.client)));
    }

    void currentRoleComesFromTheRowThenTheMetadata_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<QJsonObject>("metadata");
        QTest::addColumn<QString>("role");
        // The row's role wins once it is trimmed. A blank or missing row role falls back to the
        // metadata role. A null row role with empty metadata gives no value at all.
        QTest::newRow("row role, trimmed")
            << QJsonArray{QJsonObject{{"role", " company "}}} << QJsonObject{{"role", "worker"}} << "company";
        QTest::newRow("blank row role: metadata")
            << QJsonArray{QJsonObject{{"role", "  "}}} << QJsonObject{{"role", "worker"}} << "worker";
        QTest::newRow("no row: metadata") << QJsonArray{} << QJsonObject{{"role", "company"}} << "company";
        QTest::newRow("neither: nothing") << QJsonArray{QJsonObject{{"role", QJsonValue::Null}}} << QJsonObject{} << "";
    }
    void currentRoleComesFromTheRowThenTheMetadata()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(QJsonObject, metadata);
        QFETCH(QString, role);
        Backend backend(true, metadata);
        backend.answer("GET users", 200, rows);
        backend.answer("POST users", 201, QJsonValue::Null);
        const std::optional<QString> read
            = waitForTask(fetchCurrentUserRole(*backend.client, *backend.client->auth().currentUser()));
        QCOMPARE(read.value_or(QString()), role);
        QCOMPARE(read.has_value(), !role.isEmpty());
        // The row is read once when the ensure found it (its read has every column), and once
        // more for the role after the ensure created it.
        QList<HttpRequest> reads;
        for (const HttpRequest& request : backend.filtered()) {
            // Only GETs are counted, so the POST that creates a missing row does not affect the
            // number of reads.
            if (request.method == "GET")
                reads.append(request);
        }
        QCOMPARE(reads.size(), rows.isEmpty() ? 2 : 1);
        // When the row existed, the last read is the ensure's select=*, so no separate
        // `select=role` read is made.
        QCOMPARE(query(reads.last(), "select"), rows.isEmpty() ? QStringLiteral("role") : QStringLiteral("*"));
        QCOMPARE(query(reads.last(), "id"), QStringLiteral("eq.") + kUserId);
    }

    void publicRoleIsTheStoredValue_data()
    {
        QTest::addColumn<QJsonArray>("rows");
        QTest::addColumn<std::optional<QString>>("role");
        // The public role is returned as stored, with spaces kept. A null role and a missing row
        // both give an empty optional.
        QTest::newRow("as stored, not trimmed")
            << QJsonArray{QJsonObject{{"role", " company "}}} << std::optional<QString>(" company ");
        QTest::newRow("null role") << QJsonArray{QJsonObject{{"role", QJsonValue::Null}}} << std::optional<QString>();
        QTest::newRow("no profile") << QJsonArray{} << std::optional<QString>();
    }
    void publicRoleIsTheStoredValue()
    {
        QFETCH(QJsonArray, rows);
        QFETCH(std::optional<QString>, role);
        Backend backend(false);
        backend.answer("GET public_profiles", 200, rows);
        // The id is used exactly as passed, giving `eq.p-9`, and only the role column is selected
        // from public_profiles.
        QCOMPARE(waitForTask(fetchPublicUserRole(*backend.client, "p-9")), role);
        const QList<HttpRequest> sent = backend.filtered();
        QCOMPARE(sent.size(), 1);
        QCOMPARE(query(sent[0], "select"), QStringLiteral("role"));
        QCOMPARE(query(sent[0], "id"), QStringLiteral("eq.p-9"));
    }
};

// The tests run without a GUI application object; their tasks are awaited by `waitForTask`.
QTEST_GUILESS_MAIN(TestContractBackendReads)
#include "tst_contract_backend_reads.moc"
