/*
 * Tests the application root widget inside a provider scope with a fake backend and an overridden
 * router. It covers the launch screen held until a router can build a page, the background painted
 * for each theme mode, and brightness that follows the chosen mode or the desktop. It also covers
 * a locale reaching the texts, a rebuilt router replacing the view, and how widgets find their
 * scope's container. Most tests build the same pieces in order: a FakeBackendClient, a router, a
 * ProviderScope overriding the backend and router providers, then a TalvineApp on that scope's
 * container, set as the scope's child. DesktopTheme swaps Qt's platform theme pointer for its own
 * lifetime, so a test can switch the desktop between dark and light.
 */
#include "app.h"

#include "core/di/supabase_client_provider.h"
#include "core/localization/app_localizations.h"
#include "core/localization/locale_provider.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "fake_backend_client.h"
#include "fake_plugins_test_case.h"
#include "router/router_view.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "test_latch.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTest>
#include <private/qguiapplication_p.h>
#include <qpa/qplatformtheme.h>
#include <qpa/qwindowsysteminterface.h>

using namespace talvine;

// Lets ThemeMode and Brightness serve as data-driven test columns through QTest::addColumn and
// QFETCH.
Q_DECLARE_METATYPE(ThemeMode)
Q_DECLARE_METATYPE(Brightness)

namespace {

// The object name is what tests compare against currentPage()->objectName() to tell which route
// built the page shown; the page is returned with no parent.
QWidget* labelPage(const QString& name)
{
    auto* page = new QWidget;
    page->setObjectName(name);
    return page;
}

// The desktop's theme while it lives, in the platform theme's place: its palette's window colour
// and its appearance are the test's to switch.
class DesktopTheme final : public QPlatformTheme {
public:
    // std::exchange installs this object as the platform theme and keeps the one it replaced,
    // which the destructor restores, so instances must be destroyed in reverse order of creation;
    // it starts light so the palette is set before anything reads it.
    DesktopTheme() : m_replaced(std::exchange(QGuiApplicationPrivate::platform_theme, this)) { setDark(false); }
    ~DesktopTheme() override { QGuiApplicationPrivate::platform_theme = m_replaced; }

    void setDark(bool dark)
    {
        // Only the Window role is set, so the desktop's darkness is switched through this one
        // colour, dark grey or white.
        m_palette.setColor(QPalette::Window, dark ? QColor(0x20, 0x20, 0x20) : QColor(Qt::white));
    }
    void setAppearance(Appearance appearance) { m_appearance = appearance; }

    // Only the system palette is offered; for any other palette type this theme answers nullptr.
    const QPalette* palette(Palette type) const override { return type == SystemPalette ? &m_palette : nullptr; }
    Appearance appearance() const override { return m_appearance; }

private:
    QPlatformTheme* m_replaced;
    QPalette m_palette;
    // Stays Unknown until a test calls setAppearance, so by default only the palette tells dark
    // from light.
    Appearance m_appearance = Appearance::Unknown;
};

// The application root on a router of one page ("page"), in a scope shown at 320 by 240.
struct ShownApp {
    // A single route "/" building a page named "page", so tests can wait on router.hasPage()
    // before grabbing.
    static router::RouterConfig onePage()
    {
        router::RouterConfig config;
        config.routes
            = {router::Route(QStringLiteral("/"), [](const router::RouterState&) { return labelPage("page"); })};
        return config;
    }

    // Members are built in declaration order: backend and router exist before the scope overrides
    // its providers with them, and app is created last from the scope's container; they are
    // destroyed in reverse, so the scope and its child go before the router and backend they point
    // at.
    ShownApp()
    {
        scope.setChild(app);
        scope.resize(320, 240);
        scope.show();
    }

    testing::FakeBackendClient backend;
    router::Router router{onePage()};
    ProviderScope scope{testing::overriding(
        {supabaseClientProvider.overrideWithValue(backend.get()), appRouterProvider.overrideWithValue(&router)})};
    // Not deleted by this struct: the constructor hands it to the scope with setChild.
    TalvineApp* app = new TalvineApp(scope.container());
};

}  // namespace

class TestApp : public testing::FakePluginsTestCase {
    Q_OBJECT
private slots:
    void launchScreenUntilTheRouterHasAPage();
    void background_data();
    void background();
    void themeChangesApplyAtOnce();
    void systemModeFollowsTheDesktop_data();
    void systemModeFollowsTheDesktop();
    void localeReachesTheTexts();
    void aNewRouterReplacesTheView();
    void widgetsFindTheirScope();
};

// The redirect awaits the latch, so the router cannot settle on a page until latch.open(); until
// then the app must show its launch screen.
void TestApp::launchScreenUntilTheRouterHasAPage()
{
    testing::FakeBackendClient backend;
    Latch latch;
    std::unique_ptr<router::Router> router;
    {
        router::RouterConfig config;
        config.routes
            = {router::Route(QStringLiteral("/"), [](const router::RouterState&) { return labelPage("home"); })};
        config.redirect = [&latch](const router::RouterState&) -> QCoro::Task<std::optional<QString>> {
            co_await latch.wait();
            co_return std::nullopt;
        };
        // The router is held outside the scope and declared before it, so it outlives the scope
        // that points at it.
        router = std::make_unique<router::Router>(std::move(config));
    }
    ProviderScope scope(testing::overriding(
        {supabaseClientProvider.overrideWithValue(backend.get()), appRouterProvider.overrideWithValue(router.get())}));
    auto* app = new TalvineApp(scope.container());
    scope.setChild(app);
    scope.show();
    // Checked right after show(), before the event loop has run, while the redirect is still
    // waiting on the latch.
    QVERIFY(dynamic_cast<AppLaunchScreen*>(app->currentPage()));
    QVERIFY(app->currentPage()->isVisible());
    latch.open();
    // QTRY because the redirect's coroutine resumes only once the event loop runs after open().
    QTRY_COMPARE(app->currentPage()->objectName(), QStringLiteral("home"));
    QVERIFY(app->currentPage()->isVisible());
    // Pages find the application's toaster.
    AppToaster* toaster = AppToaster::find(app->currentPage());
    QVERIFY(toaster);
    // It lies on the window, above the pages and the sheets and viewers opened there.
    QCOMPARE(toaster->parentWidget(), app->window());
    // Lets queued events run before checking that the toaster is the window's last child, which Qt
    // paints above its siblings.
    QCoreApplication::processEvents();
    QCOMPARE(app->window()->children().last(), toaster);
}

void TestApp::background_data()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::addColumn<QRgb>("colour");
    QTest::newRow("dark") << ThemeMode::dark << QRgb(0xFF060B17);
    QTest::newRow("light") << ThemeMode::light << QRgb(0xFFF6F8FC);
}

void TestApp::background()
{
    QFETCH(ThemeMode, mode);
    QFETCH(QRgb, colour);

    ShownApp shown;
    // Waits for the first page so the grab shows the settled app rather than the launch screen.
    QTRY_VERIFY(shown.router.hasPage());
    testing::waitForTask(shown.scope.container().read(themeModeProvider.notifier()).setThemeMode(mode));
    const QImage image = shown.app->grab().toImage();
    // Two opposite corners, 5 pixels in, so the mode's colour must fill the whole background, not
    // one spot.
    QCOMPARE(image.pixel(5, 5), colour);
    QCOMPARE(image.pixel(image.width() - 5, image.height() - 5), colour);
}

void TestApp::themeChangesApplyAtOnce()
{
    testing::FakeBackendClient backend;
    // An empty config has no routes; only brightness is read here, so the app is neither given a
    // page nor shown.
    router::Router router(router::RouterConfig{});
    ProviderScope scope(testing::overriding(
        {supabaseClientProvider.overrideWithValue(backend.get()), appRouterProvider.overrideWithValue(&router)}));
    auto* app = new TalvineApp(scope.container());
    scope.setChild(app);
    auto& notifier = scope.container().read(themeModeProvider.notifier());
    // Each comparison runs right after the task finishes, so a mode change must reach the app with
    // no event loop turn in between.
    testing::waitForTask(notifier.setThemeMode(ThemeMode::dark));
    QCOMPARE(app->brightness(), Brightness::dark);
    // brightnessOf with no widget must move together with the app's own brightness.
    QCOMPARE(AppTheme::brightnessOf(nullptr), Brightness::dark);
    testing::waitForTask(notifier.setThemeMode(ThemeMode::light));
    QCOMPARE(app->brightness(), Brightness::light);
    QCOMPARE(AppTheme::brightnessOf(nullptr), Brightness::light);
    testing::waitForTask(notifier.setThemeMode(ThemeMode::system));
    // In system mode the app must match what its systemBrightness reports, whatever the test
    // machine's desktop is.
    QCOMPARE(app->brightness(), app->systemBrightness().current());
}

void TestApp::systemModeFollowsTheDesktop_data()
{
    QTest::addColumn<ThemeMode>("mode");
    QTest::addColumn<bool>("toDark");  // the desktop switches to dark (else to light)
    QTest::addColumn<QString>("how");  // the palette with a theme change, the appearance with one, the
                                       // palette with a palette change
    QTest::addColumn<Brightness>("expected");
    QTest::newRow("system, to dark") << ThemeMode::system << true << "palette" << Brightness::dark;
    QTest::newRow("system, to light") << ThemeMode::system << false << "palette" << Brightness::light;
    QTest::newRow("system, to a dark appearance") << ThemeMode::system << true << "appearance" << Brightness::dark;
    QTest::newRow("system, to light on a palette change")
        << ThemeMode::system << false << "palette change" << Brightness::light;
    QTest::newRow("system, to dark on a palette change")
        << ThemeMode::system << true << "palette change" << Brightness::dark;
    // An explicit mode ignores the desktop: the expected brightness stays the chosen one whichever
    // way the desktop moves.
    QTest::newRow("light chosen, desktop to dark") << ThemeMode::light << true << "palette" << Brightness::light;
    QTest::newRow("dark chosen, desktop to light") << ThemeMode::dark << false << "palette" << Brightness::dark;
}

void TestApp::systemModeFollowsTheDesktop()
{
    QFETCH(ThemeMode, mode);
    QFETCH(bool, toDark);
    QFETCH(QString, how);
    QFETCH(Brightness, expected);

    // Declared before shown, so the desktop theme is installed before the app reads it and
    // restored only after the app is gone.
    DesktopTheme desktop;
    // The desktop starts opposite to where it will switch, so every switch is a real change; in
    // system mode the app's starting brightness is checked against it.
    desktop.setDark(!toDark);
    ShownApp shown;
    TalvineApp* app = shown.app;
    QTRY_VERIFY(shown.router.hasPage());
    testing::waitForTask(shown.scope.container().read(themeModeProvider.notifier()).setThemeMode(mode));
    if (mode == ThemeMode::system)
        QCOMPARE(app->brightness(), toDark ? Brightness::light : Brightness::dark);

    // The desktop switches while the app runs.
    if (how == QLatin1String("appearance"))
        desktop.setAppearance(toDark ? QPlatformTheme::Appearance::Dark : QPlatformTheme::Appearance::Light);
    else
        desktop.setDark(toDark);
    // The "palette change" rows only send ApplicationPaletteChange and never announce a theme
    // change, so the app must also react to that event alone.
    if (how == QLatin1String("palette change")) {
        QEvent change(QEvent::ApplicationPaletteChange);
        QCoreApplication::sendEvent(qApp, &change);
    } else {
        // SynchronousDelivery handles the change before returning, so the comparisons below need
        // no wait. In the appearance row the palette stays white from the start while the
        // appearance becomes Dark, and dark is expected, so the appearance must outweigh the
        // palette.
        QWindowSystemInterface::handleThemeChange<QWindowSystemInterface::SynchronousDelivery>();
    }

    QCOMPARE(app->brightness(), expected);
    QCOMPARE(AppTheme::brightnessOf(nullptr), expected);
    // The painted background must follow too, not just the reported brightness.
    const QImage image = app->grab().toImage();
    QCOMPARE(image.pixel(5, 5),
             expected == Brightness::dark ? TalvineApp::kDarkBackground : TalvineApp::kLightBackground);
}

void TestApp::localeReachesTheTexts()
{
    testing::FakeBackendClient backend;
    router::Router router(router::RouterConfig{});
    ProviderScope scope(testing::overriding(
        {supabaseClientProvider.overrideWithValue(backend.get()), appRouterProvider.overrideWithValue(&router)}));
    scope.setChild(new TalvineApp(scope.container()));
    // setLocale is not awaited and the comparison runs at once, so the locale must reach
    // AppLocalizations synchronously.
    scope.container().read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("tr")));
    QCOMPARE(AppLocalizations::of(&scope).locale().languageCode, QStringLiteral("tr"));
    scope.container().read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("en")));
    QCOMPARE(AppLocalizations::of(&scope).locale().languageCode, QStringLiteral("en"));
}

void TestApp::aNewRouterReplacesTheView()
{
    testing::FakeBackendClient backend;
    // Counts provider builds; each build makes a router whose page is named after the count, so
    // page-1 and page-2 tell the first router from the rebuilt one.
    int built = 0;
    // Keeps every built router alive for the scope's lifetime, since the provider hands out only
    // raw pointers.
    std::vector<std::unique_ptr<router::Router>> routers;
    ProviderScope scope(testing::overriding({
        supabaseClientProvider.overrideWithValue(backend.get()),
        appRouterProvider.overrideWith([&](state::Ref&) {
            const QString name = QStringLiteral("page-%1").arg(++built);
            router::RouterConfig config;
            config.routes
                = {router::Route(QStringLiteral("/"), [name](const router::RouterState&) { return labelPage(name); })};
            routers.push_back(std::make_unique<router::Router>(std::move(config)));
            return routers.back().get();
        }),
    }));
    auto* app = new TalvineApp(scope.container());
    scope.setChild(app);
    scope.show();
    QTRY_COMPARE(app->currentPage()->objectName(), QStringLiteral("page-1"));
    // Invalidating makes the provider build again; app->router() is compared with no wait, so the
    // app must switch routers synchronously, while the new page arrives later.
    scope.container().invalidate(appRouterProvider);
    QCOMPARE(app->router(), routers.back().get());
    QTRY_COMPARE(app->currentPage()->objectName(), QStringLiteral("page-2"));
}

void TestApp::widgetsFindTheirScope()
{
    auto outer = std::make_unique<ProviderScope>();
    auto* inside = new QWidget;
    outer->setChild(inside);
    auto inner = std::make_unique<ProviderScope>();
    QWidget loose;
    QCOMPARE(ProviderScope::containerOf(inside), &outer->container());
    // A scope widget resolves to its own container, even with no child set.
    QCOMPARE(ProviderScope::containerOf(inner.get()), &inner->container());
    // A widget not placed under a scope has none, however many exist.
    QCOMPARE(ProviderScope::containerOf(&loose), nullptr);
    // Destroying another scope must not give the loose widget a container.
    inner.reset();
    QCOMPARE(ProviderScope::containerOf(&loose), nullptr);

    // The child goes before the container it listens to.
    QPointer<QWidget> child = inside;
    // Destroying the scope deletes its child with it, which the QPointer sees as null.
    outer.reset();
    QVERIFY(!child);
}

QTEST_MAIN(TestApp)
#include "tst_app.moc"
