#include "core/di/supabase_client_provider.h"
#include "core/routes/router_provider.h"
#include "fake_backend_client.h"
#include "fake_plugins_test_case.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QTest>

using namespace talvine;

class TestRouterProvider : public testing::FakePluginsTestCase {
    Q_OBJECT
private slots:
    void disposesTheRouterBeforeItsNotifier();
    void roleCacheOutlivesRouters();
    void firstRedirectOfTheClient_data();
    void firstRedirectOfTheClient();
};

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

    std::optional<bool> routerDisposedFirst;
    connect(notifier, &AuthChangeNotifier::disposed, this,
            [&] { routerDisposedFirst = router && router->isDisposed(); });
    container.invalidate(appRouterProvider);
    QCOMPARE(routerDisposedFirst, std::optional<bool>(true));
    QVERIFY(notifier->isDisposed());
    QTRY_VERIFY(!router && !notifier);  // both released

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
    if (language)
        plugins().preferences->values.insert("selected_locale", "en");
    testing::FakeBackendClient backend;
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    router::Router* router = container.read(appRouterProvider);
    QTRY_COMPARE(router->matchedLocation(), expected);
    QVERIFY(backend.transport->requests.isEmpty());
}

QTEST_MAIN(TestRouterProvider)
#include "tst_router_provider.moc"
