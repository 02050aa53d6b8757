// The talent search and the saved workers against the local backend: each criterion of the
// filter, the Saved tab, a worker's refusal, the save toggle and what it reloads.
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"

#include "dashboard_backend_support.h"

#include <QtTest>

using namespace talvine;
using namespace talvine::testing;

// Registering the filter as a metatype lets QTest carry it as a column in searchCriteria's data
// table. QTest::addColumn<CompanyTalentFilter> needs this registration to build.
Q_DECLARE_METATYPE(talvine::CompanyTalentFilter)

namespace {

// Applies the given changes to a default filter, so each data row names only the criteria it tests
// and leaves every other criterion at its default.
CompanyTalentFilter filterWith(const CompanyTalentFilterChanges& changes)
{
    return CompanyTalentFilter().copyWith(changes);
}

// Counts every request this account's transport recorded to the talent function path, whatever its
// method. searchCriteria expects one per read, and aWorkerIsRefused expects the first try plus the
// retries.
qsizetype functionCalls(const Account& account)
{
    qsizetype n = 0;
    for (const supabase::HttpRequest& request : account.transport->requests)
        n += request.url.path() == QLatin1String("/functions/v1/company-talent-workers");
    return n;
}

// Adds the POST and DELETE requests on saved_workers, which are the two writes a save toggle could
// send. The refusal tests and aRefusedWriteReachesTheCaller expect this total to be zero.
qsizetype savedWorkerWrites(const Account& account)
{
    return account.transport->count("POST", "saved_workers") + account.transport->count("DELETE", "saved_workers");
}

// These are the Discover and Saved tab keys with an empty filter. The second member marks the
// saved-only tab, which the controller test sends as "savedOnly".
const CompanyTalentSearchKey kDiscover{CompanyTalentFilter(), false};
const CompanyTalentSearchKey kSaved{CompanyTalentFilter(), true};

}  // namespace

class TestCompanyTalentBackend : public QObject {
    Q_OBJECT

    // Workers of this run; every search below carries m_token, which only their names hold.
    QString m_token;
    // Filled in initTestCase with the id the backend assigned to each account, since replies
    // identify workers only by "id".
    QHash<QString, QString> m_workerNames;  // id -> name
    // Holds the four worker accounts for the whole run, so their rows stay in place for every test
    // function.
    std::vector<std::unique_ptr<Account>> m_workers;

    // Maps a reply to short names in reply order, so the comparisons check order as well as
    // membership. A worker not made in this run falls back to its raw id.
    QStringList namesOf(const QList<QJsonObject>& workers) const
    {
        QStringList names;
        for (const QJsonObject& worker : workers)
            names.append(m_workerNames.value(worker.value("id").toString(), worker.value("id").toString()));
        return names;
    }

private slots:
    // Creates the four workers once for the whole run rather than once per test function, so their
    // creation order, and with it the expected result order, is fixed.
    void initTestCase()
    {
        m_token = uniqueToken();
        const QString t = m_token;
        // Made in this order, so the most recently updated is the last.
        const struct {
            const char* name;
            QJsonObject columns;
        } workers[] = {
            {"Ana",
             {{"gender", "female"},
              {"profession", "Welder"},
              {"skills", "welding " + t + "mig"},
              {"city", "Prizren"},
              {"country", "Kosovo"},
              {"experience_level", "Mid-level"},
              {"availability", "Immediate"},
              {"location_pref", "On-site"},
              {"employment_type", QJsonArray{"Full-time", "Contract"}},
              {"is_open_to_work", true}}},
            {"Ben",
             {{"gender", "male"},
              {"profession", "Truck Driver"},
              {"skills", "ADR"},
              {"city", "Berlin " + t + "ville"},
              {"country", "Germany"},
              {"experience_level", "Senior"},
              {"availability", "Full-time"},
              {"location_pref", "Remote"},
              {"employment_type", QJsonArray{"Full-time"}},
              {"is_open_to_work", true}}},
            {"Cem",
             {{"gender", "male"},
              {"profession", "Chef"},
              {"skills", "pastry"},
              {"city", "Istanbul"},
              {"country", "Turkey"},
              {"experience_level", "Senior"},
              {"availability", "Flexible"},
              {"location_pref", "Hybrid"},
              {"employment_type", QJsonArray{"Freelance"}},
              {"is_open_to_work", false}}},
            {"Dua",
             {{"gender", "female"},
              {"profession", "Nurse"},
              {"skills", "wound care"},
              {"city", "Tirana"},
              {"country", "Albania"},
              {"experience_level", "Junior"},
              {"availability", "Immediate"},
              {"location_pref", "On-site"},
              {"employment_type", QJsonArray{"Part-time"}},
              {"is_open_to_work", true}}},
        };
        for (const auto& worker : workers) {
            QJsonObject columns = worker.columns;
            // The name is "<token> <name>", with a space after the token. For example, a search
            // for "<token>mig" cannot match Ana's name, only her skills "welding <token>mig".
            // Likewise "<token>ville" matches only Ben's city.
            columns.insert("full_name", t + " " + worker.name);
            m_workers.push_back(freshAccount(QStringLiteral("talent-worker"), QStringLiteral("worker"), columns));
            // Keyed by the backend's id for the new account, which is the value namesOf reads from
            // "id".
            m_workerNames.insert(m_workers.back()->id(), worker.name);
        }
    }

    // Each row pairs a filter with the names expected, in the order the reply must give them. A
    // row expecting an empty list checks a match of nothing, not an error.
    void searchCriteria_data()
    {
        QTest::addColumn<CompanyTalentFilter>("filter");
        QTest::addColumn<QStringList>("workers");
        const QString t = m_token;
        // Open to work first, then the most recently updated.
        QTest::newRow("search in the name") << filterWith({.search = t}) << QStringList{"Dua", "Ben", "Ana", "Cem"};
        // Two things are shown here. The surrounding spaces are dropped, and the upper-cased text
        // still finds Ana's lower-case "mig" in her skills.
        QTest::newRow("search in the skills, trimmed")
            << filterWith({.search = "  " + t.toUpper() + "MIG "}) << QStringList{"Ana"};
        QTest::newRow("search in the city") << filterWith({.search = t + "ville"}) << QStringList{"Ben"};
        // "Female" finds the stored "female" and "nurse" finds "Nurse", so these criteria ignore
        // case. " Kosovo" finds Kosovo, so the country is trimmed.
        QTest::newRow("gender") << filterWith({.search = t, .gender = "Female"}) << QStringList{"Dua", "Ana"};
        QTest::newRow("profession") << filterWith({.search = t, .profession = "nurse"}) << QStringList{"Dua"};
        QTest::newRow("country") << filterWith({.search = t, .country = " Kosovo"}) << QStringList{"Ana"};
        // "berlin" finds the city "Berlin <token>ville", so the city criterion matches part of the
        // value in any case, not the whole text.
        QTest::newRow("city") << filterWith({.search = t, .city = "berlin"}) << QStringList{"Ben"};
        QTest::newRow("experience") << filterWith({.search = t, .experience = "Senior"}) << QStringList{"Ben", "Cem"};
        QTest::newRow("availability") << filterWith({.search = t, .availability = "Immediate"})
                                      << QStringList{"Dua", "Ana"};
        QTest::newRow("employment type") << filterWith({.search = t, .employmentTypes = QSet<QString>{"Freelance"}})
                                         << QStringList{"Cem"};
        // The chosen types are ORed. "Remote" finds Ben through his location_pref, not his
        // employment_type, and "Part-time" finds Dua. Ana (Full-time, Contract, On-site) and Cem
        // (Freelance, Hybrid) have neither.
        QTest::newRow("any of the types, the work place among them")
            << filterWith({.search = t, .employmentTypes = QSet<QString>{"Remote", "Part-time"}})
            << QStringList{"Dua", "Ben"};
        // The criteria are ANDed. Cem is also male and Senior but lives in Istanbul, so only Ben
        // passes all three.
        QTest::newRow("criteria combine")
            << filterWith({.search = t, .gender = "Male", .city = "Berlin", .experience = "Senior"})
            << QStringList{"Ben"};
        QTest::newRow("nothing matches") << filterWith({.search = t, .profession = "Pilot"}) << QStringList{};
    }
    void searchCriteria()
    {
        QFETCH(CompanyTalentFilter, filter);
        QFETCH(QStringList, workers);
        Account company(demo::companyDardania.email);
        Providers providers(company);
        // The false second member selects the Discover tab, not Saved.
        const QList<QJsonObject> found = providers.data(companyTalentWorkersProvider({filter, false}));
        QCOMPARE(namesOf(found), workers);
        for (const QJsonObject& worker : found) {
            // Every returned row is checked for the same 47 members and the worker role, so a
            // filter never changes the shape of the rows.
            QCOMPARE(worker.size(), 47);
            QCOMPARE(worker.value("role").toString(), QStringLiteral("worker"));
        }
        // Each read sends one function request, whatever the number of criteria in the filter.
        QCOMPARE(functionCalls(company), 1);
    }

    // The demo company's saved list holds Arta and Dren. The ids are sorted because this test
    // checks membership here, not reply order.
    void savedTabAndIds()
    {
        Account company(demo::companyDardania.email);
        Providers providers(company);
        QStringList saved = idsOf(providers.data(companyTalentWorkersProvider(kSaved)));
        saved.sort();
        QCOMPARE(saved, (QStringList{demo::workerArta.id, demo::workerDren.id}));
        // A gender filter on the Saved tab narrows the list to Dren, so the criteria also apply to
        // saved workers.
        QCOMPARE(idsOf(providers.data(companyTalentWorkersProvider({filterWith({.gender = "Male"}), true}))),
                 QStringList{demo::workerDren.id});
        QCOMPARE(providers.data(savedWorkerIdsProvider), (QSet<QString>{demo::workerArta.id, demo::workerDren.id}));
    }

    void signedOutSavedIdsAreEmptyWithoutARequest()
    {
        Account nobody;
        Providers providers(nobody);
        // Anything sent while setting up the providers is dropped, so the zero count covers only
        // the saved-id read.
        nobody.transport->requests.clear();
        QVERIFY(providers.data(savedWorkerIdsProvider).isEmpty());
        QCOMPARE(nobody.requestCount(), 0);
    }

    // A worker account may not search talent. The function refuses it, and the provider settles to
    // that refusal as an error.
    void aWorkerIsRefused()
    {
        Account worker(demo::workerElif.email);
        Providers providers(worker);
        const state::AsyncValue<QList<QJsonObject>> value = providers.settled(companyTalentWorkersProvider(kDiscover));
        QVERIFY(value.hasError());
        QCOMPARE(value.errorMessage(), QStringLiteral("Company role required"));
        QCOMPARE(functionCalls(worker), 11);  // the first try and the container's 10 retries
    }

    // A fresh company starts with nothing saved. The first toggle saves Mira and the second
    // removes her, and each toggle must rebuild only the three saved-related providers.
    void toggleSavesAndRemoves()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("talent-company"), QStringLiteral("company"));
        Providers providers(*company);
        // RebuildWatch reports which added providers rebuilt since the last mark. The first four
        // added here are the controls that must not reload.
        RebuildWatch watch(providers.container, *providers.clock);
        watch.add("userProfile", userProfileProvider);
        watch.add("companyStats", companyStatsProvider);
        watch.add("recentApplicants", recentApplicantsProvider);
        watch.add("workerJobFilterOptions", workerJobFilterOptionsProvider);
        watch.add("savedWorkerIds", savedWorkerIdsProvider);
        watch.add("talentDiscover", companyTalentWorkersProvider(kDiscover));
        watch.add("talentSaved", companyTalentWorkersProvider(kSaved));
        const QStringList reloaded{"savedWorkerIds", "talentDiscover", "talentSaved"};
        // Reads saved_workers straight from the database for this company, so the check sees what
        // was stored and not a cached provider value.
        const auto stored = [&] {
            return company->rows(
                company->db().from("saved_workers").select("worker_id").eq("company_id", company->id()));
        };

        watch.mark();
        QVERIFY(providers.data(savedWorkerIdsProvider).isEmpty());
        // Mira is not yet saved for this company, so the toggle reports saved.
        QCOMPARE(providers.run(toggleSavedWorker(providers.container, demo::workerMira.id)),
                 ToggleSavedWorkerResult::saved);
        QCOMPARE(watch.rebuilt(), reloaded);
        QCOMPARE(stored().size(), 1);
        QCOMPARE(stored()[0].toObject().value("worker_id").toString(), demo::workerMira.id);
        QCOMPARE(providers.data(savedWorkerIdsProvider), QSet<QString>{demo::workerMira.id});
        // The Saved tab now returns exactly the one worker just stored.
        QCOMPARE(idsOf(providers.data(companyTalentWorkersProvider(kSaved))), QStringList{demo::workerMira.id});

        watch.mark();
        // The same id again removes the row it had stored and reports removed.
        QCOMPARE(providers.run(toggleSavedWorker(providers.container, demo::workerMira.id)),
                 ToggleSavedWorkerResult::removed);
        QCOMPARE(watch.rebuilt(), reloaded);
        QVERIFY(stored().isEmpty());
        QVERIFY(providers.data(savedWorkerIdsProvider).isEmpty());
        QVERIFY(providers.data(companyTalentWorkersProvider(kSaved)).isEmpty());
    }

    // sendsNothing marks the refusals that are decided before any request is sent. A worker
    // account may send requests, but it must still write nothing.
    void toggleRefusals_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("workerId");
        QTest::addColumn<ToggleSavedWorkerResult>("result");
        QTest::addColumn<bool>("sendsNothing");
        QTest::newRow("signed out") << "nobody" << demo::workerMira.id << ToggleSavedWorkerResult::unauthenticated
                                    << true;
        // An empty worker id is refused with the same result as a signed-out caller.
        QTest::newRow("no worker id") << "company"
                                      << "" << ToggleSavedWorkerResult::unauthenticated << true;
        QTest::newRow("a worker account")
            << "worker" << demo::workerMira.id << ToggleSavedWorkerResult::forbidden << false;
    }
    void toggleRefusals()
    {
        QFETCH(QString, who);
        QFETCH(QString, workerId);
        QFETCH(ToggleSavedWorkerResult, result);
        QFETCH(bool, sendsNothing);
        // "company" gets a fresh company with nothing saved, "worker" gets a demo worker, and
        // anything else is signed out.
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
        // Setup traffic is dropped, so the counts below cover only the toggle.
        account->transport->requests.clear();
        QCOMPARE(providers.run(toggleSavedWorker(providers.container, workerId)), result);
        // A refused toggle reloads nothing, not even the saved ids.
        QCOMPARE(watch.rebuilt(), QStringList());
        QCOMPARE(savedWorkerWrites(*account), 0);
        if (sendsNothing)
            QCOMPARE(account->requestCount(), 0);
        // Only a signed-in account has an id to look up in saved_workers, so the table check is
        // skipped when signed out.
        if (account->user)
            QVERIFY(
                account->rows(account->db().from("saved_workers").select("worker_id").eq("company_id", account->id()))
                    .isEmpty());
    }

    // An id that is not a uuid makes run throw. describeSavedWorkerError must turn that exception
    // into the database's uuid message.
    void aRefusedWriteReachesTheCaller()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("bad-id-company"), QStringLiteral("company"));
        Providers providers(*company);
        // Any exception type is caught into an exception_ptr, so the test can assert that one came
        // and pass it to describeSavedWorkerError.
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
