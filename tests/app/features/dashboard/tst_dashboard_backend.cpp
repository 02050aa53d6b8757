// The home screens' providers against the local backend: the profile, the worker's and the
// company's counters and recent lists, their answers when signed out, and how many rounds of
// requests a worker's home waits for.
#include "features/dashboard/presentation/controllers/dashboard_controller.h"

#include "dashboard_backend_support.h"
#include "supabase/network_http_transport.h"

#include <QUrlQuery>
#include <QtTest>

#include <algorithm>

using namespace talvine;
using namespace talvine::testing;

namespace {

const QString kThamesCare = QStringLiteral("thames.care@demo.talvine.local");

QString job(int n)
{
    return QStringLiteral("b0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

QStringList embedded(const QList<QJsonObject>& applications, const QString& relation, const QString& key)
{
    QStringList values;
    for (const QJsonObject& application : applications)
        values.append(application.value(relation).toObject().value(key).toString());
    return values;
}

// Gives each request a round: one more than the highest round of the requests answered before it
// was sent. The highest round is the number of requests a caller waited for one after another.
class RoundCountingTransport final : public supabase::HttpTransport {
public:
    QCoro::Task<supabase::HttpResponse> send(supabase::HttpRequest request) override
    {
        const int round = m_answeredRound + 1;
        m_rounds = std::max(m_rounds, round);
        m_paths.append(QString::number(round) + QLatin1Char(' ') + request.url.path());
        const std::shared_ptr<supabase::HttpTransport> network = m_network;
        const supabase::HttpResponse response = co_await network->send(std::move(request));
        m_answeredRound = std::max(m_answeredRound, round);
        co_return response;
    }

    void reset()
    {
        m_answeredRound = 0;
        m_rounds = 0;
        m_paths.clear();
    }
    int rounds() const { return m_rounds; }
    const QStringList& paths() const { return m_paths; }

private:
    std::shared_ptr<supabase::HttpTransport> m_network = std::make_shared<supabase::NetworkHttpTransport>();
    int m_answeredRound = 0;
    int m_rounds = 0;
    QStringList m_paths;
};

}  // namespace

class TestDashboardBackend : public QObject {
    Q_OBJECT
private slots:
    void workerHome_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("applications");
        QTest::addColumn<int>("interviews");
        QTest::addColumn<QStringList>("recentJobs");
        QTest::addColumn<QStringList>("companies");
        QTest::addColumn<QStringList>("statuses");
        QTest::newRow("applied and interview") << demo::workerArta.email << "Arta Krasniqi" << 2 << 1
                                               << QStringList{job(14), job(1)}
                                               << QStringList{"Bosphorus Hotels", "Dardania Build"}
                                               << QStringList{"applied", "interview"};
        QTest::newRow("applied and offer") << demo::workerBlerim.email << "Blerim Gashi" << 2 << 0
                                           << QStringList{job(4), job(8)}
                                           << QStringList{"Dardania Build", "Alpine Logistics"}
                                           << QStringList{"applied", "offer"};
        QTest::newRow("rejected and interview") << demo::workerJonas.email << "Jonas Weber" << 2 << 1
                                                << QStringList{job(5), job(9)}
                                                << QStringList{"Dardania Build", "Alpine Logistics"}
                                                << QStringList{"rejected", "interview"};
        QTest::newRow("two at one company") << demo::workerMira.email << "Mira Hoxha" << 2 << 0
                                            << QStringList{job(19), job(18)} << QStringList{"Thames Care", "Thames Care"}
                                            << QStringList{"applied", "offer"};
    }
    void workerHome()
    {
        QFETCH(QString, email);
        QFETCH(QString, name);
        QFETCH(int, applications);
        QFETCH(int, interviews);
        QFETCH(QStringList, recentJobs);
        QFETCH(QStringList, companies);
        QFETCH(QStringList, statuses);
        Account worker(email);
        Providers providers(worker);
        const std::optional<QJsonObject> profile = providers.data(userProfileProvider);
        QVERIFY(profile);
        QCOMPARE(profile->value("full_name").toString(), name);
        QCOMPARE(profile->value("role").toString(), QStringLiteral("worker"));
        QCOMPARE(profile->size(), 47);
        QCOMPARE(providers.data(workerStatsProvider), (WorkerStats{applications, interviews}));
        const QList<QJsonObject> recent = providers.data(recentApplicationsProvider);
        QCOMPARE(idsOf(recent, "job_id"), recentJobs);
        QCOMPARE(embedded(recent, "jobs", "company_name"), companies);
        QStringList seen;
        for (const QJsonObject& application : recent) {
            seen.append(application.value("status").toString());
            QVERIFY(!application.contains("conversation_started"));
        }
        QCOMPARE(seen, statuses);
    }

    void companyHome_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<int>("activeJobs");
        QTest::addColumn<int>("candidates");
        QTest::addColumn<QStringList>("applicants");
        QTest::newRow("closed jobs left out, every status counted")
            << demo::companyDardania.email << 7 << 4
            << QStringList{"Blerim Gashi", "Dren Berisha", "Jonas Weber", "Arta Krasniqi"};
        QTest::newRow("two applicants") << demo::companyAlpine.email << 5 << 2 << QStringList{"Jonas Weber", "Blerim Gashi"};
        QTest::newRow("one applicant twice") << kThamesCare << 3 << 3
                                             << QStringList{"Mira Hoxha", "Mira Hoxha", "Elif Yilmaz"};
    }
    void companyHome()
    {
        QFETCH(QString, email);
        QFETCH(int, activeJobs);
        QFETCH(int, candidates);
        QFETCH(QStringList, applicants);
        Account company(email);
        Providers providers(company);
        QCOMPARE(providers.data(userProfileProvider)->value("role").toString(), QStringLiteral("company"));
        QCOMPARE(providers.data(companyStatsProvider), (CompanyStats{activeJobs, candidates}));
        const QList<QJsonObject> recent = providers.data(recentApplicantsProvider);
        QCOMPARE(embedded(recent, "users", "full_name"), applicants);
        for (const QJsonObject& application : recent) {
            QCOMPARE(application.value("company_id").toString(), company.id());
            // The job keeps the contract's company defaults: only applicants are looked up.
            QCOMPARE(application.value("jobs").toObject().value("company_name").toString(), QStringLiteral("Company"));
            QVERIFY(!application.value("jobs").toObject().value("title").toString().isEmpty());
        }
    }

    void recentListsAskForFiveRows()
    {
        Account worker(demo::workerElif.email);
        Providers providers(worker);
        providers.data(recentApplicationsProvider);
        Account company(demo::companyBosphorus.email);
        Providers companyProviders(company);
        QCOMPARE(embedded(companyProviders.data(recentApplicantsProvider), "users", "full_name"),
                 (QStringList{"Arta Krasniqi", "Elif Yilmaz"}));
        for (Account* account : {&worker, &company}) {
            const QList<supabase::HttpRequest>& sent = account->transport->requests;
            const auto query = std::find_if(sent.begin(), sent.end(), [](const supabase::HttpRequest& r) {
                return r.url.path() == QLatin1String("/rest/v1/applications");
            });
            QVERIFY(query != sent.end());
            QCOMPARE(QUrlQuery(query->url).queryItemValue("limit"), QStringLiteral("5"));
            QCOMPARE(QUrlQuery(query->url).queryItemValue("order"), QStringLiteral("created_at.desc"));
        }
    }

    void onlyTheExactOpenStatusIsAnActiveJob()
    {
        std::unique_ptr<Account> company = freshAccount(QStringLiteral("stats-company"), QStringLiteral("company"));
        for (const char* status : {"open", "closed", "Open"})
            postJob(*company, QJsonObject{{"title", QStringLiteral("Job %1").arg(status)}, {"status", status}});
        Providers providers(*company);
        QCOMPARE(providers.data(companyStatsProvider), (CompanyStats{1, 0}));
        QVERIFY(providers.data(recentApplicantsProvider).isEmpty());
    }

    void signedOutAnswersEmptyWithoutARequest()
    {
        Account nobody;
        Providers providers(nobody);
        nobody.transport->requests.clear();
        QVERIFY(!providers.data(userProfileProvider));
        QCOMPARE(providers.data(workerStatsProvider), WorkerStats{});
        QVERIFY(providers.data(recentApplicationsProvider).isEmpty());
        QCOMPARE(providers.data(companyStatsProvider), CompanyStats{});
        QVERIFY(providers.data(recentApplicantsProvider).isEmpty());
        QCOMPARE(nobody.requestCount(), 0);
    }

    void workerHomeIsCompleteAfterTwoRounds()
    {
        auto transport = std::make_shared<RoundCountingTransport>();
        BackendClient client({}, {}, true, transport);
        client.signIn(demo::workerArta.email);
        transport->reset();
        auto clock = std::make_shared<state::ManualClock>();
        state::ProviderContainer container(
            {.overrides = {supabaseClientProvider.overrideWithValue(client.client.get())}, .clock = clock, .retry = {}});
        // The home screen watches all three at once.
        RebuildWatch home(container, *clock);
        home.add("profile", userProfileProvider);
        home.add("statistics", workerStatsProvider);
        home.add("recent", recentApplicationsProvider);
        home.mark();
        qInfo().noquote() << "worker home requests by round:" << transport->paths().join(QStringLiteral(", "));
        qInfo() << "rounds before the worker home is complete:" << transport->rounds();
        QVERIFY2(transport->rounds() <= 2, qPrintable(transport->paths().join(QStringLiteral(", "))));
        QCOMPARE(container.read(workerStatsProvider).value()->applications, 2);
    }
};

QTEST_GUILESS_MAIN(TestDashboardBackend)
#include "tst_dashboard_backend.moc"
