// The applicants, the status change and the two detail functions against the local backend:
// the company's applicants newest first with who it has written to, a status change that stores
// the row and notifies the worker, an unchanged status, and the refusals of another company and
// of a worker, shown with their texts.
#include "features/dashboard/presentation/controllers/company_applicant_detail_controller.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/company_worker_profile_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"

#include "dashboard_backend_support.h"

#include <QtTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// The tests share one fixture built once in initTestCase: a company, a second company, two
// workers, one job, an application from each worker and one message from the company to the first
// worker. Providers wraps an Account to read a provider (data, settled) or run an action (run),
// and RebuildWatch records which watched providers rebuilt after its last mark. Each account's
// transport counts requests by method and table, so a test can show that nothing was written.
// QtTest runs the slots in declaration order, so the status change to "interview" on the first
// application happens before the later tests, which expect the second application to still be
// "applied".
QString apply(Account& worker, const QString& jobId, const QString& companyId)
{
    QJsonObject row{{"job_id", jobId}, {"user_id", worker.id()}, {"company_id", companyId}};
    // The worker's own client performs the insert, so the backend sees the worker as the author.
    // Selecting "id" with single() makes the insert return the one new row, whose id is read from
    // the response data.
    return waitForTask(worker.db().from("applications").insert(row).select("id").single().execute())
        .data.toObject()
        .value("id")
        .toString();
}

}  // namespace

// The accounts are held in unique_ptr members so they last across every test slot and are freed
// with the test object.
class TestCompanyApplicantsBackend : public QObject {
    Q_OBJECT

    std::unique_ptr<Account> m_company;
    // Used as an outside caller who must neither see the company's applicants nor change or read
    // them.
    std::unique_ptr<Account> m_otherCompany;
    // Applies first and is the only worker the company has messaged.
    std::unique_ptr<Account> m_first;
    // Applies second, and also acts as the worker-role caller in the refusal rows.
    std::unique_ptr<Account> m_second;
    // Ids returned by apply, in creation order, which the newest-first check relies on.
    QString m_firstApplication;
    QString m_secondApplication;

private slots:
    void initTestCase()
    {
        m_company = freshAccount("applicants-co", "company", {{"full_name", "Harbour Kitchens"}});
        m_otherCompany = freshAccount("applicants-other", "company");
        // The passport value is only spaces; applicantDetail expects a single document, the CV, so
        // a blank value must not yield a document.
        m_first = freshAccount("applicants-w1", "worker",
                               {{"full_name", "Arta & Co"},
                                {"profession", "Line Cook"},
                                {"cv_url", "https://files.test/cv.pdf"},
                                {"passport_url", "  "}});
        m_second = freshAccount("applicants-w2", "worker", {{"full_name", "Blerim"}});
        // The unique token keeps the title distinct between runs, which is why the checks only
        // test the "Line Cook" prefix.
        const QString job = postJob(*m_company, {{"title", "Line Cook " + uniqueToken()}});
        m_firstApplication = apply(*m_first, job, m_company->id());
        // Created after the first, so it is the newer application and must come first in the list.
        m_secondApplication = apply(*m_second, job, m_company->id());
        // Only the first worker gets a message, which is what makes conversation_started true on
        // its row and false on the second.
        QJsonObject message{{"sender_id", m_company->id()}, {"receiver_id", m_first->id()}, {"content", "Hello"}};
        waitForTask(m_company->db().from("messages").insert(message).execute());
    }

    void applicantsNewestFirst()
    {
        Providers p(*m_company);
        const QList<QJsonObject> rows = p.data(companyApplicantsProvider);
        // The second application is newer, so it is row 0 and the first application is row 1.
        QCOMPARE(idsOf(rows), (QStringList{m_secondApplication, m_firstApplication}));
        QCOMPARE(rows[0].value("conversation_started"), QJsonValue(false));
        QCOMPARE(rows[1].value("conversation_started"), QJsonValue(true));
        // Each row carries the worker as a nested "users" object and the job as a nested "jobs"
        // object.
        QCOMPARE(rows[1].value("users").toObject().value("full_name").toString(), QStringLiteral("Arta & Co"));
        QVERIFY(rows[1].value("jobs").toObject().value("title").toString().startsWith("Line Cook"));
        QCOMPARE(rows[1].value("status").toString(), QStringLiteral("applied"));
        // Another company sees none of them.
        Providers other(*m_otherCompany);
        // A company with no applicants gets an empty list rather than an error.
        QVERIFY(other.data(companyApplicantsProvider).isEmpty());
    }

    void statusChangeIsStoredAndNotified()
    {
        Providers p(*m_company);
        // The watch is marked before the change, so rebuilt() later lists only providers that
        // rebuilt because of it.
        RebuildWatch watch(p.container, *p.clock);
        watch.add("applicants", companyApplicantsProvider);
        watch.add("recent", recentApplicantsProvider);
        watch.mark();
        // Read with the first worker's own client and filtered to this notification type, so only
        // status-change notes are counted.
        const auto notifications = [this] {
            return m_first->rows(m_first->db()
                                     .from("notifications")
                                     .select("type, content, payload")
                                     .eq("user_id", m_first->id())
                                     .eq("type", "application_status_changed"));
        };
        // Counting relative to this value measures only the notification this change adds.
        const qsizetype before = notifications().size();
        QCOMPARE(p.run(updateCompanyApplicantStatus(p.container, m_firstApplication, "interview")),
                 CompanyApplicantStatusUpdateResult::updated);
        // A stored change must rebuild both the full applicants list and the recent-applicants
        // list.
        QCOMPARE(watch.rebuilt(), (QStringList{"applicants", "recent"}));
        const QJsonArray stored
            = m_company->rows(m_company->db().from("applications").select("status").eq("id", m_firstApplication));
        QCOMPARE(stored.first().toObject().value("status").toString(), QStringLiteral("interview"));
        const QJsonArray notes = notifications();
        QCOMPARE(notes.size(), before + 1);
        // The stored value is "interview", while the notification text uses the capitalised form
        // "Interview".
        QVERIFY(notes.last().toObject().value("content").toString().endsWith("is now: Interview"));

        // The same status again writes nothing.
        watch.mark();
        // Taken before the second call so the request it sends can be counted on its own.
        const qsizetype requests = m_company->requestCount();
        // "Interview" counts as the same status as the stored "interview", so the result is
        // unchanged.
        QCOMPARE(p.run(updateCompanyApplicantStatus(p.container, m_firstApplication, "Interview")),
                 CompanyApplicantStatusUpdateResult::unchanged);
        // The single PATCH so far is the first change; the repeat adds none.
        QCOMPARE(m_company->transport->count("PATCH", "applications"), 1);
        // The unchanged path still sends exactly one request, but it is not a write.
        QCOMPARE(m_company->requestCount(), requests + 1);
        QCOMPARE(watch.rebuilt(), QStringList{});
        QCOMPARE(notifications().size(), before + 1);
    }

    // Applications that are not the caller's, or no application at all, are never written.
    void statusChangesThatFindNothing_data()
    {
        // "other" picks the second company, "worker" the second worker, and any other value the
        // company.
        QTest::addColumn<QString>("caller");
        // "second" stands for the second application's id; any other value is passed as the id
        // unchanged.
        QTest::addColumn<QString>("application");
        QTest::newRow("another company") << "other"
                                         << "second";
        QTest::newRow("the worker itself") << "worker"
                                           << "second";
        // A well-formed id that matches no application.
        QTest::newRow("no such application") << "company"
                                             << "a1000000-0000-4000-8000-00000000dead";
        // A value that is not in id form at all.
        QTest::newRow("not an id") << "company"
                                   << "42";
    }
    void statusChangesThatFindNothing()
    {
        QFETCH(QString, caller);
        QFETCH(QString, application);
        Account& account = caller == "other" ? *m_otherCompany : caller == "worker" ? *m_second : *m_company;
        Providers p(account);
        const QString id = application == "second" ? m_secondApplication : application;
        // Counted before the call so the comparison afterwards proves this account sent no PATCH.
        const qsizetype writes = account.transport->count("PATCH", "applications");
        QCOMPARE(p.run(updateCompanyApplicantStatus(p.container, id, "rejected")),
                 CompanyApplicantStatusUpdateResult::invalidApplication);
        QCOMPARE(account.transport->count("PATCH", "applications"), writes);
        // Read back as the owning company, since the caller may not be allowed to see the row.
        const QJsonArray stored
            = m_company->rows(m_company->db().from("applications").select("status").eq("id", m_secondApplication));
        QCOMPARE(stored.first().toObject().value("status").toString(), QStringLiteral("applied"));
    }

    void signedOutChangesNothing()
    {
        // A default-constructed Account is signed out.
        Account signedOut;
        Providers p(signedOut);
        QCOMPARE(p.run(updateCompanyApplicantStatus(p.container, m_secondApplication, "offer")),
                 CompanyApplicantStatusUpdateResult::unauthenticated);
        QVERIFY(p.data(companyApplicantsProvider).isEmpty());
        // Neither the action nor the provider reaches the network when no one is signed in.
        QCOMPARE(signedOut.requestCount(), 0);
    }

    void applicantDetail()
    {
        Providers p(*m_company);
        // The id is padded with spaces, yet the returned application carries the bare id, so the
        // padding does not stop the lookup.
        const ApplicantDetail detail = p.data(companyApplicantDetailProvider(" " + m_firstApplication + " "));
        QCOMPARE(detail.application.value("id").toString(), m_firstApplication);
        QVERIFY(detail.application.value("jobs").toObject().value("title").toString().startsWith("Line Cook"));
        QCOMPARE(detail.workerProfile.value("full_name").toString(), QStringLiteral("Arta & Co"));
        QCOMPARE(detail.workerProfile.value("profession").toString(), QStringLiteral("Line Cook"));
        // Only the CV counts as a document; the passport value of spaces yields none.
        QCOMPARE(detail.documents.size(), 1);
        QCOMPARE(detail.documents[0].value("label").toString(), QStringLiteral("CV / Resume"));
        QCOMPARE(detail.documents[0].value("view_url").toString(), QStringLiteral("https://files.test/cv.pdf"));
        // The CV has a usable address, so it is marked available and its view_url is the stored CV
        // address.
        QCOMPARE(detail.documents[0].value("available"), QJsonValue(true));
    }

    void workerProfileDetail()
    {
        Providers p(*m_company);
        // Keyed by the worker's id rather than an application id.
        const WorkerProfileDetail detail = p.data(companyWorkerProfileDetailProvider(m_first->id()));
        QCOMPARE(detail.workerProfile.value("id").toString(), m_first->id());
        QCOMPARE(detail.workerProfile.value("full_name").toString(), QStringLiteral("Arta & Co"));
        QCOMPARE(detail.documents.size(), 1);
        // Here the document exposes the stored address as legacy_url.
        QCOMPARE(detail.documents[0].value("legacy_url").toString(), QStringLiteral("https://files.test/cv.pdf"));
    }

    // The functions' refusals reach the screens as their own texts.
    void refusals_data()
    {
        QTest::addColumn<QString>("caller");
        // "applicant" runs the applicant-detail provider; any other value runs the worker-profile
        // provider.
        QTest::addColumn<QString>("function");
        // "first" stands for the first application or the first worker's id; any other value is
        // used as the key unchanged.
        QTest::addColumn<QString>("key");
        // The text the describe function must produce from the provider's error.
        QTest::addColumn<QString>("text");
        QTest::newRow("another company's application") << "other"
                                                       << "applicant"
                                                       << "first"
                                                       << "Application not found";
        QTest::newRow("a worker reads an application") << "worker"
                                                       << "applicant"
                                                       << "first"
                                                       << "Company role required";
        QTest::newRow("not an application id") << "company"
                                               << "applicant"
                                               << "42"
                                               << "applicationId is not a valid id";
        QTest::newRow("a worker reads a worker") << "worker"
                                                 << "worker"
                                                 << "first"
                                                 << "Company role required";
        QTest::newRow("no such worker") << "company"
                                        << "worker"
                                        << "a1000000-0000-4000-8000-00000000dead"
                                        << "Worker not found";
    }
    void refusals()
    {
        QFETCH(QString, caller);
        QFETCH(QString, function);
        QFETCH(QString, key);
        QFETCH(QString, text);
        Account& account = caller == "other" ? *m_otherCompany : caller == "worker" ? *m_second : *m_company;
        Providers p(account);
        if (function == "applicant") {
            const QString id = key == "first" ? m_firstApplication : key;
            // settled waits until the provider finishes and returns its outcome, so the error can
            // be inspected.
            const auto value = p.settled(companyApplicantDetailProvider(id));
            QVERIFY(value.hasError());
            // The screen text comes from the backend's refusal, not from a generic message.
            QCOMPARE(describeCompanyApplicantDetailError(value.error()), text);
        } else {
            const QString id = key == "first" ? m_first->id() : key;
            const auto value = p.settled(companyWorkerProfileDetailProvider(id));
            QVERIFY(value.hasError());
            QCOMPARE(describeCompanyWorkerProfileDetailError(value.error()), text);
        }
    }
};

// QTEST_GUILESS_MAIN runs the tests under a QCoreApplication, as no widgets are created here.
QTEST_GUILESS_MAIN(TestCompanyApplicantsBackend)
#include "tst_company_applicants_backend.moc"
