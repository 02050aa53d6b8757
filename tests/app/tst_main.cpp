// The entry point's start-up on a machine without a stored session: the launch screen is handed
// over at once, before the stored session is read; the backend client is initialised from the
// build settings before the root takes its place, and the root is the provider scope holding the
// application.

#include "app.h"
#include "core/di/app_plugins.h"
#include "fake_plugins.h"
#include "main.h"
#include "plugins/engine_host.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/app/session_boundary.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "supabase/supabase_client.h"
#include "talvine_build_settings.h"

#include <QTest>

using namespace talvine;

namespace {

class FakeHost final : public plugins::EngineHost {
public:
    plugins::PluginRegistry& registry() override { return plugins.registry; }
    void setRoot(QWidget* widget) override
    {
        roots.append({QString::fromLatin1(widget->metaObject()->className()), supabase::isSupabaseInitialized()});
        root.reset(widget);
    }
    void fail(const QString& reason) override { failure = reason; }

    struct Root {
        QString type;
        bool clientReady = false;
    };
    testing::FakePlugins plugins;
    std::unique_ptr<QWidget> root;
    QList<Root> roots;  // every root handed over, in order
    QString failure;
};

}  // namespace

class TestMain : public QObject {
    Q_OBJECT
private slots:
    void startsTheRootOnceTheClientIsReady();
};

void TestMain::startsTheRootOnceTheClientIsReady()
{
    FakeHost host;
    runApplication(host);
    QCOMPARE(AppPlugins::registry(), &host.plugins.registry);
    QVERIFY(!host.roots.isEmpty());
    QCOMPARE(host.roots.first().type, QString::fromLatin1(AppLaunchScreen::staticMetaObject.className()));
    QVERIFY(!host.roots.first().clientReady);
    QTRY_VERIFY(host.roots.size() == 2 || !host.failure.isEmpty());
    QVERIFY2(host.failure.isEmpty(), qPrintable(host.failure));
    QVERIFY(host.roots.last().clientReady);
    QCOMPARE(supabase::supabaseClient().options().url, QUrl(QString::fromLatin1(build::kBackendUrl)));
    QCOMPARE(supabase::supabaseClient().options().anonKey, QString::fromLatin1(build::kAnonKey));
    QVERIFY(supabase::supabaseClient().options().autoRefreshToken);
    QVERIFY(supabase::supabaseClient().options().detectSessionInLinks);

    auto* scope = dynamic_cast<ProviderScope*>(host.root.get());
    QVERIFY(scope);
    // The scope holds the session boundary, which holds the application root.
    auto* boundary = qobject_cast<SessionBoundary*>(scope->child());
    QVERIFY(boundary);
    auto* app = qobject_cast<TalvineApp*>(boundary->child());
    QVERIFY(app);
    // No stored language on a first start.
    QTRY_COMPARE(app->router()->matchedLocation(), QStringLiteral("/language-selection"));
    host.root.reset();
    AppPlugins::install(nullptr);
}

QTEST_MAIN(TestMain)
#include "tst_main.moc"
