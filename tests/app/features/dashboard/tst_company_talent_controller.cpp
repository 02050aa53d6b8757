// The talent search's request and reply handling on a fake backend: what it sends per key, how
// it reads the reply, which text a refusal gives and how the container retries it.
#include "core/di/supabase_client_provider.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"

#include "fake_backend_client.h"
#include "fake_transport.h"
#include "provider_watch.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

using namespace talvine;
using namespace talvine::supabase::testing;
using talvine::testing::FakeBackendClient;
using talvine::testing::settle;

namespace {

// This is the only path the fake answers. Any other path gets a 404, so a stray request cannot
// pass for a search reply.
const QString kFunctionPath = QStringLiteral("/functions/v1/company-talent-workers");

// Builds a reply with a plain-text body and Content-Type header, for the rows that test non-JSON
// replies.
supabase::HttpResponse textResponse(int code, const QByteArray& text)
{
    supabase::HttpResponse r = status(code);
    r.body = text;
    r.headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("text/plain")));
    return r;
}

// The fixture wires a fake backend into a container through supabaseClientProvider. With the retry
// option left at {}, aFailureIsRetriedByTheContainerPolicy shows ten retries after a failure.
struct Talent {
    FakeBackendClient backend{QStringLiteral("c1111111-1111-4111-8111-111111111111")};
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    state::ProviderContainer container{
        {.overrides = {supabaseClientProvider.overrideWithValue(backend.get())}, .retry = {}}};

    explicit Talent(std::function<supabase::HttpResponse(const supabase::HttpRequest&)> reply)
    {
        // Only requests to the function path reach the test's reply. Everything else gets a 404.
        backend.transport->handler = [reply](const supabase::HttpRequest& request) {
            return request.url.path() == kFunctionPath ? reply(request) : status(404);
        };
    }

    // Reads the provider for this key through settle and returns the settled value, either data or
    // an error.
    state::AsyncValue<QList<QJsonObject>> search(const CompanyTalentSearchKey& key)
    {
        return settle(container, *clock, companyTalentWorkersProvider(key));
    }
    // Counts only the talent function requests, not any other traffic the fake recorded.
    qsizetype calls() const { return backend.transport->requestsTo(kFunctionPath).size(); }
};

// Builds a filter with only the employment types set. Because they are held as a set, the order of
// the list does not change the result.
CompanyTalentFilter withTypes(std::initializer_list<const char*> types)
{
    QSet<QString> set;
    for (const char* type : types)
        set.insert(QString::fromLatin1(type));
    return CompanyTalentFilter().copyWith({.employmentTypes = set});
}

}  // namespace

class TestCompanyTalentController : public QObject {
    Q_OBJECT
private slots:
    // An empty error column means the row expects data with the given ids; otherwise the row
    // expects exactly that error text.
    void replies_data()
    {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("json");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("error");
        // A JSON object with no "items" member, or with a non-list "items", yields an empty list
        // rather than an error.
        QTest::newRow("no items member") << 200 << QByteArray(R"({"total": 3})") << true << QStringList() << QString();
        QTest::newRow("items not a list")
            << 200 << QByteArray(R"({"items": {"id": "w1"}})") << true << QStringList() << QString();
        // Only object entries with an id are kept, in reply order. null, 7, {} and the string "w9"
        // are dropped, leaving w1 and w2. Each kept row still has 47 members, even though {"id":
        // "w2"} sent one.
        QTest::newRow("null, number, empty object and profiles")
            << 200 << QByteArray(R"({"items": [null, 7, {}, {"id": "w1", "full_name": "Ana"}, "w9", {"id": "w2"}]})")
            << true << QStringList{"w1", "w2"} << QString();
        // A top-level list, or a text body, is an error even with status 200, and the text is
        // fixed rather than taken from the body.
        QTest::newRow("reply is a list") << 200 << QByteArray(R"([{"id": "w1"}])") << true << QStringList()
                                         << "Talent worker response was not valid";
        QTest::newRow("reply is text") << 200 << QByteArray("ok") << false << QStringList()
                                       << "Talent worker response was not valid";
        // On a refusal, the "error" member is used exactly as sent. A text body is trimmed, and
        // blank text falls back to the function error's own message.
        QTest::newRow("refusal with an error member") << 403 << QByteArray(R"({"error": "Company role required"})")
                                                      << true << QStringList() << "Company role required";
        QTest::newRow("error member kept untrimmed")
            << 400 << QByteArray(R"({"error": " Bad filters "})") << true << QStringList() << " Bad filters ";
        QTest::newRow("refusal as text, trimmed")
            << 502 << QByteArray("  upstream down \n") << false << QStringList() << "upstream down";
        QTest::newRow("refusal of blank text: the function error's own text")
            << 500 << QByteArray("   ") << false << QStringList() << "Edge Function returned a non-2xx status code";
    }
    void replies()
    {
        QFETCH(int, code);
        QFETCH(QByteArray, body);
        QFETCH(bool, json);
        QFETCH(QStringList, ids);
        QFETCH(QString, error);
        // The JSON body is parsed as an array or an object, because jsonResponse takes one
        // QJsonValue.
        Talent talent([&](const supabase::HttpRequest&) {
            if (!json)
                return textResponse(code, body);
            supabase::HttpResponse r = jsonResponse(code,
                                                    QJsonDocument::fromJson(body).isArray()
                                                        ? QJsonValue(QJsonDocument::fromJson(body).array())
                                                        : QJsonValue(QJsonDocument::fromJson(body).object()));
            return r;
        });
        // An empty key means a default filter on the Discover tab.
        const state::AsyncValue<QList<QJsonObject>> value = talent.search({});
        if (!error.isEmpty()) {
            QVERIFY(value.hasError());
            // The grid shows "Error: " followed by the text form, which is the error text itself.
            QCOMPARE(value.errorMessage(), error);
            return;
        }
        QVERIFY(value.hasData());
        QStringList found;
        for (const QJsonObject& worker : *value.value()) {
            found.append(worker.value("id").toString());
            QCOMPARE(worker.size(), 47);
        }
        QCOMPARE(found, ids);
    }

    void aFailureIsRetriedByTheContainerPolicy()
    {
        Talent talent([](const supabase::HttpRequest&) {
            return jsonResponse(403, QJsonObject{{"error", "Company role required"}});
        });
        const state::AsyncValue<QList<QJsonObject>> value = talent.search({});
        // The refusal's "error" text is what the provider reports after the last try.
        QCOMPARE(value.errorMessage(), QStringLiteral("Company role required"));
        QCOMPARE(talent.calls(), 11);  // the first try and 10 retries
        // The final error stays cached for the key: reading it again sends nothing.
        QVERIFY(talent.search({}).hasError());
        QCOMPARE(talent.calls(), 11);
    }

    // The filter's untrimmed search becomes "chef" in the body, while "filters" carries
    // toRequestPayload unchanged. The body holds exactly these three members.
    void sendsTheTrimmedSearchTheTabAndThePayload()
    {
        Talent talent([](const supabase::HttpRequest&) {
            return jsonResponse(200, QJsonObject{{"items", QJsonArray()}});
        });
        const CompanyTalentFilter filter
            = withTypes({"Remote", "Contract"})
                  .copyWith({.search = "  chef ", .gender = "Female", .city = " Istanbul"});
        QVERIFY(talent.search({filter, true}).hasData());
        const QList<supabase::HttpRequest> sent = talent.backend.transport->requestsTo(kFunctionPath);
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent[0].method, QByteArray("POST"));
        const QJsonObject body = bodyOf(sent[0]);
        QCOMPARE(body.value("search").toString(), QStringLiteral("chef"));
        QCOMPARE(body.value("savedOnly").toBool(), true);
        QCOMPARE(body.value("filters").toObject(), filter.toRequestPayload());
        QCOMPARE(body.size(), 3);
    }

    void oneRequestPerDistinctKey()
    {
        Talent talent([](const supabase::HttpRequest&) {
            return jsonResponse(200, QJsonObject{{"items", QJsonArray()}});
        });
        // The same two types chosen in another order: the same key, served from the cache.
        QVERIFY(talent.search({withTypes({"Remote", "Contract"}), false}).hasData());
        QVERIFY(talent.search({withTypes({"Contract", "Remote"}), false}).hasData());
        QCOMPARE(talent.calls(), 1);
        // The other tab is another key.
        QVERIFY(talent.search({withTypes({"Contract", "Remote"}), true}).hasData());
        QCOMPARE(talent.calls(), 2);
        // Spaces around the search make other keys, which send the same trimmed text.
        QVERIFY(talent.search({CompanyTalentFilter().copyWith({.search = " chef"}), false}).hasData());
        QVERIFY(talent.search({CompanyTalentFilter().copyWith({.search = "chef "}), false}).hasData());
        const QList<supabase::HttpRequest> sent = talent.backend.transport->requestsTo(kFunctionPath);
        // Four requests were sent: one for Discover, one for Saved, one for " chef" and one for
        // "chef ".
        QCOMPARE(sent.size(), 4);
        QCOMPARE(bodyOf(sent[2]).value("search").toString(), QStringLiteral("chef"));
        QCOMPARE(bodyOf(sent[3]).value("search").toString(), QStringLiteral("chef"));
        // Invalidating the family reloads a member on its next read.
        talent.container.invalidate(companyTalentWorkersProvider);
        QVERIFY(talent.search({withTypes({"Remote", "Contract"}), false}).hasData());
        // A fifth call shows that invalidation dropped the cached member, so its next read fetched
        // again.
        QCOMPARE(talent.calls(), 5);
    }
};

QTEST_GUILESS_MAIN(TestCompanyTalentController)
#include "tst_company_talent_controller.moc"
