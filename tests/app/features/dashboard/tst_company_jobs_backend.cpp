// The company's jobs against the local backend: the list of its own jobs, newest first; posting,
// editing, closing, reopening and deleting with the refresh set they end with; and the writes the
// row rules skip (another company's job, a job gone meanwhile), which answer false instead of a
// success.

#include "dashboard_backend_support.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "supabase/postgrest_exception.h"

#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Each test makes its own fresh accounts, so no test depends on another's rows. Providers runs the
// job actions, which answer true only when a row was written, and a RebuildWatch registered
// through this function records which of six job readers rebuilt since its last mark. kRefreshSet
// is the four of them that a job write is expected to rebuild, so companyStats and
// workerSavedJobIds must stay untouched. Each account's transport keeps every request it sent,
// which lets the tests count PATCHes by their Prefer header or show that nothing was sent. This
// function registers the six readers, the worker ones under an unfiltered WorkerJobFilter.
void watchJobReaders(RebuildWatch& watch)
{
    const WorkerJobFilter all;
    watch.add("companyJobs", companyJobsProvider);
    watch.add("companyStats", companyStatsProvider);
    watch.add("workerJobs", workerJobsProvider(all));
    watch.add("workerJobsMap", workerJobsMapProvider(all));
    watch.add("workerJobFilterOptions", workerJobFilterOptionsProvider);
    watch.add("workerSavedJobIds", workerSavedJobIdsProvider);
}

// Header names are matched without regard to case, as HTTP treats them; an absent header yields an
// empty array.
QByteArray headerOf(const supabase::HttpRequest& request, const QByteArray& name)
{
    for (const auto& [key, value] : request.headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

// Leaves out companyStats and workerSavedJobIds, which must not rebuild on a job write.
const QStringList kRefreshSet{"companyJobs", "workerJobs", "workerJobsMap", "workerJobFilterOptions"};

// A complete job with coordinates, so it can appear on the worker map as well as in the lists.
QJsonObject placedJob(const QString& title)
{
    return QJsonObject{{"title", title},
                       {"category", "Services"},
                       {"salary", 1500},
                       {"description", "Front desk."},
                       {"employment_type", "Full-time"},
                       {"remote", "On-site"},
                       {"location", "Tirana, Albania"},
                       {"address", "Tirana, Albania"},
                       {"lat", 41.3275},
                       {"lng", 19.8187}};
}

}  // namespace

class TestCompanyJobsBackend : public QObject {
    Q_OBJECT
private slots:
    void theCompanysOwnJobsNewestFirst()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("own-jobs"), QStringLiteral("company"));
        std::unique_ptr<Account> other = freshAccount(QStringLiteral("other-jobs"), QStringLiteral("company"));
        // Posted first and closed; the second job is posted later, so newest first puts it ahead.
        const QString first = postJob(*company, QJsonObject{{"title", "First"}, {"status", "closed"}});
        const QString second = postJob(*company, QJsonObject{{"title", "Second"}, {"remote", "remote"}});
        postJob(*other, QJsonObject{{"title", "Not ours"}});
        Providers providers(*company);
        const QList<QJsonObject> jobs = providers.data(companyJobsProvider);
        QCOMPARE(idsOf(jobs), (QStringList{second, first}));
        // The row's stored status is exposed as job_status.
        QCOMPARE(jobs[1].value("job_status").toString(), QStringLiteral("closed"));
        // The stored "remote" is shown as "Remote" under work_mode.
        QCOMPARE(jobs[0].value("work_mode").toString(), QStringLiteral("Remote"));
        QCOMPARE(jobs[0].value("company_name").toString(), QStringLiteral("Company"));
        // Signed out: empty, without a request.
        Account nobody;
        Providers signedOut(nobody);
        QVERIFY(signedOut.data(companyJobsProvider).isEmpty());
        // With no one signed in, the provider returns an empty list without sending a request.
        QCOMPARE(nobody.requestCount(), 0);
    }

    void postEditCloseReopenDelete()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("job-writes"), QStringLiteral("company"));
        Providers providers(*company);
        RebuildWatch watch(providers.container, *providers.clock);
        watchJobReaders(watch);
        watch.mark();

        // A salary beyond a double's exact integers is stored as written.
        QJsonObject payload = placedJob(uniqueToken() + " Receptionist");
        payload.insert("company_id", company->id());
        // 9007199254740993 is 2^53 + 1, which a double cannot hold: it would become
        // 9007199254740992. The stored value must keep the last digit.
        payload.insert("salary", qint64(9007199254740993));
        // std::nullopt as the id makes saveJob insert a new job.
        QVERIFY(providers.run(saveJob(providers.container, std::nullopt, payload)));
        QJsonArray stored = company->rows(
            company->db().from("jobs").select("id, status, salary::text, lat").eq("company_id", company->id()));
        QCOMPARE(stored.size(), 1);
        const QString id = stored[0].toObject().value("id").toString();
        QCOMPARE(stored[0].toObject().value("salary").toString(), QStringLiteral("9007199254740993"));
        // A newly posted job starts out open.
        QCOMPARE(stored[0].toObject().value("status").toString(), QStringLiteral("open"));

        payload.insert("salary", 2100);
        // Passing the id makes the same save update the existing job instead.
        QVERIFY(providers.run(saveJob(providers.container, id, payload)));
        QCOMPARE(company->rows(company->db().from("jobs").select("salary").eq("id", id))[0]
                     .toObject()
                     .value("salary")
                     .toInt(),
                 2100);

        // Closing then reopening checks both directions, each rebuilding exactly the refresh set.
        for (const char* status : {"closed", "open"}) {
            watch.mark();
            QVERIFY(providers.run(setJobStatus(providers.container, id, QString::fromLatin1(status))));
            QCOMPARE(watch.rebuilt(), kRefreshSet);
            QCOMPARE(company->rows(company->db().from("jobs").select("status").eq("id", id))[0]
                         .toObject()
                         .value("status")
                         .toString(),
                     QString::fromLatin1(status));
        }
        // Counts PATCHes that ask for the row back: the edit and the two status changes give 3,
        // while the insert is a POST.
        const auto patches
            = std::count_if(company->transport->requests.cbegin(), company->transport->requests.cend(),
                            [](const supabase::HttpRequest& r) {
                                return r.method == "PATCH" && headerOf(r, "Prefer").contains("return=representation");
                            });
        QCOMPARE(patches, 3);

        watch.mark();
        // Deleting also rebuilds the refresh set, and the row is gone afterwards.
        QVERIFY(providers.run(deleteJob(providers.container, id)));
        QCOMPARE(watch.rebuilt(), kRefreshSet);
        QVERIFY(company->rows(company->db().from("jobs").select("id").eq("id", id)).isEmpty());
    }

    // The row rules turn these into writes of no row without an error: each answers false, the
    // row stays as it was, and the lists are refreshed since they were out of date.
    void writesThatReachNoRowAnswerFalse_data()
    {
        QTest::addColumn<QString>("write");
        QTest::newRow("close") << "close";
        QTest::newRow("delete") << "delete";
        QTest::newRow("edit") << "edit";
    }
    void writesThatReachNoRowAnswerFalse()
    {
        QFETCH(QString, write);
        std::unique_ptr<Account> owner = freshAccount(QStringLiteral("job-owner"), QStringLiteral("company"));
        std::unique_ptr<Account> intruder = freshAccount(QStringLiteral("job-intruder"), QStringLiteral("company"));
        const QString id = postJob(*owner, placedJob("Owned"));
        // The intruder, another company, runs the writes on the owner's job.
        Providers providers(*intruder);
        RebuildWatch watch(providers.container, *providers.clock);
        watchJobReaders(watch);
        watch.mark();
        bool written = true;
        if (write == QLatin1String("close"))
            written = providers.run(setJobStatus(providers.container, id, QStringLiteral("closed")));
        else if (write == QLatin1String("delete"))
            written = providers.run(deleteJob(providers.container, id));
        else
            written = providers.run(saveJob(providers.container, id, QJsonObject{{"title", "Taken over"}}));
        QVERIFY(!written);
        // A refused edit rebuilds nothing, while a refused close or delete still rebuilds the
        // refresh set.
        QCOMPARE(watch.rebuilt(), write == QLatin1String("edit") ? QStringList{} : kRefreshSet);
        // Read by the owner, so the row is visible and can be checked unchanged.
        const QJsonArray row = owner->rows(owner->db().from("jobs").select("title, status").eq("id", id));
        QCOMPARE(row.size(), 1);
        QCOMPARE(row[0].toObject().value("title").toString(), QStringLiteral("Owned"));
        QCOMPARE(row[0].toObject().value("status").toString(), QStringLiteral("open"));
    }

    void idsThatAreNotUuidsSendNothing()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("job-ids"), QStringLiteral("company"));
        Providers providers(*company);
        // A bare number, a string shaped like a filter, and an empty string; each is rejected
        // before any request.
        for (const QString& id : {QStringLiteral("42"), QStringLiteral("id.eq.x"), QStringLiteral("")}) {
            QVERIFY(!providers.run(setJobStatus(providers.container, id, QStringLiteral("closed"))));
            QVERIFY(!providers.run(deleteJob(providers.container, id)));
            QVERIFY(!providers.run(saveJob(providers.container, id, QJsonObject{{"title", "x"}})));
        }
        // Zero requests across all nine calls shows every action checks the id before sending.
        QCOMPARE(company->requestCount(), 0);
    }

    void aRefusedPostRaisesTheBackendsMessage()
    {
        // A worker may not post jobs.
        std::unique_ptr<Account> worker = freshAccount(QStringLiteral("job-worker"), QStringLiteral("worker"));
        Providers providers(*worker);
        QJsonObject payload = placedJob("Not allowed");
        payload.insert("company_id", worker->id());
        // The save must throw; reaching QFAIL means it returned instead.
        try {
            providers.run(saveJob(providers.container, std::nullopt, payload));
            QFAIL("the post was not refused");
        } catch (const supabase::PostgrestException&) {
            // Called inside the catch, so std::current_exception() is the PostgrestException, and
            // the described text is the backend's own message.
            QCOMPARE(describeJobMutationError(std::current_exception()),
                     QStringLiteral("New row violates row-level security policy for table \"jobs\""));
        }
    }
};

// QTEST_MAIN sets up the test application and runs the slots in declaration order.
QTEST_MAIN(TestCompanyJobsBackend)
#include "tst_company_jobs_backend.moc"
