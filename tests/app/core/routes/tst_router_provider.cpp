/*
 * Tests the app router provider inside a `ProviderContainer` whose backend client is overridden. A
 * fake backend serves most tests; one test uses a real client aimed at a closed port. The tests
 * check three things about invalidating the router: the router is disposed before its
 * `AuthChangeNotifier`, both are released, and the session role cache survives. They also check
 * that the first redirect is decided from the stored locale without any backend request. Last, a
 * backend that cannot be reached ends on the router's error page after one build of the user
 * profile. Going to the same location again rebuilds the profile at once.
 */
#include "clock/manual_clock.h"
#include "core/di/supabase_client_provider.h"
#include "core/routes/router_provider.h"
#include "fake_backend_client.h"
#include "fake_plugins_test_case.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "state/provider_container.h"

#include <QHostAddress>
#include <QPointer>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTest>

using namespace talvine;

class TestRouterProvider : public testing::FakePluginsTestCase {
    Q_OBJECT
private slots:
    void disposesTheRouterBeforeItsNotifier();
    void roleCacheOutlivesRouters();
    void firstRedirectOfTheClient_data();
    void firstRedirectOfTheClient();
    void anUnreachableBackendEndsTheGateAfterOneTry_data();
    void anUnreachableBackendEndsTheGateAfterOneTry();
};

namespace {

// A backend client over the network to an address where nothing listens, with a stored session
// of `userId` that its initialisation restores: every request it sends fails to connect.
struct UnreachableBackendClient {
    // Shared with the options so the session stored below is the one the client finds when it
    // initialises.
    std::shared_ptr<supabase::MemorySecretStore> secrets = std::make_shared<supabase::MemorySecretStore>();
    std::unique_ptr<supabase::SupabaseClient> client;

    explicit UnreachableBackendClient(const QString& userId)
    {
        // Listening on localhost lets the system pick a free port; closing it right away leaves an
        // address where connections are refused.
        QTcpServer closed;
        closed.listen(QHostAddress::LocalHost);
        const quint16 port = closed.serverPort();
        closed.close();
        supabase::SupabaseOptions options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:%1").arg(port));
        options.anonKey = QStringLiteral("anon-key");
        options.autoRefreshToken = false;
        options.secretStore = secrets;
        // The session is stored before the client is built, with the current time, so `initialize`
        // restores it and `currentSession()` is set.
        testing::storeSession(*secrets, options.url, QJsonObject{{"id", userId}, {"email", "u@example.com"}}, userId,
                              QDateTime::currentSecsSinceEpoch());
        client = std::make_unique<supabase::SupabaseClient>(std::move(options));
        testing::waitForTask(client->initialize(), 5000);
    }
};

}  // namespace

// Returns null when the router's refresh source is not an `AuthChangeNotifier`, since
// `qobject_cast` yields null on a type mismatch.
static AuthChangeNotifier* notifierOf(router::Router* router)
{
    return qobject_cast<AuthChangeNotifier*>(router->config().refreshListenable.source);
}

void TestRouterProvider::disposesTheRouterBeforeItsNotifier()
{
    testing::FakeBackendClient backend;
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    QPointer<router::Router> router = container.read(appRouterProvider);
    QVERIFY(router);
    QPointer<AuthChangeNotifier> notifier = notifierOf(router);
    QVERIFY(notifier);

    // Records whether the router was already disposed when the notifier reported its own disposal.
    // If that signal never fires, the value stays empty and the comparison fails.
    std::optional<bool> routerDisposedFirst;
    connect(notifier, &AuthChangeNotifier::disposed, this,
            [&] { routerDisposedFirst = router && router->isDisposed(); });
    container.invalidate(appRouterProvider);
    QCOMPARE(routerDisposedFirst, std::optional<bool>(true));
    QVERIFY(notifier->isDisposed());
    // The `QPointer`s turn null only once the objects are deleted, which may happen later, hence
    // the retrying check.
    QTRY_VERIFY(!router && !notifier);  // both released

    // Reading after invalidation builds a new router with a new, live notifier.
    router::Router* next = container.read(appRouterProvider);
    QVERIFY(next && !next->isDisposed());
    QVERIFY(notifierOf(next) && !notifierOf(next)->isDisposed());
}

void TestRouterProvider::roleCacheOutlivesRouters()
{
    testing::FakeBackendClient backend;
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    const std::shared_ptr<SessionRoleCache> cache = container.read(sessionRoleCacheProvider);
    container.read(appRouterProvider);
    container.invalidate(appRouterProvider);
    container.read(appRouterProvider);
    // The same `shared_ptr` comes back after the router was rebuilt, so the cache is not tied to
    // the router's lifetime.
    QCOMPARE(container.read(sessionRoleCacheProvider), cache);
}

void TestRouterProvider::firstRedirectOfTheClient_data()
{
    QTest::addColumn<bool>("language");
    QTest::addColumn<QString>("expected");
    QTest::newRow("first start") << false << "/language-selection";
    QTest::newRow("language chosen, signed out") << true << "/login";
}

void TestRouterProvider::firstRedirectOfTheClient()
{
    QFETCH(bool, language);
    QFETCH(QString, expected);
    // Without a "selected_locale" preference the router sends the user to language selection. With
    // one, and no session in the fake backend, it sends them to login.
    if (language)
        plugins().preferences->values.insert("selected_locale", "en");
    testing::FakeBackendClient backend;
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    router::Router* router = container.read(appRouterProvider);
    QTRY_COMPARE(router->matchedLocation(), expected);
    // Both redirects are decided locally: the fake transport recorded no request.
    QVERIFY(backend.transport->requests.isEmpty());
}

void TestRouterProvider::anUnreachableBackendEndsTheGateAfterOneTry_data()
{
    QTest::addColumn<QString>("location");
    QTest::newRow("a start") << "/";
    QTest::newRow("a workspace address") << "/worker/jobs";
}

void TestRouterProvider::anUnreachableBackendEndsTheGateAfterOneTry()
{
    QFETCH(QString, location);
    plugins().preferences->values.insert("selected_locale", "en");
    ManualClock clock;  // the profile provider's retries wait for it: none comes by itself
    UnreachableBackendClient backend(QStringLiteral("user-1"));
    QVERIFY(backend.client->auth().currentSession());
    state::ProviderContainer container(
        testing::overriding({supabaseClientProvider.overrideWithValue(backend.client.get())}));
    router::Router* router = container.read(appRouterProvider);
    // For "/" the router's initial location is used; any other location is navigated to
    // explicitly.
    if (location != QLatin1String("/"))
        router->go(location);

    // The role cannot be read: the router's error page, after the read's own try.
    QTRY_VERIFY_WITH_TIMEOUT(router->error(), 20000);
    // The error page records the location that was asked for, whether it was the start or a
    // workspace path.
    QCOMPARE(router->error()->location, location);
    const state::ProviderElementBase* profile = container.elementOf(userProfileProvider);
    QVERIFY(profile);
    // Exactly one build of the profile ran before the router gave up.
    QCOMPARE(profile->buildCount(), 1);
    // The provider keeps its retries for the screens that show it.
    QVERIFY(profile->isWaitingToRetry());

    // Going there again tries again at once, not when the provider's retry is due.
    QSignalSpy changed(router, &router::Router::changed);
    router->go(location);
    QTRY_VERIFY_WITH_TIMEOUT(!changed.isEmpty(), 20000);
    QVERIFY(router->error());
    // A second build ran even though the manual clock never advanced, so it came from navigating,
    // not from the provider's retry timer.
    QCOMPARE(profile->buildCount(), 2);
    QVERIFY(profile->isWaitingToRetry());
}

QTEST_MAIN(TestRouterProvider)
#include "tst_router_provider.moc"
