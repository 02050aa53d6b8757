// The home screens' providers against the local backend: the profile, the worker's and the
// company's counters and recent lists, their answers when signed out, and how many rounds of
// requests a worker's home waits for.
#include "features/dashboard/presentation/controllers/dashboard_controller.h"

#include "dashboard_backend_support.h"
#include "supabase/network_http_transport.h"

#include <QUrlQuery>
#include <QtTest>

#include <algorithm>
#include <coroutine>

using namespace talvine;
using namespace talvine::testing;

namespace {

QString job(int n)
{
    // Zero-pads n to twelve decimal digits after the fixed prefix, so job(14) ends in
    // "000000000014" and job(1) in "000000000001". The expected lists compare these ids as exact
    // strings.
    return QStringLiteral("b0000000-0000-4000-8000-%1").arg(n, 12, 10, QLatin1Char('0'));
}

QStringList embedded(const QList<QJsonObject>& applications, const QString& relation, const QString& key)
{
    // Each application adds exactly one entry, in order. A missing relation or key yields an empty
    // string, because an undefined QJsonValue turns into an empty object and then an empty string.
    QStringList values;
    for (const QJsonObject& application : applications)
        values.append(application.value(relation).toObject().value(key).toString());
    return values;
}

// Holds every request until release() lets the held ones go together: one round. While a
// caller waits for its answer it sends nothing else, so the rounds released until the callers
// are done are the requests they waited for one after another.
class RoundGate final : public supabase::HttpTransport {
public:
    QCoro::Task<supabase::HttpResponse> send(supabase::HttpRequest request) override
    {
        // The transport is copied into the coroutine frame before any suspension. The awaited send
        // then uses this local copy and never touches the gate's member after a request has been
        // held.
        const std::shared_ptr<supabase::HttpTransport> network = m_network;
        if (m_holding) {
            // The local shared_ptr keeps this Held alive after release() has emptied m_held. The
            // awaiter only keeps a raw pointer to it.
            auto held = std::make_shared<Held>();
            held->path = request.url.path();
            m_held.append(held);
            co_await HeldAwaiter{held.get()};
        }
        const supabase::HttpResponse response = co_await network->send(std::move(request));
        co_return response;
    }

    // From now on requests wait for release().
    void hold() { m_holding = true; }
    qsizetype heldCount() const { return m_held.size(); }
    // Sends every held request; answers their paths.
    QStringList release()
    {
        // The list is swapped out before anything is resumed. Requests held while this loop
        // resumes callers therefore go into the next round, and the list being iterated is never
        // changed.
        const QList<std::shared_ptr<Held>> round = std::exchange(m_held, {});
        QStringList paths;
        for (const std::shared_ptr<Held>& held : round) {
            paths.append(held->path);
            // The flag is set before resuming. If the coroutine has not suspended yet, await_ready
            // finds it already released and does not wait.
            held->released = true;
            // The handle is cleared as it is taken, so a request can never be resumed twice.
            if (held->waiting)
                std::exchange(held->waiting, {}).resume();
        }
        return paths;
    }

private:
    struct Held {
        QString path;
        std::coroutine_handle<> waiting;
        bool released = false;
    };
    // Suspends the sending coroutine and parks its handle in the Held record until release()
    // resumes it.
    struct HeldAwaiter {
        Held* held;
        bool await_ready() const noexcept { return held->released; }
        void await_suspend(std::coroutine_handle<> handle) noexcept { held->waiting = handle; }
        void await_resume() const noexcept {}
    };

    // Every request ends up on the real network, either at once or after release().
    std::shared_ptr<supabase::HttpTransport> m_network = std::make_shared<supabase::NetworkHttpTransport>();
    QList<std::shared_ptr<Held>> m_held;
    // Stays false until hold(), so sign-in and other setup requests pass straight through.
    bool m_holding = false;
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
        // Each row gives a demo worker's expected counters and their recent applications in the
        // order the provider returns them. Blerim's "applied and offer" row counts two
        // applications but zero interviews, so an offer is not counted as an interview.
        QTest::newRow("applied and interview")
            << demo::workerArta.email << "Arta Krasniqi" << 2 << 1 << QStringList{job(14), job(1)}
            << QStringList{"Bosphorus Hotels", "Dardania Build"} << QStringList{"applied", "interview"};
        QTest::newRow("applied and offer")
            << demo::workerBlerim.email << "Blerim Gashi" << 2 << 0 << QStringList{job(4), job(8)}
            << QStringList{"Dardania Build", "Alpine Logistics"} << QStringList{"applied", "offer"};
        QTest::newRow("rejected and interview")
            << demo::workerJonas.email << "Jonas Weber" << 2 << 1 << QStringList{job(5), job(9)}
            << QStringList{"Dardania Build", "Alpine Logistics"} << QStringList{"rejected", "interview"};
        // Mira's row expects job(19) before job(18) and the same company twice, so repeats are
        // kept and not merged.
        QTest::newRow("two at one company")
            << demo::workerMira.email << "Mira Hoxha" << 2 << 0 << QStringList{job(19), job(18)}
            << QStringList{"Thames Care", "Thames Care"} << QStringList{"applied", "offer"};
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
        // The profile must hold exactly 47 keys, so adding or dropping a selected column fails
        // here.
        QCOMPARE(profile->size(), 47);
        QCOMPARE(providers.data(workerStatsProvider), (WorkerStats{applications, interviews}));
        const QList<QJsonObject> recent = providers.data(recentApplicationsProvider);
        QCOMPARE(idsOf(recent, "job_id"), recentJobs);
        QCOMPARE(embedded(recent, "jobs", "company_name"), companies);
        QStringList seen;
        for (const QJsonObject& application : recent) {
            seen.append(application.value("status").toString());
            // Recent applications are fetched without the conversation_started field.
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
        // Dardania expects 7 active jobs and 4 candidates: closed jobs are left out of the first
        // count, while applicants of every status count in the second.
        QTest::newRow("closed jobs left out, every status counted")
            << demo::companyDardania.email << 7 << 4
            << QStringList{"Blerim Gashi", "Dren Berisha", "Jonas Weber", "Arta Krasniqi"};
        QTest::newRow("two applicants") << demo::companyAlpine.email << 6 << 2
                                        << QStringList{"Jonas Weber", "Blerim Gashi"};
        QTest::newRow("two applicants to one job")
            << demo::companyBosphorus.email << 5 << 2 << QStringList{"Arta Krasniqi", "Elif Yilmaz"};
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
            // Every applicant row must belong to the signed-in company's id.
            QCOMPARE(application.value("company_id").toString(), company.id());
            // The job keeps the contract's company defaults: only applicants are looked up.
            QCOMPARE(application.value("jobs").toObject().value("company_name").toString(), QStringLiteral("Company"));
            QVERIFY(!application.value("jobs").toObject().value("title").toString().isEmpty());
        }
    }

    // The worker's list result is thrown away, because only the requests it sent are checked.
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
            // Only the first request to the applications table in each account's log is checked,
            // for limit=5 and newest-first ordering.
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
        // Of the three jobs, only the exact lower-case "open" counts as active, so "Open" and
        // "closed" give CompanyStats{1, 0}. With no applications, the applicant list is empty.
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
        // Requests made while building Providers are cleared, so the final count covers only the
        // five provider reads, and each must answer its empty default.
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
        auto gate = std::make_shared<RoundGate>();
        // The gate is installed as the client's transport before sign-in. hold() comes after
        // sign-in, so only the providers' requests are held.
        BackendClient client({}, true, gate);
        client.signIn(demo::workerArta.email);
        gate->hold();
        auto clock = std::make_shared<ManualClock>();
        state::ProviderContainer container(
            {.overrides = {supabaseClientProvider.overrideWithValue(client.client.get())}, .retry = {}});
        // The home screen watches all three at once.
        std::vector<state::ProviderSubscription> home{
            container.listen(userProfileProvider, nullptr, [](const auto&) {}),
            container.listen(workerStatsProvider, nullptr, [](const auto&) {}),
            container.listen(recentApplicationsProvider, nullptr, [](const auto&) {})};
        // Each of the three sends one request at a time: a round is complete when every one still
        // loading holds its next request.
        const auto loading = [&] {
            // Each provider that is still loading adds one. For example, once the profile is done
            // and the other two are waiting, this returns 2.
            return int(container.read(userProfileProvider).isLoading())
                + int(container.read(workerStatsProvider).isLoading())
                + int(container.read(recentApplicationsProvider).isLoading());
        };
        QStringList rounds;
        for (;;) {
            // Waits up to 30 seconds until either nothing is loading or every loading provider has
            // a held request. For example, three loading with three held completes a round and
            // lets it be released.
            QTRY_VERIFY_WITH_TIMEOUT(loading() == 0 || gate->heldCount() == loading(), 30000);
            if (loading() == 0)
                break;
            // Each round is recorded as its held paths joined with " + ". The loop ends only when
            // no provider is still loading.
            rounds.append(gate->release().join(QStringLiteral(" + ")));
        }
        qInfo().noquote() << "worker home rounds:" << rounds.join(QStringLiteral(" | "));
        qInfo() << "rounds before the worker home is complete:" << rounds.size();
        // More than two rounds means some provider waited on a chain of requests one after
        // another. The failure message lists every round.
        QVERIFY2(rounds.size() <= 2, qPrintable(rounds.join(QStringLiteral(" | "))));
        QVERIFY(container.read(userProfileProvider).hasData());
        // The gated run must reach the same data as the direct test: Arta's two applications.
        QCOMPARE(container.read(workerStatsProvider).value()->applications, 2);
        QCOMPARE(container.read(recentApplicationsProvider).value()->size(), 2);
        for (state::ProviderSubscription& subscription : home)
            subscription.close();
    }
};

QTEST_GUILESS_MAIN(TestDashboardBackend)
#include "tst_dashboard_backend.moc"
