// /rest/v1 of the local backend over HTTP, against the demo schema with its row-level rules:
// embedded reads, paging and Content-Range, singular answers, writes and their statuses, the
// error shapes, functions, and hostile values sent by our own client coming back as plain values.
//
// The rows the test reads are its own: a company of the demo data posts jobs whose titles start
// with a marker unique to the run, a worker applies to two of them, and they are deleted at the end.

#include "core/jwt.h"

#include "supabase/network_http_transport.h"
#include "supabase/postgrest_builder.h"
#include "supabase/postgrest_exception.h"
#include "supabase/query_string.h"

#include "wait_for_task.h"

#include <QDateTime>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUuid>
#include <QtTest>

#include <cmath>

using talvine::backend::Jwt;
using namespace talvine::supabase;
using talvine::testing::waitForTask;

namespace {

// Sent as the "sub" claim of the company token and as the company_id of every job the test posts,
// so the company's row rules let it read, change and delete those jobs.
const QString kCompany = QStringLiteral("c0000000-0000-4000-8000-000000000004");
// Sent as the "sub" claim of the worker token and as the user_id of the two applications made in
// initTestCase.
const QString kWorker = QStringLiteral("a0000000-0000-4000-8000-000000000006");
// Used only in errors_data, as the user_id of a saved job that neither the anonymous caller nor
// the worker may write, so both rows expect 42501.
const QString kOtherWorker = QStringLiteral("a0000000-0000-4000-8000-000000000005");

// Chooses the bearer token that send and from attach; anon sends the anon key itself as the
// bearer.
enum class Who { anon, company, worker };

// Holds the status, body and headers of one transport response, so the checks can read them after
// the call has returned.
struct Reply {
    int status = 0;
    QByteArray body;
    HttpHeaders headers;
    // Scans the headers in order, ignores case, and returns the first match; a missing header
    // gives an empty array, so comparing it with an expected value fails the check instead of
    // crashing.
    QByteArray header(const QByteArray& name) const
    {
        for (const auto& [k, v] : headers)
            if (k.compare(name, Qt::CaseInsensitive) == 0)
                return v;
        return {};
    }
    // A QJsonDocument only holds an array or an object, so any other body is wrapped in brackets
    // and its first element taken; a scalar comes back as itself, and an empty body gives "[]",
    // whose at(0) is an undefined value.
    QJsonValue json() const
    {
        const QJsonDocument doc = QJsonDocument::fromJson(body);
        if (doc.isArray())
            return doc.array();
        if (doc.isObject())
            return doc.object();
        return QJsonDocument::fromJson("[" + body + "]").array().at(0);
    }
    // The "code" member of an error body; a body that is not an object gives an empty string, so a
    // code check on it fails.
    QString code() const { return json().toObject().value(QLatin1String("code")).toString(); }
};

// Parses expected JSON text with the same bracket wrapping as Reply::json, so expected and actual
// values compare as JSON, regardless of whitespace or key order in the text.
QJsonValue parse(const QByteArray& text)
{
    return QJsonDocument::fromJson("[" + text + "]").array().at(0);
}

using Headers = QList<std::pair<QByteArray, QByteArray>>;

}  // namespace

// QFETCH needs these types registered as metatypes before the data-driven slots can use them as
// columns.
Q_DECLARE_METATYPE(Who)
Q_DECLARE_METATYPE(QueryItems)
Q_DECLARE_METATYPE(Headers)

class TestRestService : public QObject {
    Q_OBJECT

public:
    // The marker is "rt", the first 10 characters of a fresh uuid in Id128 form and a dash, 13
    // characters in all. Every title the test creates starts with it, so "like.<marker>*" filters
    // see only this run's rows.
    TestRestService()
        : m_marker(QStringLiteral("rt") + QUuid::createUuid().toString(QUuid::Id128).left(10) + QLatin1Char('-'))
    {}

private:
    // Both send and the builders from from go through this transport; the builder's send lambda
    // captures this, so a builder must not outlive the test object.
    NetworkHttpTransport m_transport;
    // Set in initTestCase with a trailing slash, so that resolving "rest/v1/..." against it
    // appends the path instead of replacing the URL's last segment.
    QUrl m_base;
    QByteArray m_anonKey;
    // Signed in initTestCase with the fixture's secret and valid for one hour from then.
    QByteArray m_companyToken, m_workerToken;
    QString m_marker;
    // Filled by initTestCase with the ids of jobs A, B and C; later tests substitute them for the
    // {A} and {B} placeholders.
    QHash<QString, QString> m_jobs;  // "A" -> id
    // Filled by initTestCase with the ids of the worker's applications to A and B; readShapes uses
    // A's id for {appA}.
    QHash<QString, QString> m_applications;  // "A" -> id

    // Any value other than company or worker falls through to the anon key.
    QByteArray tokenOf(Who who) const
    {
        return who == Who::company ? m_companyToken : who == Who::worker ? m_workerToken : m_anonKey;
    }

    // Builds one raw request and blocks until the answer comes. apikey is always the anon key,
    // while the bearer depends on who. Content-Type is set only when there is a body, so GET, HEAD
    // and plain DELETE go without one. Caller headers are applied after these defaults.
    Reply send(const QByteArray& method, const QString& path, const QueryItems& query = {}, Who who = Who::anon,
               const QByteArray& body = {}, const Headers& headers = {})
    {
        HttpRequest req;
        req.method = method;
        // The path is relative to rest/v1/ and may name a table, a view or "rpc/<function>";
        // buildUrl adds the query items to it.
        req.url = buildUrl(m_base, QStringLiteral("rest/v1/") + path, query);
        req.setHeader("apikey", m_anonKey);
        req.setHeader("Authorization", "Bearer " + tokenOf(who));
        if (!body.isEmpty())
            req.setHeader("Content-Type", "application/json");
        req.body = body;
        for (const auto& [k, v] : headers)
            req.setHeader(k, v);
        // waitForTask blocks until the coroutine completes. Only the status, body and headers are
        // copied into the Reply.
        const HttpResponse r = waitForTask(m_transport.send(req));
        Reply out;
        out.status = r.status;
        out.body = r.body;
        out.headers = r.headers;
        return out;
    }

    // For example, jobTitle("A") is the marker followed by "A", which is the title initTestCase
    // gave job A.
    QString jobTitle(const QString& key) const { return m_marker + key; }
    // An unknown key gives an empty string, which would put an empty id into filters and bodies.
    QString jobId(const QString& key) const { return m_jobs.value(key); }

    // The client library's builder against the same service.
    PostgrestBuilder from(const QString& table, Who who)
    {
        // Each builder gets its own context. The token and key are copied into the lambda, so the
        // request carries the identity chosen when the builder was made.
        auto context = std::make_shared<PostgrestContext>();
        context->restUrl = m_base.resolved(QUrl(QStringLiteral("rest/v1")));
        const QByteArray token = tokenOf(who);
        const QByteArray key = m_anonKey;
        // Sets the same two auth headers as send, then hands the request to the shared transport.
        context->send = [this, token, key](HttpRequest req) -> QCoro::Task<HttpResponse> {
            req.setHeader("apikey", key);
            req.setHeader("Authorization", "Bearer " + token);
            return m_transport.send(std::move(req));
        };
        return PostgrestBuilder(context, table);
    }

    // Posts one job as the company. The return=representation and object Accept headers make the
    // body the created row as a single object. Any status other than 201 aborts the whole run,
    // because later tests need the row.
    QJsonObject createJob(const QString& title, int salary = 1000)
    {
        const Reply r = send("POST", QStringLiteral("jobs"), {}, Who::company,
                             QJsonDocument(QJsonObject{{"company_id", kCompany}, {"title", title}, {"salary", salary}})
                                 .toJson(QJsonDocument::Compact),
                             {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
        if (r.status != 201)
            qFatal("creating a job failed: %d %s", r.status, r.body.constData());
        return r.json().toObject();
    }

private slots:
    // Reads the backend URL and anon key from the environment, signs the company and worker
    // tokens, then creates jobs A, B and C and the worker's applications to A and B. Job C
    // deliberately has no application, and the read, paging and embed expectations all rest on
    // these five rows.
    void initTestCase()
    {
        // The trailing slash makes the relative "rest/v1/..." paths resolve beneath the given URL.
        m_base = QUrl(qEnvironmentVariable("TALVINE_TEST_BACKEND_URL") + QLatin1Char('/'));
        m_anonKey = qgetenv("TALVINE_TEST_ANON_KEY");
        QFile secretFile(QStringLiteral(TALVINE_TEST_STATE_DIR "/jwt-secret"));
        // A failure here ends initTestCase, and Qt Test then runs none of the test slots.
        QVERIFY2(secretFile.open(QIODevice::ReadOnly), "the backend fixture's signing secret");
        const Jwt jwt(secretFile.readAll().trimmed());
        // The tokens expire 3600 seconds after this moment, so the whole run must finish within an
        // hour.
        const qint64 exp = QDateTime::currentSecsSinceEpoch() + 3600;
        // Signs claims with role and audience "authenticated", the caller's id as "sub", and an
        // email made from that id.
        auto userToken = [&](const QString& id) {
            return jwt.sign(QJsonObject{{"sub", id},
                                        {"role", "authenticated"},
                                        {"aud", "authenticated"},
                                        {"exp", exp},
                                        {"email", id + QStringLiteral("@test.local")}});
        };
        m_companyToken = userToken(kCompany);
        m_workerToken = userToken(kWorker);

        // A gets salary 1000 and B and C get 2000. The "alias and cast" row expects A's "1000",
        // and the "or tree" row relies on C's 2000 being above 1500.
        for (const QString& key : {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")}) {
            const QJsonObject job = createJob(jobTitle(key), key == QLatin1String("A") ? 1000 : 2000);
            m_jobs.insert(key, job.value(QLatin1String("id")).toString());
        }
        // Without an object Accept, the representation comes back as an array, so the id is read
        // from its first element.
        for (const QString& key : {QStringLiteral("A"), QStringLiteral("B")}) {
            const Reply r = send(
                "POST", QStringLiteral("applications"), {}, Who::worker,
                QJsonDocument(QJsonObject{{"job_id", jobId(key)}, {"user_id", kWorker}, {"company_id", kCompany}})
                    .toJson(QJsonDocument::Compact),
                {{"Prefer", "return=representation"}});
            QCOMPARE(r.status, 201);
            m_applications.insert(key, r.json().toArray().at(0).toObject().value(QLatin1String("id")).toString());
        }
    }

    // Deletes every job whose title starts with this run's marker, which includes jobs left behind
    // by a test that failed before its own cleanup; the reply is not checked.
    void cleanupTestCase()
    {
        send("DELETE", QStringLiteral("jobs"), {{"title", QStringLiteral("like.") + m_marker + QLatin1Char('*')}},
             Who::company);
    }

    // Each row names a caller, a table, query items and the expected JSON. The placeholders {m},
    // {A}, {B} and {appA} are filled at run time in both the query and the expected text.
    void readShapes_data()
    {
        QTest::addColumn<Who>("who");
        QTest::addColumn<QString>("table");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("expected");  // JSON with {m} for the marker, {A} for job A's id
        const QString mine = QStringLiteral("like.{m}*");
        // A and B each have one application and C has none, so C's embed is an empty array rather
        // than a missing key.
        QTest::newRow("to-many embed, empty for none")
            << Who::company << "jobs"
            << QueryItems{{"select", "title,applications(status)"}, {"title", mine}, {"order", "title"}}
            << R"([{"title":"{m}A","applications":[{"status":"applied"}]},{"title":"{m}B","applications":[{"status":"applied"}]},{"title":"{m}C","applications":[]}])";
        // A to-one embed whose own filter fails turns into null and keeps its parent row; here B's
        // application keeps "jobs":null and is listed after A's.
        QTest::newRow("to-one embed, null when its filter fails")
            << Who::worker << "applications"
            << QueryItems{{"select", "status,jobs(title)"},
                          {"job_id", "in.({A},{B})"},
                          {"jobs.title", "eq.{m}A"},
                          {"order", "jobs(title)"}}
            << R"([{"status":"applied","jobs":{"title":"{m}A"}},{"status":"applied","jobs":null}])";
        // With !inner, a failed embed filter removes the parent row itself, so only the
        // application to A is left. Because the title carries the marker, no other run's rows can
        // match.
        QTest::newRow("inner embed drops the parent")
            << Who::worker << "applications"
            << QueryItems{{"select", "status,jobs!inner(title)"}, {"jobs.title", "eq.{m}A"}}
            << R"([{"status":"applied","jobs":{"title":"{m}A"}}])";
        // "applications()" selects no columns, so the embed is used only for filtering and adds no
        // key to the output. is.null keeps jobs without any application, and that is only C.
        QTest::newRow("embed filter is null")
            << Who::company << "jobs"
            << QueryItems{{"select", "title,applications()"}, {"applications", "is.null"}, {"title", mine}}
            << R"([{"title":"{m}C"}])";
        // The reverse filter keeps A and B, which have applications, here in descending order.
        QTest::newRow("embed filter not is null") << Who::company << "jobs"
                                                  << QueryItems{{"select", "title,applications()"},
                                                                {"applications", "not.is.null"},
                                                                {"title", mine},
                                                                {"order", "title.desc"}}
                                                  << R"([{"title":"{m}B"},{"title":"{m}A"}])";
        // The spread "..." lifts the embedded columns into the parent row, and the alias renames
        // title to job_title.
        QTest::newRow("spread with an alias")
            << Who::worker << "applications"
            << QueryItems{{"select", "status,...jobs(job_title:title)"}, {"job_id", "eq.{A}"}}
            << R"([{"status":"applied","job_title":"{m}A"}])";
        // Casting salary to text turns A's salary of 1000 into the string "1000", and the aliases
        // rename both keys.
        QTest::newRow("alias and cast") << Who::anon << "jobs"
                                        << QueryItems{{"select", "name:title,pay:salary::text"}, {"id", "eq.{A}"}}
                                        << R"([{"name":"{m}A","pay":"1000"}])";
        // The test never posts notifications, so the row it expects must be one the backend made
        // when application A was inserted. The filter and the select reach into its payload: ->>
        // yields text and -> yields JSON.
        QTest::newRow("json path select and filter") << Who::company << "notifications"
                                                     << QueryItems{{"select", "t:payload->>job_title,payload->status"},
                                                                   {"payload->>application_id", "eq.{appA}"}}
                                                     << R"([{"t":"{m}A","status":"applied"}])";
        // The !user_id hint chooses which relationship to public_profiles the embed follows, and
        // "worker:" renames that embed.
        QTest::newRow("nested embed through a view, hinted")
            << Who::company << "jobs"
            << QueryItems{{"select", "title,applications(worker:public_profiles!user_id(full_name))"}, {"id", "eq.{A}"}}
            << R"([{"title":"{m}A","applications":[{"worker":{"full_name":"Dren Berisha"}}]}])";
        // A matches by title alone, and C matches because its salary of 2000 is above 1500; B
        // matches neither branch.
        QTest::newRow("or tree and order") << Who::anon << "jobs"
                                           << QueryItems{{"select", "title"},
                                                         {"or", "(title.eq.{m}A,and(title.eq.{m}C,salary.gt.1500))"},
                                                         {"order", "title.desc"}}
                                           << R"([{"title":"{m}C"},{"title":"{m}A"}])";
        // Of the marker jobs, not.in removes A and B, leaving C.
        QTest::newRow("not and in") << Who::anon << "jobs"
                                    << QueryItems{{"select", "title"}, {"title", mine}, {"id", "not.in.({A},{B})"}}
                                    << R"([{"title":"{m}C"}])";
        // applications.limit=0 empties the embed even though A has an application, and the
        // top-level limit of 1, ordered by title, keeps A alone.
        QTest::newRow("embedded order and limit") << Who::company << "jobs"
                                                  << QueryItems{{"select", "title,applications(status)"},
                                                                {"title", mine},
                                                                {"applications.limit", "0"},
                                                                {"order", "title"},
                                                                {"limit", "1"}}
                                                  << R"([{"title":"{m}A","applications":[]}])";
        // Application A exists, but the row rules hide it from an anonymous caller, so the answer
        // is an empty 200 rather than an error.
        QTest::newRow("nothing visible") << Who::anon << "applications" << QueryItems{{"job_id", "eq.{A}"}} << "[]";
    }
    // The status, the exact content type and the body must all match; the body is compared as JSON
    // values.
    void readShapes()
    {
        QFETCH(Who, who);
        QFETCH(QString, table);
        QFETCH(QueryItems, query);
        QFETCH(QString, expected);
        // Substitutes every placeholder in a copy of the given string; fill takes s by value, so
        // the replace calls modify only that copy.
        auto fill = [&](QString s) {
            return s.replace(QLatin1String("{m}"), m_marker)
                .replace(QLatin1String("{A}"), jobId(QStringLiteral("A")))
                .replace(QLatin1String("{B}"), jobId(QStringLiteral("B")))
                .replace(QLatin1String("{appA}"), m_applications.value(QStringLiteral("A")));
        };
        for (auto& item : query)
            item.second = fill(item.second);
        const Reply r = send("GET", table, query, who);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.header("Content-Type"), QByteArray("application/json; charset=utf-8"));
        QCOMPARE(r.json(), parse(fill(expected).toUtf8()));
    }

    // Every row reads only the marker jobs, ordered by title. Qt Test runs the slots in
    // declaration order, so at this point they are just A, B and C, and every total here is 3.
    void paging_data()
    {
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentRange");
        QTest::addColumn<int>("rows");
        const Headers count{{"Prefer", "count=exact"}};
        // A partial page answers 206, and Content-Range gives the first and last row indexes over
        // the total.
        QTest::newRow("first page") << QueryItems{{"limit", "2"}} << count << 206 << QByteArray("0-1/3") << 2;
        QTest::newRow("last page") << QueryItems{{"limit", "2"}, {"offset", "2"}} << count << 206 << QByteArray("2-2/3")
                                   << 1;
        // When every row fits, the answer is 200 even with an exact count.
        QTest::newRow("everything") << QueryItems{} << count << 200 << QByteArray("0-2/3") << 3;
        // An offset equal to the total is still in range: the answer is 206 with no rows and "*"
        // in place of the indexes.
        QTest::newRow("at the end") << QueryItems{{"offset", "3"}} << count << 206 << QByteArray("*/3") << 0;
        // An offset beyond the total answers 416 with PGRST103; the rows value -1 tells paging to
        // check that code instead of a row count.
        QTest::newRow("past the end") << QueryItems{{"offset", "4"}} << count << 416 << QByteArray("*/3") << -1;
        // Without a count preference, the total is given as "*".
        QTest::newRow("no count") << QueryItems{{"limit", "2"}} << Headers{} << 200 << QByteArray("0-1/*") << 2;
        // A Range header of items 1-5 over 3 rows is cut down to rows 1-2.
        QTest::newRow("range header") << QueryItems{}
                                      << Headers{{"Prefer", "count=exact"}, {"Range-Unit", "items"}, {"Range", "1-5"}}
                                      << 206 << QByteArray("1-2/3") << 2;
        // A limit of 0 returns no rows but still reports the total.
        QTest::newRow("limit zero") << QueryItems{{"limit", "0"}} << count << 206 << QByteArray("*/3") << 0;
        QTest::newRow("no rows") << QueryItems{{"salary", "lt.0"}} << count << 200 << QByteArray("*/0") << 0;
        QTest::newRow("no rows, no count")
            << QueryItems{{"salary", "lt.0"}} << Headers{} << 200 << QByteArray("*/*") << 0;
    }
    // Puts the marker filter first and the title order last around each row's query. The same
    // request is then sent as HEAD, which must give the same status with an empty body.
    void paging()
    {
        QFETCH(QueryItems, query);
        QFETCH(Headers, headers);
        QFETCH(int, status);
        QFETCH(QByteArray, contentRange);
        QFETCH(int, rows);
        query.prepend({QStringLiteral("title"), QStringLiteral("like.") + m_marker + QLatin1Char('*')});
        query.append({QStringLiteral("order"), QStringLiteral("title")});
        const Reply r = send("GET", QStringLiteral("jobs"), query, Who::anon, {}, headers);
        QCOMPARE(r.status, status);
        QCOMPARE(r.header("Content-Range"), contentRange);
        if (rows >= 0)
            QCOMPARE(r.json().toArray().size(), rows);
        else
            QCOMPARE(r.code(), QStringLiteral("PGRST103"));
        const Reply head = send("HEAD", QStringLiteral("jobs"), query, Who::anon, {}, headers);
        QCOMPARE(head.status, status);
        QVERIFY(head.body.isEmpty());
    }

    // Each filter is an operator, a dot and a value; singular puts the marker after the first dot.
    // For example, "like.*" becomes "like.<marker>*", which matches A, B and C, so its details
    // name 3 rows.
    void singular_data()
    {
        QTest::addColumn<QString>("filter");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("details");
        QTest::newRow("one row") << "eq.A" << 200 << "";
        QTest::newRow("no row") << "eq.none" << 406 << "The result contains 0 rows";
        QTest::newRow("three rows") << "like.*" << 406 << "The result contains 3 rows";
    }
    void singular()
    {
        QFETCH(QString, filter);
        QFETCH(int, status);
        QFETCH(QString, details);
        // For "eq.A", the left part is "eq." and the mid part is "A", which gives "eq.<marker>A".
        const QString value = filter.left(filter.indexOf(u'.') + 1) + m_marker + filter.mid(filter.indexOf(u'.') + 1);
        // The object Accept header asks for exactly one row as an object; zero or several rows
        // give a 406.
        const Reply r = send("GET", QStringLiteral("jobs"), {{"select", "title"}, {"title", value}}, Who::anon, {},
                             {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(r.status, status);
        if (status == 200) {
            QCOMPARE(r.json(), QJsonValue(QJsonObject{{"title", jobTitle(QStringLiteral("A"))}}));
            QCOMPARE(r.header("Content-Type"), QByteArray("application/vnd.pgrst.object+json; charset=utf-8"));
        } else {
            // Both the no-row and the many-row case carry the same code and message, and only the
            // details tell them apart.
            QCOMPARE(r.code(), QStringLiteral("PGRST116"));
            QCOMPARE(r.json().toObject().value(QLatin1String("message")).toString(),
                     QStringLiteral("Cannot coerce the result to a single JSON object"));
            QCOMPARE(r.json().toObject().value(QLatin1String("details")).toString(), details);
        }
    }

    // Inserts, updates and deletes with their statuses, bodies and counts; a write that breaks
    // the singular or max-affected rule changes nothing.
    void writes()
    {
        // Titles D1 and D2 carry the marker, and neither posted row has a salary, so both store
        // null.
        const QString d = m_marker + QStringLiteral("D");
        const QByteArray two = QJsonDocument(QJsonArray{QJsonObject{{"company_id", kCompany}, {"title", d + "1"}},
                                                        QJsonObject{{"company_id", kCompany}, {"title", d + "2"}}})
                                   .toJson(QJsonDocument::Compact);
        // Without a return preference, a successful insert answers 201 with an empty body.
        Reply r = send("POST", QStringLiteral("jobs"), {}, Who::company, two);
        QCOMPARE(r.status, 201);
        QVERIFY(r.body.isEmpty());

        const QueryItems mineD{{"title", QStringLiteral("like.") + d + QLatin1Char('*')}};
        // The filter matches two rows, so a PATCH with the object Accept header is refused with
        // 406.
        r = send("PATCH", QStringLiteral("jobs"), mineD, Who::company, R"({"salary":5})",
                 {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(r.status, 406);
        // handling=strict together with max-affected=1 refuses a delete that would touch both
        // rows, and answers with PGRST124.
        r = send("DELETE", QStringLiteral("jobs"), mineD, Who::company, {},
                 {{"Prefer", "handling=strict, max-affected=1"}});
        QCOMPARE(r.status, 400);
        QCOMPARE(r.code(), QStringLiteral("PGRST124"));
        // Both salaries still being null shows that neither refused write changed anything.
        r = send("GET", QStringLiteral("jobs"), QueryItems{{"select", "salary"}} + mineD, Who::anon);
        QCOMPARE(r.json(), parse(R"([{"salary":null},{"salary":null}])"));

        // A plain PATCH answers 204 with an empty body.
        r = send("PATCH", QStringLiteral("jobs"), mineD, Who::company, R"({"salary":7})");
        QCOMPARE(r.status, 204);
        QVERIFY(r.body.isEmpty());
        // With return=representation and count=exact, the PATCH returns the changed rows and a
        // Content-Range of 0-1 over 2.
        r = send("PATCH", QStringLiteral("jobs"), QueryItems{{"select", "salary"}} + mineD, Who::company,
                 R"({"salary":8})", {{"Prefer", "return=representation,count=exact"}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json(), parse(R"([{"salary":8},{"salary":8}])"));
        QCOMPARE(r.header("Content-Range"), QByteArray("0-1/2"));

        // The filter finds rows, but the worker's row rules leave none of them for it to change,
        // so the answer is 200 with an empty array.
        r = send("PATCH", QStringLiteral("jobs"), mineD, Who::worker, R"({"salary":9})",
                 {{"Prefer", "return=representation"}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json(), parse("[]"));  // another's rows are not the worker's to change

        // Deletes both D rows and returns them; the GET that follows confirms they are gone.
        r = send("DELETE", QStringLiteral("jobs"), QueryItems{{"select", "title"}, {"order", "title"}} + mineD,
                 Who::company, {}, {{"Prefer", "return=representation"}});
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json().toArray().size(), 2);
        r = send("GET", QStringLiteral("jobs"), mineD, Who::anon);
        QCOMPARE(r.json(), parse("[]"));
    }

    // An update or delete without a filter is refused whole, as the hosted database refuses one
    // without a WHERE clause, and writes nothing.
    void unfilteredWritesAreRefused_data()
    {
        // Every row expects a 400 with code 21000 and the message in the row.
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<QString>("message");
        QTest::newRow("update") << QByteArray("PATCH") << QueryItems{} << "UPDATE requires a WHERE clause";
        QTest::newRow("update returning rows")
            << QByteArray("PATCH") << QueryItems{{"select", "id"}} << "UPDATE requires a WHERE clause";
        QTest::newRow("delete") << QByteArray("DELETE") << QueryItems{} << "DELETE requires a WHERE clause";
        // A filter on an embedded table does not count as a filter on jobs, so this delete has no
        // WHERE clause on jobs and is refused.
        QTest::newRow("delete filtering an embed only")
            << QByteArray("DELETE")
            << QueryItems{{"select", "id,applications(id)"}, {"applications.status", "eq.pending"}}
            << "DELETE requires a WHERE clause";
    }
    // Takes a snapshot of the marker jobs ordered by id, sends the write without any top-level
    // filter, and requires the snapshot to come back unchanged afterwards.
    void unfilteredWritesAreRefused()
    {
        QFETCH(QByteArray, method);
        QFETCH(QueryItems, query);
        QFETCH(QString, message);
        const QueryItems mine{
            {"select", "id,salary"}, {"title", QStringLiteral("like.") + m_marker + QLatin1Char('*')}, {"order", "id"}};
        const Reply before = send("GET", QStringLiteral("jobs"), mine, Who::company);
        QVERIFY(!before.json().toArray().isEmpty());
        // Only a PATCH gets a body, one that would set every salary to 1 if it were applied.
        const Reply r = send(method, QStringLiteral("jobs"), query, Who::company,
                             method == "PATCH" ? QByteArray(R"({"salary":1})") : QByteArray(),
                             {{"Prefer", "return=representation"}});
        QCOMPARE(r.status, 400);
        QCOMPARE(r.code(), QStringLiteral("21000"));
        QCOMPARE(r.json().toObject().value(QLatin1String("message")).toString(), message);
        QCOMPARE(send("GET", QStringLiteral("jobs"), mine, Who::company).json(), before.json());
    }

    // Embeds nested until their rows multiply past the cap are refused whole, not answered in part.
    // The test's own jobs, filtered at both levels, make the product: 110 jobs, each back to their
    // company and to its 110 jobs again, pass the cap after a couple of hundred lookups, whatever
    // jobs other tests add or remove meanwhile.
    void embedsPastTheRowCapAreRefused()
    {
        // The cap jobs carry the marker in their titles, so cleanupTestCase still removes them if
        // an assertion stops this test before its own delete.
        const QString prefix = m_marker + QStringLiteral("cap");
        QJsonArray many;
        for (int i = 0; i < 110; ++i)
            many.append(QJsonObject{{"company_id", kCompany}, {"title", prefix + QString::number(i)}});
        QCOMPARE(
            send("POST", QStringLiteral("jobs"), {}, Who::company, QJsonDocument(many).toJson(QJsonDocument::Compact))
                .status,
            201);
        const QString mine = QStringLiteral("like.") + prefix + QLatin1Char('*');

        // The company profile embeds its 110 cap jobs, and each of those embeds the company
        // profile and its 110 cap jobs again, which makes 110 × 110 = 12100 rows. That is above
        // the 10000 the error message must mention.
        const Reply r = send("GET", QStringLiteral("public_profiles"),
                             {{"select", "id,jobs(id,public_profiles(id,jobs(id)))"},
                              {"id", QStringLiteral("eq.") + kCompany},
                              {"jobs.title", mine},
                              {"jobs.public_profiles.jobs.title", mine}},
                             Who::anon);
        QCOMPARE(r.status, 400);
        QCOMPARE(r.code(), QStringLiteral("PT400"));
        // Only the number 10000 has to appear in the message, not its exact wording.
        QVERIFY(r.json().toObject().value(QLatin1String("message")).toString().contains(QLatin1String("10000")));
        // One level of the same stays under it.
        const Reply fine = send(
            "GET", QStringLiteral("public_profiles"),
            {{"select", "id,jobs(id)"}, {"id", QStringLiteral("eq.") + kCompany}, {"jobs.title", mine}}, Who::anon);
        // One level of embedding gives 110 rows, below the cap, so the query answers with all 110.
        QCOMPARE(fine.status, 200);
        QCOMPARE(fine.json().toArray().at(0).toObject().value(QLatin1String("jobs")).toArray().size(), 110);
        // Deletes the cap jobs; the reply is not checked.
        send("DELETE", QStringLiteral("jobs"), {{"title", mine}}, Who::company);
    }

    // A message's time and read mark are the server's, whatever its sender sends; so are those of
    // the notification it makes.
    void messageTimeAndReadMarkAreTheServers()
    {
        // The content carries the marker, so the notification made for this message can be found
        // by it.
        const QString content = m_marker + QStringLiteral("dated");
        // The body sends a far-future created_at and is_read true; the checks require the server's
        // own values to be stored instead.
        const Reply sent = send("POST", QStringLiteral("messages"), {{"select", "id,created_at,is_read"}}, Who::company,
                                QJsonDocument(QJsonObject{{"sender_id", kCompany},
                                                          {"receiver_id", kWorker},
                                                          {"content", content},
                                                          {"created_at", "2099-01-01T00:00:00Z"},
                                                          {"is_read", true}})
                                    .toJson(QJsonDocument::Compact),
                                {{"Prefer", "return=representation"}, {"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(sent.status, 201);
        const QJsonObject message = sent.json().toObject();
        QCOMPARE(message.value(QLatin1String("is_read")), QJsonValue(false));
        // Passes when the value parses as an ISO time with milliseconds and lies within 600
        // seconds of now in either direction. An unparsable value fails, and so would the 2099
        // time that was sent.
        const auto near = [](const QJsonValue& time) {
            const QDateTime at = QDateTime::fromString(time.toString(), Qt::ISODateWithMs);
            return at.isValid() && std::abs(at.secsTo(QDateTime::currentDateTimeUtc())) < 600;
        };
        QVERIFY2(near(message.value(QLatin1String("created_at"))),
                 qPrintable(message.value(QLatin1String("created_at")).toString()));
        // The worker is the receiver of the message. The object Accept header requires exactly one
        // notification with this content; none or several would give a 406.
        const Reply notification = send("GET", QStringLiteral("notifications"),
                                        {{"select", "created_at"}, {"content", QStringLiteral("eq.") + content}},
                                        Who::worker, {}, {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(notification.status, 200);
        QVERIFY(near(notification.json().toObject().value(QLatin1String("created_at"))));
    }

    // The columns parameter names three columns, and the first row lacks status. With
    // missing=default, that row takes the column default "open"; without it, the missing key
    // becomes null and fails the not-null rule with 23502.
    void insertColumns_data()
    {
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("missing keys take the default") << QByteArray("return=representation,missing=default") << 201
                                                       << R"([{"status":"open"},{"status":"closed"}])";
        QTest::newRow("missing keys are null") << QByteArray("return=representation") << 400 << "23502";
    }
    void insertColumns()
    {
        QFETCH(QByteArray, prefer);
        QFETCH(int, status);
        QFETCH(QString, expected);
        const QString title = m_marker + QStringLiteral("E");
        const QByteArray rows
            = QJsonDocument(QJsonArray{QJsonObject{{"company_id", kCompany}, {"title", title}},
                                       QJsonObject{{"company_id", kCompany}, {"title", title}, {"status", "closed"}}})
                  .toJson(QJsonDocument::Compact);
        const Reply r = send("POST", QStringLiteral("jobs"),
                             {{"columns", "\"company_id\",\"title\",\"status\""}, {"select", "status"}}, Who::company,
                             rows, {{"Prefer", prefer}});
        // The delete runs before the checks, so a failing comparison still removes both E rows,
        // which share one title.
        send("DELETE", QStringLiteral("jobs"), {{"title", QStringLiteral("eq.") + title}}, Who::company);
        QCOMPARE(r.status, status);
        if (status == 201)
            QCOMPARE(r.json(), parse(expected.toUtf8()));
        else
            QCOMPARE(r.code(), expected);
    }

    // The worker's own user row already exists. Merging updates it and returns it, ignoring
    // returns nothing with 201, and a plain insert collides with a 409 and code 23505; -1 selects
    // that code check.
    void upsert_data()
    {
        QTest::addColumn<QByteArray>("prefer");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("rows");
        QTest::newRow("merge into the existing row")
            << QByteArray("resolution=merge-duplicates,return=representation") << 200 << 1;
        QTest::newRow("ignore the existing row")
            << QByteArray("resolution=ignore-duplicates,return=representation") << 201 << 0;
        QTest::newRow("plain insert of an existing row") << QByteArray("return=representation") << 409 << -1;
    }
    void upsert()
    {
        QFETCH(QByteArray, prefer);
        QFETCH(int, status);
        QFETCH(int, rows);
        // Reads the current full_name and writes the same value back, so no case changes the
        // stored data.
        const Reply current
            = send("GET", QStringLiteral("users"), {{"select", "full_name"}, {"id", QStringLiteral("eq.") + kWorker}},
                   Who::worker, {}, {{"Accept", "application/vnd.pgrst.object+json"}});
        QCOMPARE(current.status, 200);
        const QString name = current.json().toObject().value(QLatin1String("full_name")).toString();
        const Reply r
            = send("POST", QStringLiteral("users"), {{"on_conflict", "id"}, {"select", "id,full_name"}}, Who::worker,
                   QJsonDocument(QJsonObject{{"id", kWorker}, {"full_name", name}}).toJson(QJsonDocument::Compact),
                   {{"Prefer", prefer}});
        QCOMPARE(r.status, status);
        if (rows >= 0)
            QCOMPARE(r.json().toArray().size(), rows);
        else
            QCOMPARE(r.code(), QStringLiteral("23505"));
    }

    void errors_data()
    {
        QTest::addColumn<QByteArray>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QueryItems>("query");
        QTest::addColumn<Who>("who");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<Headers>("headers");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        // "{A}" is a placeholder inside the JSON text, replaced by job A's id in errors.
        const QByteArray saveOther
            = QJsonDocument(QJsonObject{{"user_id", kOtherWorker}, {"job_id", "{A}"}}).toJson(QJsonDocument::Compact);
        QTest::newRow("unknown table") << QByteArray("GET") << "nope" << QueryItems{} << Who::anon << QByteArray()
                                       << Headers{} << 404 << "PGRST205";
        QTest::newRow("unknown column") << QByteArray("GET") << "jobs" << QueryItems{{"select", "nope"}} << Who::anon
                                        << QByteArray() << Headers{} << 400 << "42703";
        QTest::newRow("unknown operator") << QByteArray("GET") << "jobs" << QueryItems{{"title", "is.maybe"}}
                                          << Who::anon << QByteArray() << Headers{} << 400 << "PGRST100";
        QTest::newRow("no relationship") << QByteArray("GET") << "jobs" << QueryItems{{"select", "*,profiles(*)"}}
                                         << Who::anon << QByteArray() << Headers{} << 400 << "PGRST200";
        QTest::newRow("ambiguous relationship")
            << QByteArray("GET") << "applications" << QueryItems{{"select", "*,users(*)"}} << Who::anon << QByteArray()
            << Headers{} << 300 << "PGRST201";
        QTest::newRow("bad uuid") << QByteArray("GET") << "jobs" << QueryItems{{"id", "eq.not-a-uuid"}} << Who::anon
                                  << QByteArray() << Headers{} << 400 << "22P02";
        QTest::newRow("unexposed schema") << QByteArray("GET") << "jobs" << QueryItems{} << Who::anon << QByteArray()
                                          << Headers{{"Accept-Profile", "auth"}} << 406 << "PGRST106";
        QTest::newRow("unknown media type") << QByteArray("GET") << "jobs" << QueryItems{} << Who::anon << QByteArray()
                                            << Headers{{"Accept", "image/png"}} << 406 << "PGRST107";
        // With no signed-in user, writing answers 401, and errors then also expects a
        // WWW-Authenticate header of "Bearer".
        QTest::newRow("anonymous write") << QByteArray("POST") << "saved_jobs" << QueryItems{} << Who::anon << saveOther
                                         << Headers{} << 401 << "42501";
        // With a signed-in worker, writing a row for another user answers 403 with the same code
        // as the anonymous case.
        QTest::newRow("write for another user") << QByteArray("POST") << "saved_jobs" << QueryItems{} << Who::worker
                                                << saveOther << Headers{} << 403 << "42501";
        // Duplicates the worker's application to A from initTestCase, so the unique rule answers
        // 409 with 23505.
        QTest::newRow("duplicate") << QByteArray("POST") << "applications" << QueryItems{} << Who::worker
                                   << QJsonDocument(QJsonObject{{"job_id", "{A}"},
                                                                {"user_id", kWorker},
                                                                {"company_id", kCompany}})
                                          .toJson(QJsonDocument::Compact)
                                   << Headers{} << 409 << "23505";
        // A freshly made uuid matches no job, so the reference check fails with a 409 and code
        // 23503.
        QTest::newRow("missing referenced row")
            << QByteArray("POST") << "saved_jobs" << QueryItems{} << Who::worker
            << QJsonDocument(
                   QJsonObject{{"job_id", QUuid::createUuid().toString(QUuid::WithoutBraces)}, {"user_id", kWorker}})
                   .toJson(QJsonDocument::Compact)
            << Headers{} << 409 << "23503";
        QTest::newRow("unknown body column") << QByteArray("POST") << "jobs" << QueryItems{} << Who::company
                                             << QByteArray(R"({"nope":1})") << Headers{} << 400 << "PGRST204";
        QTest::newRow("invalid json") << QByteArray("POST") << "jobs" << QueryItems{} << Who::company
                                      << QByteArray(R"({"title":)") << Headers{} << 400 << "PGRST102";
        QTest::newRow("strict unknown preference")
            << QByteArray("GET") << "jobs" << QueryItems{} << Who::anon << QByteArray()
            << Headers{{"Prefer", "handling=strict, nope"}} << 400 << "PGRST122";
        QTest::newRow("unknown function") << QByteArray("POST") << "rpc/nope" << QueryItems{} << Who::worker
                                          << QByteArray("{}") << Headers{} << 404 << "PGRST202";
        // An argument name the function lacks gives the same 404 and code as an unknown function.
        QTest::newRow("function with unknown argument")
            << QByteArray("POST") << "rpc/mark_conversation_read" << QueryItems{} << Who::worker
            << QByteArray(R"({"x":1})") << Headers{} << 404 << "PGRST202";
        // A GET runs in a read-only transaction, so a function that writes is refused with 405 and
        // 25006.
        QTest::newRow("volatile function by GET")
            << QByteArray("GET") << "rpc/mark_conversation_read" << QueryItems{{"other_user_id", kCompany}}
            << Who::worker << QByteArray() << Headers{} << 405 << "25006";
        QTest::newRow("unsupported method") << QByteArray("PUT") << "jobs" << QueryItems{} << Who::anon
                                            << QByteArray("{}") << Headers{} << 405 << "PGRST117";
        // A NUL character inside a filter value is rejected with 400 and 22021.
        QTest::newRow("NUL in a value") << QByteArray(
            "GET") << "jobs" << QueryItems{{"title", QStringLiteral("eq.a") + QChar(0) + QStringLiteral("b")}}
                                        << Who::anon << QByteArray() << Headers{} << 400 << "22021";
    }
    // Sends each case and requires the status, the code, and an error object with code, message,
    // details and hint keys.
    void errors()
    {
        QFETCH(QByteArray, method);
        QFETCH(QString, path);
        QFETCH(QueryItems, query);
        QFETCH(Who, who);
        QFETCH(QByteArray, body);
        QFETCH(Headers, headers);
        QFETCH(int, status);
        QFETCH(QString, code);
        // The placeholder becomes job A's id before sending.
        body.replace("{A}", jobId(QStringLiteral("A")).toUtf8());
        const Reply r = send(method, path, query, who, body, headers);
        QCOMPARE(r.status, status);
        const QJsonObject e = r.json().toObject();
        QCOMPARE(e.value(QLatin1String("code")).toString(), code);
        QVERIFY(e.contains(QLatin1String("message")) && e.contains(QLatin1String("details"))
                && e.contains(QLatin1String("hint")));
        if (status == 401)
            QCOMPARE(r.header("WWW-Authenticate"), QByteArray("Bearer"));
    }

    // The same function called by POST and by GET must return the same number of rows. The select
    // on the GET narrows each row to two columns; QJsonObject keeps its keys sorted, so has_unread
    // comes first.
    void functions()
    {
        Reply r = send("POST", QStringLiteral("rpc/list_chat_conversations"), {}, Who::worker, "{}");
        QCOMPARE(r.status, 200);
        QVERIFY(r.json().isArray());
        const QJsonArray viaPost = r.json().toArray();
        r = send("GET", QStringLiteral("rpc/list_chat_conversations"), {{"select", "other_user_id,has_unread"}},
                 Who::worker);
        QCOMPARE(r.status, 200);
        QCOMPARE(r.json().toArray().size(), viaPost.size());
        for (const QJsonValue& row : r.json().toArray())
            QCOMPARE(row.toObject().keys(), (QStringList{"has_unread", "other_user_id"}));
        // Marking the conversation with the company as read answers 204 with an empty body.
        r = send("POST", QStringLiteral("rpc/mark_conversation_read"), {}, Who::worker,
                 QJsonDocument(QJsonObject{{"other_user_id", kCompany}}).toJson(QJsonDocument::Compact));
        QCOMPARE(r.status, 204);
        QVERIFY(r.body.isEmpty());
    }

    // Titles full of quoting and SQL text, stored and then found through the client's own
    // filters: each filter finds exactly its row, and nothing else happens.
    void hostileValuesThroughTheClient_data()
    {
        QTest::addColumn<QString>("text");
        // Each row is named by its index rather than by its text.
        const QStringList texts{
            QStringLiteral("x'); DROP TABLE jobs; --"), QStringLiteral("' OR '1'='1"),
            QStringLiteral("\"quoted\", (parens)"),     QStringLiteral("a),or(title.neq.(b"),
            QStringLiteral("back\\slash \\\" end\\"),   QStringLiteral("dots.eq.and*stars*"),
            QStringLiteral("İş ilanı: Çalışan 中文 🚀"), QStringLiteral(":name ?1 $1 $$x$$"),
            QStringLiteral("line\nbreak\ttab"),         QStringLiteral("  spaced  "),
        };
        for (qsizetype i = 0; i < texts.size(); ++i)
            QTest::newRow(qPrintable(QString::number(i))) << texts.at(i);
    }
    // Stores each text in a marker title through a raw request, then finds it through the client's
    // eq, in, or_ and a not-in combined with eq, which must find nothing. It updates the
    // description through single(), counts the marker rows, and finally deletes the title.
    void hostileValuesThroughTheClient()
    {
        QFETCH(QString, text);
        const QString title = m_marker + QStringLiteral("H ") + text;
        createJob(title);
        // No job has this title, so in and or_ would return a second row only if the filter's
        // quoting broke.
        const QString other = m_marker + QStringLiteral("none");
        auto titles = [&](PostgrestBuilder b) {
            QStringList out;
            for (const QJsonValue& v : waitForTask(b.execute()).data.toArray())
                out.append(v.toObject().value(QLatin1String("title")).toString());
            return out;
        };
        QCOMPARE(titles(from(QStringLiteral("jobs"), Who::anon)
                            .select(QStringLiteral("title"))
                            .eq(QStringLiteral("title"), title)),
                 QStringList{title});
        QCOMPARE(titles(from(QStringLiteral("jobs"), Who::anon)
                            .select(QStringLiteral("title"))
                            .in(QStringLiteral("title"), {title, other})),
                 QStringList{title});
        QCOMPARE(titles(from(QStringLiteral("jobs"), Who::anon)
                            .select(QStringLiteral("title"))
                            .or_({PostgrestCondition::eq(QStringLiteral("title"), title),
                                  PostgrestCondition::eq(QStringLiteral("title"), other)})),
                 QStringList{title});
        // not in {title} together with eq title contradicts itself, so any row returned would show
        // a filter value being misread.
        QCOMPARE(titles(from(QStringLiteral("jobs"), Who::anon)
                            .select(QStringLiteral("title"))
                            .not_(QStringLiteral("title"), FilterOperator::in, QVariantList{title})
                            .eq(QStringLiteral("title"), title)),
                 QStringList{});
        // single() makes the update's answer one object, whose description must equal the stored
        // text unchanged.
        const PostgrestResponse updated = waitForTask(from(QStringLiteral("jobs"), Who::company)
                                                          .update(QJsonObject{{"description", text}})
                                                          .eq(QStringLiteral("title"), title)
                                                          .select(QStringLiteral("description"))
                                                          .single()
                                                          .execute());
        QCOMPARE(updated.data.toObject().value(QLatin1String("description")).toString(), text);
        const PostgrestResponse mine = waitForTask(from(QStringLiteral("jobs"), Who::anon)
                                                       .select(QStringLiteral("id"), CountOption::exact, true)
                                                       .like(QStringLiteral("title"), m_marker + QStringLiteral("*"))
                                                       .execute());
        // A, B and C always match the marker pattern, and so does this test's own title, which
        // makes at least 4; rows from other tests may add more.
        QVERIFY(mine.count.value_or(0) >= 4);
        waitForTask(from(QStringLiteral("jobs"), Who::company).delete_().eq(QStringLiteral("title"), title).execute());
    }

    void clientSingleAndMaybeSingle()
    {
        // Job B's id matches exactly one row, so single() gives an object.
        const PostgrestResponse one = waitForTask(from(QStringLiteral("jobs"), Who::anon)
                                                      .select(QStringLiteral("title"))
                                                      .eq(QStringLiteral("id"), jobId(QStringLiteral("B")))
                                                      .single()
                                                      .execute());
        QCOMPARE(one.data.toObject().value(QLatin1String("title")).toString(), jobTitle(QStringLiteral("B")));
        // maybeSingle() turns zero rows into null data rather than an error.
        const PostgrestResponse none = waitForTask(from(QStringLiteral("jobs"), Who::anon)
                                                       .select(QStringLiteral("title"))
                                                       .eq(QStringLiteral("title"), m_marker + QStringLiteral("none"))
                                                       .maybeSingle()
                                                       .execute());
        QVERIFY(none.data.isNull());
        // single() with zero rows must throw a PostgrestException carrying the server's 406 and
        // PGRST116; reaching QFAIL means nothing was thrown.
        try {
            waitForTask(from(QStringLiteral("jobs"), Who::anon)
                            .select(QStringLiteral("title"))
                            .eq(QStringLiteral("title"), m_marker + QStringLiteral("none"))
                            .single()
                            .execute());
            QFAIL("no error");
        } catch (const PostgrestException& e) {
            QCOMPARE(e.status(), 406);
            QCOMPARE(e.code(), QStringLiteral("PGRST116"));
        }
    }
};

// The test runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestRestService)
#include "tst_rest_service.moc"
