// The talent search and the saved workers against the local backend: each criterion of the
// filter, the Saved tab, a worker's refusal, the save toggle and what it reloads.
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"

#include "dashboard_backend_support.h"

#include <QtTest>

using namespace talvine;
using namespace talvine::testing;

Q_DECLARE_METATYPE(talvine::CompanyTalentFilter)

namespace {

// The demo workers a result holds, in its order (other tests add workers of their own).
QStringList demoWorkersIn(const QList<QJsonObject>& workers)
{
    static const QHash<QString, QString> names{
        {demo::workerArta.id, "Arta"},   {demo::workerBlerim.id, "Blerim"}, {demo::workerElif.id, "Elif"},
        {demo::workerJonas.id, "Jonas"}, {demo::workerMira.id, "Mira"},     {demo::workerDren.id, "Dren"}};
    QStringList found;
    for (const QJsonObject& worker : workers) {
        const QString name = names.value(worker.value("id").toString());
        if (!name.isEmpty())
            found.append(name);
    }
    return found;
}

CompanyTalentFilter filterWith(const CompanyTalentFilterChanges& changes)
{
    return CompanyTalentFilter().copyWith(changes);
}

qsizetype functionCalls(const Account& account)
{
    qsizetype n = 0;
    for (const supabase::HttpRequest& request : account.transport->requests)
        n += request.url.path() == QLatin1String("/functions/v1/company-talent-workers");
    return n;
}

qsizetype savedWorkerWrites(const Account& account)
{
    return account.transport->count("POST", "saved_workers") + account.transport->count("DELETE", "saved_workers");
}

const CompanyTalentSearchKey kDiscover{CompanyTalentFilter(), false};
const CompanyTalentSearchKey kSaved{CompanyTalentFilter(), true};

}  // namespace

class TestCompanyTalentBackend : public QObject {
    Q_OBJECT
private slots:
    void searchCriteria_data()
    {
        QTest::addColumn<CompanyTalentFilter>("filter");
        QTest::addColumn<QStringList>("workers");
        // Open to work first, then the most recently updated.
        QTest::newRow("no criteria") << CompanyTalentFilter()
                                     << QStringList{"Arta", "Mira", "Blerim", "Elif", "Jonas", "Dren"};
        QTest::newRow("search in the profession") << filterWith({.search = "welder"}) << QStringList{"Arta"};
        QTest::newRow("search trimmed, in the city") << filterWith({.search = "  Prizren "}) << QStringList{"Blerim"};
        QTest::newRow("gender") << filterWith({.gender = "Female"}) << QStringList{"Arta", "Mira", "Elif"};
        QTest::newRow("profession") << filterWith({.profession = "nurse"}) << QStringList{"Mira"};
        QTest::newRow("country") << filterWith({.country = "Kosovo"}) << QStringList{"Arta", "Blerim", "Dren"};
        QTest::newRow("city") << filterWith({.city = " Berlin"}) << QStringList{"Jonas"};
        QTest::newRow("experience") << filterWith({.experience = "Senior"}) << QStringList{"Blerim", "Jonas"};
        QTest::newRow("availability") << filterWith({.availability = "Immediate"}) << QStringList{"Arta", "Mira"};
        QTest::newRow("employment type") << filterWith({.employmentTypes = QSet<QString>{"Freelance"}})
                                         << QStringList{"Jonas"};
        QTest::newRow("work place among the types") << filterWith({.employmentTypes = QSet<QString>{"Remote", "Freelance"}})
                                                    << QStringList{"Jonas"};
        QTest::newRow("criteria combine") << filterWith({.gender = "Female", .country = "Kosovo"}) << QStringList{"Arta"};
        QTest::newRow("a search with filter text in it finds nobody")
            << filterWith({.search = "welder\",\"gender\":\"Any"}) << QStringList{};
    }
    void searchCriteria()
    {
        QFETCH(CompanyTalentFilter, filter);
        QFETCH(QStringList, workers);
        Account company(demo::companyDardania.email);
        Providers providers(company);
        const QList<QJsonObject> found = providers.data(companyTalentWorkersProvider({filter, false}));
        QCOMPARE(demoWorkersIn(found), workers);
        for (const QJsonObject& worker : found) {
            QCOMPARE(worker.size(), 47);
            QCOMPARE(worker.value("role").toString(), QStringLiteral("worker"));
        }
        QCOMPARE(functionCalls(company), 1);
    }

    void savedTabAndIds()
    {
        Account company(demo::companyDardania.email);
        Providers providers(company);
        QCOMPARE(idsOf(providers.data(companyTalentWorkersProvider(kSaved))),
                 (QStringList{demo::workerArta.id, demo::workerDren.id}));
        QCOMPARE(demoWorkersIn(providers.data(companyTalentWorkersProvider(
                     {filterWith({.gender = "Male"}), true}))),
                 QStringList{"Dren"});
        QCOMPARE(providers.data(savedWorkerIdsProvider), (QSet<QString>{demo::workerArta.id, demo::workerDren.id}));
    }

    void signedOutSavedIdsAreEmptyWithoutARequest()
    {
        Account nobody;
        Providers providers(nobody);
        nobody.transport->requests.clear();
        QVERIFY(providers.data(savedWorkerIdsProvider).isEmpty());
        QCOMPARE(nobody.requestCount(), 0);
    }

    void aWorkerIsRefused()
    {
        Account worker(demo::workerElif.email);
        Providers providers(worker);
        const state::AsyncValue<QList<QJsonObject>> value = providers.settled(companyTalentWorkersProvider(kDiscover));
        QVERIFY(value.hasError());
        QCOMPARE(value.errorMessage(), QStringLiteral("Company role required"));
        QCOMPARE(functionCalls(worker), 11);  // the first try and the container's 10 retries
    }

    void toggleSavesAndRemoves()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("talent-company"), QStringLiteral("company"));
        Providers providers(*company);
        RebuildWatch watch(providers.container, *providers.clock);
        watch.add("userProfile", userProfileProvider);
        watch.add("companyStats", companyStatsProvider);
        watch.add("recentApplicants", recentApplicantsProvider);
        watch.add("workerJobFilterOptions", workerJobFilterOptionsProvider);
        watch.add("savedWorkerIds", savedWorkerIdsProvider);
        watch.add("talentDiscover", companyTalentWorkersProvider(kDiscover));
        watch.add("talentSaved", companyTalentWorkersProvider(kSaved));
        const QStringList reloaded{"savedWorkerIds", "talentDiscover", "talentSaved"};
        const auto stored = [&] {
            return company->rows(company->db().from("saved_workers").select("worker_id").eq("company_id", company->id()));
        };

        watch.mark();
        QVERIFY(providers.data(savedWorkerIdsProvider).isEmpty());
        QCOMPARE(providers.run(toggleSavedWorker(providers.container, demo::workerMira.id)), ToggleSavedWorkerResult::saved);
        QCOMPARE(watch.rebuilt(), reloaded);
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0].toObject().value("worker_id").toString(), demo::workerMira.id);
        QCOMPARE(providers.data(savedWorkerIdsProvider), QSet<QString>{demo::workerMira.id});
        QCOMPARE(idsOf(providers.data(companyTalentWorkersProvider(kSaved))), QStringList{demo::workerMira.id});

        watch.mark();
        QCOMPARE(providers.run(toggleSavedWorker(providers.container, demo::workerMira.id)), ToggleSavedWorkerResult::removed);
        QCOMPARE(watch.rebuilt(), reloaded);
        QVERIFY(stored().isEmpty());
        QVERIFY(providers.data(savedWorkerIdsProvider).isEmpty());
        QVERIFY(providers.data(companyTalentWorkersProvider(kSaved)).isEmpty());
    }

    void toggleRefusals_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("workerId");
        QTest::addColumn<ToggleSavedWorkerResult>("result");
        QTest::addColumn<bool>("sendsNothing");
        QTest::newRow("signed out") << "nobody" << demo::workerMira.id << ToggleSavedWorkerResult::unauthenticated << true;
        QTest::newRow("no worker id") << "company" << "" << ToggleSavedWorkerResult::unauthenticated << true;
        QTest::newRow("a worker account") << "worker" << demo::workerMira.id << ToggleSavedWorkerResult::forbidden << false;
    }
    void toggleRefusals()
    {
        QFETCH(QString, who);
        QFETCH(QString, workerId);
        QFETCH(ToggleSavedWorkerResult, result);
        QFETCH(bool, sendsNothing);
        std::unique_ptr<Account> account;
        if (who == "company")
            account = freshAccount(QStringLiteral("refused-company"), QStringLiteral("company"));
        else if (who == "worker")
            account = std::make_unique<Account>(demo::workerJonas.email);
        else
            account = std::make_unique<Account>();
        Providers providers(*account);
        RebuildWatch watch(providers.container, *providers.clock);
        watch.add("savedWorkerIds", savedWorkerIdsProvider);
        watch.mark();
        account->transport->requests.clear();
        QCOMPARE(providers.run(toggleSavedWorker(providers.container, workerId)), result);
        QCOMPARE(watch.rebuilt(), QStringList());
        QCOMPARE(savedWorkerWrites(*account), 0);
        if (sendsNothing)
            QCOMPARE(account->requestCount(), 0);
        if (account->user)
            QVERIFY(account->rows(account->db().from("saved_workers").select("worker_id").eq("company_id", account->id()))
                        .isEmpty());
    }

    void aRefusedWriteReachesTheCaller()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("bad-id-company"), QStringLiteral("company"));
        Providers providers(*company);
        std::exception_ptr error;
        try {
            providers.run(toggleSavedWorker(providers.container, QStringLiteral("not-a-worker")));
        } catch (...) {
            error = std::current_exception();
        }
        QVERIFY(error);
        QCOMPARE(savedWorkerWrites(*company), 0);
        QVERIFY(describeSavedWorkerError(error).startsWith(QStringLiteral("Invalid input syntax for type uuid")));
    }
};

QTEST_GUILESS_MAIN(TestCompanyTalentBackend)
#include "tst_company_talent_backend.moc"
