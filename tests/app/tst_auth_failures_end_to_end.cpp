// The ways in and out that go wrong, on the real application root against the local backend: a
// sign-in that comes back failed is said so on the sign-in screen, a session whose refresh the
// server refuses ends on the sign-in screen with a word on why, signing out without a network
// still forgets the session on this machine, and a start without one says so on the router's error
// page after one read of the role.

#include "app_machine.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "router/router_error_page.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"

#include <QDateTime>
#include <QJsonDocument>
#include <QTest>
#include <QUuid>

using namespace talvine;
using namespace talvine::testing;

namespace {

constexpr int kTimeoutMs = kEndToEndTimeoutMs;

QString storageKey()
{
    return supabase::SupabaseClient::defaultStorageKey(localBackendUrl());
}

// The session the machine keeps, as stored.
QJsonObject storedSession(const AppMachine& machine)
{
    return QJsonDocument::fromJson(machine.store->values.value(storageKey()).toUtf8()).object();
}

}  // namespace

class TestAuthFailuresEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void aFailedSignInIsShown_data()
    {
        QTest::addColumn<QString>("back");  // what the browser hands back; {code}: a code nobody issued
        QTest::addColumn<QString>("message");
        QTest::newRow("denied at the provider") << "talvine://auth?error=access_denied&error_code=access_denied"
                                                   "&error_description=The+user+denied+access#error=access_denied&sb="
                                                << "The user denied access";
        QTest::newRow("a code the backend does not know") << "talvine://auth?code={code}"
                                                          << "invalid flow state, no valid flow state found";
    }
    void aFailedSignInIsShown()
    {
        QFETCH(QString, back);
        QFETCH(QString, message);
        DesktopMachine machine;
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
        BackendClient& backend = *machine.backend;
        backend.launcher.onLaunch = [&backend, back](QUrl) -> QCoro::Task<void> {
            QString link = back;
            link.replace(QLatin1String("{code}"), QUuid::createUuid().toString(QUuid::WithoutBraces));
            backend.links.deliver(QUrl(link));
            co_return;
        };
        LoginScreen* screen = machine.find<LoginScreen>();
        QVERIFY(screen);
        QTest::mouseClick(screen->googleButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(screen->errorMessage(), std::optional<QString>(message), kTimeoutMs);
        QVERIFY(screen->errorAlert()->isVisible());
        QCOMPARE(screen->errorAlert()->title(), QStringLiteral("Sign in failed"));
        QCOMPARE(machine.location(), QStringLiteral("/login"));
        QVERIFY(!backend->auth().currentSession());
    }

    void aRefusedRefreshEndsOnTheSignInScreen()
    {
        DesktopMachine machine;
        const QString email = freshEmail(QStringLiteral("e2e-expiry"));
        machine.signIn(email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/role-selection"), kTimeoutMs);
        const QString accessToken = machine.backend->client->auth().currentSession()->accessToken;

        // The server ends this session, and the app is closed until its access token has expired.
        machine.stop();
        const QUrl logout = withQueryItem(backendAddress(QStringLiteral("/auth/v1/logout")), QStringLiteral("scope"),
                                          QStringLiteral("local"));
        QCOMPARE(rawRequest(
                     "POST", logout,
                     {{"apikey", localBackendAnonKey().toUtf8()}, {"Authorization", "Bearer " + accessToken.toUtf8()}})
                     .status,
                 204);
        QJsonObject session = storedSession(machine);
        QVERIFY(!session.isEmpty());
        session.insert(QStringLiteral("expires_at"), double(QDateTime::currentSecsSinceEpoch() - 60));
        machine.store->values.insert(storageKey(),
                                     QString::fromUtf8(QJsonDocument(session).toJson(QJsonDocument::Compact)));

        // Started again, the refresh is refused: the sign-in screen says why.
        machine.open();
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<LoginScreen>(), kTimeoutMs);
        LoginScreen* screen = machine.find<LoginScreen>();
        QTRY_VERIFY(screen->errorAlert()->isVisible());
        QCOMPARE(screen->errorAlert()->title(), QStringLiteral("Session expired"));
        QCOMPARE(screen->errorMessage(),
                 std::optional<QString>(QStringLiteral("Your session has ended. Please sign in again.")));
        QVERIFY(!machine.backend->client->auth().currentSession());
        QVERIFY(!machine.store->values.contains(storageKey()));

        // Signing in again goes on as ever.
        machine.signIn(email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/role-selection"), kTimeoutMs);
    }

    void anOfflineSignOutForgetsTheSession()
    {
        auto network = std::make_shared<RecordingTransport>();
        AppMachine machine(true);
        machine.transport = network;
        machine.start();
        machine.root->resize(1280, 800);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
        machine.signIn(demo::workerJonas.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<DashboardBranchScaffold>(), kTimeoutMs);
        machine.tab(4);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<SettingsScreen>() && machine.find<SettingsScreen>()->profile(),
                                 kTimeoutMs);
        QVERIFY(machine.store->values.contains(storageKey()));

        // The network goes; the user signs out.
        network->failNext = 1'000'000;
        const qsizetype sent = network->requests.size();
        QTest::mouseClick(machine.find<SettingsScreen>()->accountSection()->logoutButton(), Qt::LeftButton);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
        QVERIFY(!machine.store->values.contains(storageKey()));
        QVERIFY(!machine.backend->client->auth().currentSession());
        // The server was asked to end the session, and could not be reached.
        bool asked = false;
        for (qsizetype i = sent; i < network->requests.size(); ++i)
            asked = asked || network->requests.at(i).url.path() == QLatin1String("/auth/v1/logout");
        QVERIFY(asked);
    }

    void aStartWithoutANetworkShowsTheErrorPageAfterOneRead()
    {
        DesktopMachine machine;
        machine.signIn(demo::workerMira.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
        machine.stop();

        // The next start, with the stored session, and no request reaches the backend.
        auto network = std::make_shared<RecordingTransport>();
        network->failNext = 1'000'000;
        machine.transport = network;
        machine.open();
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<router::RouterErrorPage>(), kTimeoutMs);
        QVERIFY(machine.backend->client->auth().currentSession());
        // The page came after the gate's own read, not after the profile's retries, which go on
        // for the screens that show the profile.
        const state::AsyncValue<std::optional<QJsonObject>> profile = machine.container().read(userProfileProvider);
        QVERIFY(profile.isLoading());
        QVERIFY(!profile.hasError());
    }
};

QTEST_MAIN(TestAuthFailuresEndToEnd)
#include "tst_auth_failures_end_to_end.moc"
