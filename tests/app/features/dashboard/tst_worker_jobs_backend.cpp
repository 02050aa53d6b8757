// The worker's job providers and actions against the local backend: the job lists with their
// search and filters, saved and applied jobs, the applications, the filter options, applying and
// withdrawing, and which providers each result reloads.
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"

#include "backend_test_client.h"
#include "dashboard_backend_support.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QUrlQuery>
#include <QtTest>

using namespace talvine;
using namespace talvine::testing;

// Registers WorkerJobFilter with Qt's meta-type system. Without it, savedJobs_data could not
// declare a column of that type and QFETCH could not read one back.
Q_DECLARE_METATYPE(talvine::WorkerJobFilter)

namespace {

// Demo rows.
const QString kStructuralWelder = QStringLiteral("b0000000-0000-4000-8000-000000000001");
const QString kSiteForeman = QStringLiteral("b0000000-0000-4000-8000-000000000002");
const QString kConcreteWorker = QStringLiteral("b0000000-0000-4000-8000-000000000006");
const QString kSousChef = QStringLiteral("b0000000-0000-4000-8000-000000000014");

// The three choice criteria default to "All". That is the value the option lists put first and the
// value the data rows pass when a criterion should not narrow the result. For example,
// jobFilter("foreman") narrows only by search.
WorkerJobFilter jobFilter(const QString& search, const QString& category = QStringLiteral("All"),
                          const QString& employmentType = QStringLiteral("All"),
                          const QString& workMode = QStringLiteral("All"))
{
    WorkerJobFilter filter;
    filter.search = search;
    filter.category = category;
    filter.employmentType = employmentType;
    filter.workMode = workMode;
    return filter;
}

// Reads one query parameter fully decoded, so comparisons see text such as "eq.open" rather than
// percent escapes. A key that is not present gives an empty string.
QString queryValue(const supabase::HttpRequest& request, const QString& key)
{
    return QUrlQuery(request.url).queryItemValue(key, QUrl::FullyDecoded);
}

// Keeps only the recorded requests with the given method whose path is the REST endpoint of one
// table. For example, "GET" and "jobs" keeps requests to /rest/v1/jobs. Only the path is compared,
// so any query string is ignored, and the order of recording is kept.
QList<supabase::HttpRequest> requestsTo(const Account& account, const QByteArray& method, const QString& table)
{
    QList<supabase::HttpRequest> out;
    for (const supabase::HttpRequest& request : account.transport->requests) {
        if (request.method == method && request.url.path() == QStringLiteral("/rest/v1/") + table)
            out.append(request);
    }
    return out;
}

// The providers of the worker's side and of the home screens, as the screens watch them.
void watchWorkerSide(RebuildWatch& watch)
{
    // The job lists are watched under a default filter, the same value savedJobs uses for its
    // unfiltered row.
    const WorkerJobFilter all;
    watch.add("userProfile", userProfileProvider);
    watch.add("workerStats", workerStatsProvider);
    watch.add("recentApplications", recentApplicationsProvider);
    watch.add("companyStats", companyStatsProvider);
    watch.add("recentApplicants", recentApplicantsProvider);
    watch.add("workerJobs", workerJobsProvider(all));
    watch.add("workerJobsMap", workerJobsMapProvider(all));
    watch.add("workerSavedJobs", workerSavedJobsProvider(all));
    watch.add("workerSavedJobIds", workerSavedJobIdsProvider);
    watch.add("workerAppliedJobIds", workerAppliedJobIdsProvider);
    watch.add("workerApplications", workerApplicationsProvider);
    watch.add("workerJobFilterOptions", workerJobFilterOptionsProvider);
}

// The providers that a new or withdrawn application must reload. The list is compared against
// watch.rebuilt() with QCOMPARE, so both its members and their order must match.
const QStringList kApplicationSet{"workerStats", "recentApplications", "workerAppliedJobIds", "workerApplications"};

}  // namespace

// Runs against a live backend. initTestCase posts nine jobs for a fresh company account, each test
// reads them as a demo worker, a fresh account or a signed-out one, and cleanupTestCase deletes
// them directly in the database.
class TestWorkerJobsBackend : public QObject {
    Q_OBJECT

    // A company of this run with jobs whose titles and locations carry m_token.
    std::unique_ptr<Account> m_company;
    // Unique per run. It begins every title but I's and appears in I's location, so a search for
    // it finds exactly the jobs posted in this run.
    QString m_token;
    // Together with m_jobNames, this lets the tests turn the letters of the table below into ids
    // and back.
    QHash<QString, QString> m_jobIds;  // name -> id
    QHash<QString, QString> m_jobNames;  // id -> name

    // Maps each row's id to its letter and falls back to the raw id for rows not posted here, so a
    // stray job shows up by id in a failure message. The result is sorted, so comparisons do not
    // depend on the order the backend returns.
    QStringList namesOf(const QList<QJsonObject>& rows) const
    {
        QStringList names;
        for (const QJsonObject& row : rows)
            names.append(m_jobNames.value(row.value("id").toString(), row.value("id").toString()));
        names.sort();
        return names;
    }

private slots:
    void initTestCase()
    {
        m_company = freshAccount(QStringLiteral("jobs-company"), QStringLiteral("company"));
        m_token = uniqueToken();
        const QString t = m_token;
        const struct {
            const char* name;
            QString title;
            QString location;
            const char* remote;
            QString category;
            const char* type;
            const char* status;
        } jobs[] = {
            {"A", t + " Welder (MIG, \"TIG\")", "Prishtina, Kosovo", "On-site", "Cat-" + t, "Full-time", "open"},
            {"B", t + " Driver", "Peja, Kosovo", "onsite", "Transport", "Part-time", "open"},
            {"C", t + " Nurse", "Tirana, Albania", "On Site", "Healthcare", "Full-time", "open"},
            {"D", t + " Analyst", "Remote", "remote", "IT & Software", "Contract", "open"},
            {"E", t + " Closed role", "Berlin", "Remote", "Closed-" + t, "Full-time", "closed"},
            {"F", t + " rate 5%_x\\y", "Berlin", "Hybrid", "Services", "Freelance", "open"},
            {"G", t + " rate 5ab_xy", "Berlin", "Hybrid", "Services", "Freelance", "open"},
            {"H", t + " gap   here", "Berlin", "Hybrid", "Cat-" + t, "Full-time", "open"},
            {"I", "Harbour pilot", t + " Harbour, (north)", "Hybrid", "Services", "Full-time", "open"},
        };
        // If any post yields no id, QVERIFY fails initTestCase, and QtTest then runs none of the
        // other tests.
        for (const auto& job : jobs) {
            const QString id = postJob(*m_company,
                                       QJsonObject{{"title", job.title},
                                                   {"location", job.location},
                                                   {"remote", job.remote},
                                                   {"category", job.category},
                                                   {"employment_type", job.type},
                                                   {"status", job.status},
                                                   {"salary", 1000}});
            QVERIFY(!id.isEmpty());
            m_jobIds.insert(job.name, id);
            m_jobNames.insert(id, job.name);
        }
    }

    // The jobs posted here would otherwise stay among the newest open jobs that other tests list.
    void cleanupTestCase()
    {
        // Deletes through the direct database connection, keyed on this run's company id, so rows
        // posted by other runs and demo rows stay. The id is bound as a string and cast to uuid in
        // SQL.
        QSqlQuery query(BackendTestClient::database());
        query.prepare(QStringLiteral("delete from public.jobs where company_id = cast(? as uuid)"));
        query.addBindValue(m_company->id());
        QVERIFY2(query.exec(), qPrintable(query.lastError().text()));
    }

    // The row lambda takes the expected letters by value and sorts them, so they compare with
    // namesOf's sorted output whatever order a row lists them in.
    void jobListsSearchAndFilter_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("employmentType");
        QTest::addColumn<QString>("workMode");
        QTest::addColumn<QStringList>("names");
        const QString t = m_token;
        const QString all = QStringLiteral("All");
        const auto row = [&](const char* name, const QString& search, const QString& category, const QString& type,
                             const QString& mode, QStringList names) {
            names.sort();
            QTest::newRow(name) << search << category << type << mode << names;
        };
        // E carries the token too but is closed, so it is the one letter missing.
        row("open jobs only", t, all, all, all, {"A", "B", "C", "D", "F", "G", "H", "I"});
        row("commas, quotes and parentheses literally", t + " Welder (MIG, \"TIG\")", all, all, all, {"A"});
        row("the location matches too", t + " Harbour, (north)", all, all, all, {"I"});
        row("letter case does not matter", t.toUpper() + " DRIVER", all, all, all, {"B"});
        row("percent, underscore and backslash literally", t + " rate 5%_x\\y", all, all, all, {"F"});
        // These searches carry the syntax of the query's or-filter. No job contains such text, so
        // an empty result shows the input stayed plain text and did not add a condition.
        row("a comma adds no condition", t + "*,title.ilike.*", all, all, all, {});
        row("a quote adds no condition", t + "\",status.eq.closed,title.ilike.\"", all, all, all, {});
        row("a parenthesis adds no condition", t + "*),or(status.eq.closed", all, all, all, {});
        row("category", t, "Cat-" + t, all, all, {"A", "H"});
        row("employment type", t, all, "Part-time", all, {"B"});
        // A ("On-site"), B ("onsite") and C ("On Site") all match. The next row shows the
        // lowercase spelling picks the same three.
        row("On-site in every spelling", t, all, all, "On-site", {"A", "B", "C"});
        row("a spelling of On-site chosen", t, all, all, "onsite", {"A", "B", "C"});
        // E is stored as "Remote" too, but the open-only rule removes it, leaving D, stored as
        // "remote".
        row("Remote in any case, open only", t, all, all, "Remote", {"D"});
        row("another mode", t, all, all, "Hybrid", {"F", "G", "H", "I"});
        row("criteria combine", t, "Cat-" + t, "Full-time", "On-site", {"A"});
        // Only H's title contains three spaces. Trimmed, this would be an empty search and would
        // give A and H, as the next row does.
        row("a search of spaces is sent untrimmed", "   ", "Cat-" + t, all, all, {"H"});
        row("an empty search is none", "", "Cat-" + t, all, all, {"A", "H"});
    }
    // Both the newest list and the map list load with the same filter and must return the same
    // jobs. Every returned row must name the company by its account's display name and have
    // job_status "open".
    void jobListsSearchAndFilter()
    {
        QFETCH(QString, search);
        QFETCH(QString, category);
        QFETCH(QString, employmentType);
        QFETCH(QString, workMode);
        QFETCH(QStringList, names);
        Account worker(demo::workerMira.email);
        Providers providers(worker);
        const WorkerJobFilter filter = jobFilter(search, category, employmentType, workMode);
        const QList<QJsonObject> list = providers.data(workerJobsProvider(filter));
        QCOMPARE(namesOf(list), names);
        QCOMPARE(namesOf(providers.data(workerJobsMapProvider(filter))), names);
        for (const QJsonObject& job : list) {
            QCOMPARE(job.value("company_name").toString(), QStringLiteral("jobs-company account"));
            QCOMPARE(job.value("job_status").toString(), QStringLiteral("open"));
        }
        // One query of jobs per list; the newest list is limited to 20, the map is not.
        const QList<supabase::HttpRequest> queries = requestsTo(worker, "GET", "jobs");
        // Each provider sends exactly one query, so a third request would mean a list was fetched
        // twice or an extra lookup was added.
        QCOMPARE(queries.size(), 2);
        // queries[0] belongs to the newest list because it was loaded first, above the map list.
        QCOMPARE(queryValue(queries[0], "limit"), QStringLiteral("20"));
        QVERIFY(!QUrlQuery(queries[1].url).hasQueryItem("limit"));
        // The open-only rule travels as a server-side filter on the request, not as a check on the
        // client.
        QCOMPARE(queryValue(queries[0], "status"), QStringLiteral("eq.open"));
    }

    // The search holds a quote, a parenthesis, commas and a trailing backslash. The expected
    // single or-parameter matches title and location, each pattern wrapped in * and double quotes.
    // The quote gains a backslash and the one backslash becomes four, so the text after the quote
    // stays inside the pattern and no second or-parameter appears.
    void theSearchStaysInsideItsQuotes()
    {
        Account worker(demo::workerMira.email);
        Providers providers(worker);
        const QString search = QStringLiteral("x\"),status.eq.closed,(a\\");
        providers.data(workerJobsProvider(jobFilter(search)));
        const QList<supabase::HttpRequest> queries = requestsTo(worker, "GET", "jobs");
        QCOMPARE(queries.size(), 1);
        QCOMPARE(QUrlQuery(queries[0].url).allQueryItemValues("or", QUrl::FullyDecoded),
                 QStringList{QStringLiteral("(title.ilike.\"*x\\\"),status.eq.closed,(a\\\\\\\\*\","
                                            "location.ilike.\"*x\\\"),status.eq.closed,(a\\\\\\\\*\")")});
    }

    // The map rows carry a work_mode derived from the raw remote field. B's stored "onsite" comes
    // back as "On-site", and D's "remote" comes back as "Remote".
    void normalisedWorkModes()
    {
        Account worker(demo::workerMira.email);
        Providers providers(worker);
        QHash<QString, QString> modes;
        for (const QJsonObject& job : providers.data(workerJobsMapProvider(jobFilter(m_token))))
            modes.insert(m_jobNames.value(job.value("id").toString()), job.value("work_mode").toString());
        QCOMPARE(modes.value("A"), QStringLiteral("On-site"));
        QCOMPARE(modes.value("B"), QStringLiteral("On-site"));
        QCOMPARE(modes.value("D"), QStringLiteral("Remote"));
    }

    // Options come from open jobs only: this run's open category is present, while E's closed-only
    // category is absent. "Construction" comes from the demo data. Work modes appear only in their
    // normalised spelling, never as stored.
    void filterOptionsOfOpenJobs()
    {
        Account worker(demo::workerMira.email);
        Providers providers(worker);
        const WorkerJobFilterOptions options = providers.data(workerJobFilterOptionsProvider);
        for (const QStringList* list : {&options.categories, &options.employmentTypes, &options.workModes})
            QCOMPARE(list->value(0), QStringLiteral("All"));
        QVERIFY(options.categories.contains("Cat-" + m_token));
        QVERIFY(options.categories.contains("Construction"));
        QVERIFY(!options.categories.contains("Closed-" + m_token));
        for (const char* type : {"Full-time", "Part-time", "Contract", "Freelance"})
            QVERIFY(options.employmentTypes.contains(type));
        for (const char* mode : {"On-site", "Remote", "Hybrid"})
            QVERIFY(options.workModes.contains(mode));
        QVERIFY(!options.workModes.contains("onsite"));
        QVERIFY(!options.workModes.contains("remote"));
    }

    // Arta's demo bookmarks are the site foreman and the concrete worker. The saved list keeps the
    // concrete worker though it is closed, puts the newest first, and applies the filter like the
    // job lists do.
    void savedJobs_data()
    {
        QTest::addColumn<WorkerJobFilter>("filter");
        QTest::addColumn<QStringList>("ids");
        QTest::newRow("all, the closed one kept, newest first")
            << WorkerJobFilter() << QStringList{kSiteForeman, kConcreteWorker};
        QTest::newRow("employment type") << jobFilter(QString(), "All", "Contract") << QStringList{kConcreteWorker};
        QTest::newRow("search") << jobFilter("foreman") << QStringList{kSiteForeman};
        QTest::newRow("nothing saved matches") << jobFilter("no such job anywhere") << QStringList{};
    }
    // The saved-id set must hold both bookmarks in every row, whatever the filter, while the saved
    // list obeys it. Only the concrete worker job is expected to be closed.
    void savedJobs()
    {
        QFETCH(WorkerJobFilter, filter);
        QFETCH(QStringList, ids);
        Account arta(demo::workerArta.email);
        Providers providers(arta);
        QCOMPARE(providers.data(workerSavedJobIdsProvider), (QSet<QString>{kSiteForeman, kConcreteWorker}));
        const QList<QJsonObject> saved = providers.data(workerSavedJobsProvider(filter));
        QCOMPARE(idsOf(saved), ids);
        for (const QJsonObject& job : saved) {
            QCOMPARE(job.value("job_status").toString(),
                     job.value("id").toString() == kConcreteWorker ? QStringLiteral("closed") : QStringLiteral("open"));
            QCOMPARE(job.value("company_name").toString(), QStringLiteral("Dardania Build"));
        }
    }

    // Arta's demo applications, listed with the sous chef first. Each row nests its job under
    // "jobs" and carries conversation_started, derived from whether the company has written to
    // her.
    void appliedIdsAndApplications()
    {
        Account arta(demo::workerArta.email);
        Providers providers(arta);
        QCOMPARE(providers.data(workerAppliedJobIdsProvider), (QSet<QString>{kStructuralWelder, kSousChef}));
        const QList<QJsonObject> applications = providers.data(workerApplicationsProvider);
        QCOMPARE(idsOf(applications, "job_id"), (QStringList{kSousChef, kStructuralWelder}));
        const QJsonObject chef = applications[0];
        const QJsonObject welder = applications[1];
        QCOMPARE(chef.value("status").toString(), QStringLiteral("applied"));
        QCOMPARE(welder.value("status").toString(), QStringLiteral("interview"));
        QCOMPARE(chef.value("jobs").toObject().value("company_name").toString(), QStringLiteral("Bosphorus Hotels"));
        QCOMPARE(welder.value("jobs").toObject().value("title").toString(), QStringLiteral("Structural Welder"));
        // Dardania wrote to Arta first; Bosphorus has not written to her.
        QCOMPARE(chef.value("conversation_started"), QJsonValue(false));
        QCOMPARE(welder.value("conversation_started"), QJsonValue(true));
    }

    // An Account built without an email is signed out. Requests recorded while the providers were
    // set up are cleared, so the count measures only the calls that follow.
    void signedOutListsAreEmptyWithoutARequest()
    {
        Account nobody;
        Providers providers(nobody);
        nobody.transport->requests.clear();
        QVERIFY(providers.data(workerSavedJobIdsProvider).isEmpty());
        QVERIFY(providers.data(workerAppliedJobIdsProvider).isEmpty());
        QVERIFY(providers.data(workerApplicationsProvider).isEmpty());
        QVERIFY(providers.data(workerSavedJobsProvider(WorkerJobFilter())).isEmpty());
        // The four personal lists come back empty without any request being sent.
        QCOMPARE(nobody.requestCount(), 0);
        QCOMPARE(providers.run(applyToJob(providers.container, m_company->id(), m_jobIds.value("A"))),
                 ApplyJobResult::unauthenticated);
        QCOMPARE(providers.run(withdrawApplication(providers.container, m_jobIds.value("A"), "applied")),
                 WithdrawApplicationResult::unauthenticated);
        // Apply and withdraw also answer unauthenticated before sending anything.
        QCOMPARE(nobody.requestCount(), 0);

        // The job lists and the options still ask, with the anonymous key.
        const QList<QJsonObject> open = providers.data(workerJobsMapProvider(jobFilter(m_token)));
        QCOMPARE(namesOf(open), (QStringList{"A", "B", "C", "D", "F", "G", "H", "I"}));
        QVERIFY(providers.data(workerJobFilterOptionsProvider).categories.contains("Cat-" + m_token));
    }

    // For apply, first and second are the company and the job, with "company" and "job" replaced
    // by this run's ids. For withdraw, they are the application id and its status. The result is
    // stored as int because two enum types share the column.
    void actionsAnsweredBeforeAnyRequest_data()
    {
        QTest::addColumn<bool>("apply");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<int>("result");
        QTest::newRow("apply without a job id") << true << "company"
                                                << "" << int(ApplyJobResult::invalidJob);
        QTest::newRow("apply without a company id") << true << ""
                                                    << "job" << int(ApplyJobResult::invalidJob);
        QTest::newRow("withdraw a blank id") << false << "  "
                                             << "applied" << int(WithdrawApplicationResult::invalidApplication);
        // The status is trimmed and compared without regard to case, so " Interviewing " and
        // "REJECTED" are refused just as "offer" is.
        QTest::newRow("withdraw an interview") << false << "id"
                                               << " Interviewing " << int(WithdrawApplicationResult::forbidden);
        QTest::newRow("withdraw an offer") << false << "id"
                                           << "offer" << int(WithdrawApplicationResult::forbidden);
        QTest::newRow("withdraw a rejection") << false << "id"
                                              << "REJECTED" << int(WithdrawApplicationResult::forbidden);
        // The id carries filter syntax. It is answered as naming no application, without a
        // request.
        QTest::newRow("withdraw an id that names no row")
            << false << "1,id.neq.0"
            << "applied" << int(WithdrawApplicationResult::invalidApplication);
    }
    void actionsAnsweredBeforeAnyRequest()
    {
        QFETCH(bool, apply);
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(int, result);
        Account worker(demo::workerDren.email);
        Providers providers(worker);
        // Every worker-side provider is watched, and requests are cleared after mark(). The
        // asserts then prove that the action neither reached the backend nor caused a reload.
        RebuildWatch watch(providers.container, *providers.clock);
        watchWorkerSide(watch);
        watch.mark();
        worker.transport->requests.clear();
        // Any other value, including an empty or blank one, passes through unchanged.
        const QString job = second == "job" ? m_jobIds.value("A") : second;
        const QString company = first == "company" ? m_company->id() : first;
        if (apply)
            QCOMPARE(int(providers.run(applyToJob(providers.container, company, job))), result);
        else
            QCOMPARE(int(providers.run(withdrawApplication(providers.container, first, second))), result);
        QCOMPARE(worker.requestCount(), 0);
        QCOMPARE(watch.rebuilt(), QStringList());
    }

    void applyThenWithdraw()
    {
        // A fresh worker has no applications, so every count and list below starts from zero.
        std::unique_ptr<Account> worker = freshAccount(QStringLiteral("applicant"), QStringLiteral("worker"));
        Providers providers(*worker);
        RebuildWatch watch(providers.container, *providers.clock);
        watchWorkerSide(watch);
        const QString job = m_jobIds.value("A");
        const QString companyId = m_company->id();

        watch.mark();
        QCOMPARE(providers.run(applyToJob(providers.container, companyId, job)), ApplyJobResult::applied);
        // A new application reloads the stats, the recent and full application lists, and the
        // applied ids; the stats move to {1, 0}.
        QCOMPARE(watch.rebuilt(), kApplicationSet);
        QCOMPARE(providers.data(workerAppliedJobIdsProvider), QSet<QString>{job});
        QCOMPARE(providers.data(workerStatsProvider), (WorkerStats{1, 0}));
        const QList<QJsonObject> applications = providers.data(workerApplicationsProvider);
        QCOMPARE(applications.size(), 1);
        QCOMPARE(applications[0].value("status").toString(), QStringLiteral("applied"));
        QCOMPARE(applications[0].value("conversation_started"), QJsonValue(false));
        // The recent list and the full list hold the same single application.
        QCOMPARE(idsOf(providers.data(recentApplicationsProvider)), idsOf(applications));
        const QString applicationId = applications[0].value("id").toString();

        // The backend tells the company.
        const QJsonArray notifications = m_company->rows(m_company->db()
                                                             .from("notifications")
                                                             .select("user_id, from_user, type, payload")
                                                             .eq("type", "application_created")
                                                             .eq("from_user", worker->id()));
        QCOMPARE(notifications.size(), 1);
        const QJsonObject notification = notifications[0].toObject();
        QCOMPARE(notification.value("user_id").toString(), companyId);
        QCOMPARE(notification.value("payload").toObject().value("application_id").toString(), applicationId);

        watch.mark();
        // A second application is reported as alreadyApplied and reloads only the applied ids and
        // the applications. This brings a stale view up to date, while stats and recent lists stay
        // as they were.
        QCOMPARE(providers.run(applyToJob(providers.container, companyId, job)), ApplyJobResult::alreadyApplied);
        QCOMPARE(watch.rebuilt(), (QStringList{"workerAppliedJobIds", "workerApplications"}));

        // Closed, unknown or malformed: nothing is written and nothing reloads.
        const struct {
            QString company;
            QString job;
        } invalid[] = {
            {companyId, m_jobIds.value("E")},
            {QUuid::createUuid().toString(QUuid::WithoutBraces), job},
            {companyId, QUuid::createUuid().toString(QUuid::WithoutBraces)},
            {companyId, job + ",status.eq.open"},
            {companyId + ")", job},
        };
        for (const auto& attempt : invalid) {
            watch.mark();
            worker->transport->requests.clear();
            QCOMPARE(providers.run(applyToJob(providers.container, attempt.company, attempt.job)),
                     ApplyJobResult::invalidJob);
            QCOMPARE(watch.rebuilt(), QStringList());
            // No POST to applications is sent; the count after the loop confirms the backend still
            // holds one row.
            QCOMPARE(worker->transport->count("POST", "applications"), 0);
        }
        QCOMPARE(worker->rows(worker->db().from("applications").select("job_id").eq("user_id", worker->id())).size(),
                 1);

        // Another worker's application is not this worker's to withdraw.
        std::unique_ptr<Account> other = freshAccount(QStringLiteral("other-applicant"), QStringLiteral("worker"));
        Providers otherProviders(*other);
        QCOMPARE(otherProviders.run(applyToJob(otherProviders.container, companyId, job)), ApplyJobResult::applied);
        const QString othersApplication
            = otherProviders.data(workerApplicationsProvider).value(0).value("id").toString();
        watch.mark();
        QCOMPARE(providers.run(withdrawApplication(providers.container, othersApplication, "applied")),
                 WithdrawApplicationResult::invalidApplication);
        QCOMPARE(watch.rebuilt(), QStringList());
        // The other worker's row is read through its own client to confirm it still exists.
        QCOMPARE(other->rows(other->db().from("applications").select("id").eq("id", othersApplication)).size(), 1);

        watch.mark();
        // " Applied " is trimmed and matched without regard to case. The withdrawal deletes the
        // row and reloads the same set as applying did, bringing the stats back to {0, 0}.
        QCOMPARE(providers.run(withdrawApplication(providers.container, applicationId, " Applied ")),
                 WithdrawApplicationResult::withdrawn);
        QCOMPARE(watch.rebuilt(), kApplicationSet);
        QVERIFY(providers.data(workerAppliedJobIdsProvider).isEmpty());
        QCOMPARE(providers.data(workerStatsProvider), (WorkerStats{0, 0}));
        QVERIFY(worker->rows(worker->db().from("applications").select("id").eq("user_id", worker->id())).isEmpty());

        // Gone already: nothing to withdraw.
        QCOMPARE(providers.run(withdrawApplication(providers.container, applicationId, "applied")),
                 WithdrawApplicationResult::invalidApplication);
    }

    // A save from a view whose saved ids are stale (the job is saved already) succeeds and keeps
    // one bookmark; a removal removes it; a failed write still brings the saved ids up to date.
    void savingAndRemovingAJob()
    {
        std::unique_ptr<Account> worker = freshAccount(QStringLiteral("saver"), QStringLiteral("worker"));
        Providers providers(*worker);
        RebuildWatch watch(providers.container, *providers.clock);
        watch.add("workerSavedJobIds", workerSavedJobIdsProvider);
        watch.add("workerAppliedJobIds", workerAppliedJobIdsProvider);
        const QString job = m_jobIds.value("B");
        // Counts this worker's saved_jobs rows straight from the backend, independent of what the
        // providers report.
        const auto stored = [&] {
            return worker->rows(worker->db().from("saved_jobs").select("job_id").eq("user_id", worker->id())).size();
        };

        // The second pass saves a job already saved. It still returns true, still reloads only the
        // saved ids, and still leaves exactly one row.
        for (int attempt = 0; attempt < 2; ++attempt) {
            watch.mark();
            QVERIFY(providers.run(setJobSaved(providers.container, job, true)));
            QCOMPARE(watch.rebuilt(), QStringList{"workerSavedJobIds"});
            QCOMPARE(providers.data(workerSavedJobIdsProvider), QSet<QString>{job});
            QCOMPARE(stored(), 1);
        }

        watch.mark();
        QVERIFY(providers.run(setJobSaved(providers.container, job, false)));
        QCOMPARE(watch.rebuilt(), QStringList{"workerSavedJobIds"});
        QVERIFY(providers.data(workerSavedJobIdsProvider).isEmpty());
        QCOMPARE(stored(), 0);

        // A job that does not exist: refused, and the saved ids reload all the same.
        watch.mark();
        // setJobSaved throws on a refused write. The exception is kept as an exception_ptr so
        // describeSavedJobError can turn it into text.
        std::exception_ptr error;
        try {
            providers.run(setJobSaved(providers.container, QUuid::createUuid().toString(QUuid::WithoutBraces), true));
        } catch (...) {
            error = std::current_exception();
        }
        QVERIFY(error);
        QCOMPARE(watch.rebuilt(), QStringList{"workerSavedJobIds"});
        // The refusal names the reason; no rule of the saved-job sentences covers it, so the
        // backend's own words show, first letter upper-cased.
        QCOMPARE(describeSavedJobError(error),
                 QStringLiteral("Insert or update on table \"saved_jobs\" violates foreign key constraint "
                                "\"saved_jobs_job_id_fkey\""));
        QCOMPARE(stored(), 0);

        // Signed out: nothing is sent.
        Account nobody;
        Providers signedOut(nobody);
        // Signed out, saving returns false and sends no request.
        QVERIFY(!signedOut.run(setJobSaved(signedOut.container, job, true)));
        QCOMPARE(nobody.requestCount(), 0);
    }

    void aFailedApplyReachesTheCaller()
    {
        std::unique_ptr<Account> worker = freshAccount(QStringLiteral("offline"), QStringLiteral("worker"));
        Providers providers(*worker);
        // With failNext set, every request this apply sends fails. The call then throws instead of
        // returning a result, and describeJobApplicationError turns the exception into the text
        // shown to the user.
        worker->transport->failNext = 1000;
        std::exception_ptr error;
        try {
            providers.run(applyToJob(providers.container, m_company->id(), m_jobIds.value("A")));
        } catch (...) {
            error = std::current_exception();
        }
        QVERIFY(error);
        QCOMPARE(describeJobApplicationError(error), QStringLiteral("Connection closed"));
    }
};

// Generates main with a QCoreApplication and no GUI. The moc include that follows is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestWorkerJobsBackend)
#include "tst_worker_jobs_backend.moc"
