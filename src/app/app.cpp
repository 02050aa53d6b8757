/*
 * Builds the widget root of the app and the page host inside it. createApplicationRoot nests a
 * provider scope, then a session boundary, then a factory that builds TalvineApp. Each TalvineApp
 * subscribes to the theme, locale and router providers with fireImmediately, so its first state is
 * set during construction. The router subscription places a RouterView in a stacked layout that
 * otherwise shows the launch screen, and each router change picks which of the two is current. The
 * background is painted from the brightness the theme mode resolves to.
 */
#include "app.h"

#include "clock/startup_marks.h"
#include "core/di/supabase_client_provider.h"
#include "core/localization/app_localizations.h"
#include "core/localization/locale_provider.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/auth/presentation/controllers/sign_in_notice.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/presentation/controllers/notification_actions.h"
#include "router/router_view.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/app/session_boundary.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "state/provider_container.h"

#include <QApplication>
#include <QLocale>
#include <QPainter>
#include <QStackedLayout>

namespace talvine {
TalvineApp::TalvineApp(state::ProviderContainer& container, QWidget* parent) : QWidget(parent), m_container(container)
{
    setObjectName(QStringLiteral("TalvineApp"));
    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_launchScreen = new AppLaunchScreen(this);
    m_stack->addWidget(m_launchScreen);
    // The toasts of every page show over the whole window, its sheets and viewers included.
    m_toaster = AppToaster::install(this);

    // Firing at once applies the current mode during construction, so the first paint already uses
    // the right brightness.
    container.listen(themeModeProvider, this, [this](const ThemeMode& mode) { applyThemeMode(mode); },
                     {.fireImmediately = true});
    // The system mode follows the desktop while the app runs.
    connect(&m_systemBrightness, &SystemBrightness::changed, this, [this] {
        // Reapplies the system mode when the desktop's brightness changes while that mode is
        // chosen; under light or dark the change is ignored.
        if (m_container.read(themeModeProvider) == ThemeMode::system)
            applyThemeMode(ThemeMode::system);
    });
    container.listen(localeProvider, this,
                     [](const AppLocale& locale) {
                         AppLocalizations::setCurrent(
                             AppLocalizations::resolve(locale, QLocale::system().uiLanguages()));
                     },
                     {.fireImmediately = true});
    container.listen(appRouterProvider, this, [this](router::Router* const& router) { setRouter(router); },
                     {.fireImmediately = true});
    openClickedNotifications();
}

// A clicked desktop notification opens as it does from the sheet.
void TalvineApp::openClickedNotifications()
{
    // The service is read once. Because the connection has this widget as its context, it ends
    // when the widget is destroyed.
    const std::shared_ptr<NotificationService> service = m_container.read(notificationServiceProvider);
    connect(service.get(), &NotificationService::activated, this,
            [this](const QJsonObject& row) { openNotificationFromDesktop(this, row); });
}

TalvineApp::~TalvineApp() = default;

QWidget* TalvineApp::currentPage() const
{
    // The launch screen stands in until a router, its view and a router page all exist. The
    // QPointers become null if the router or view is deleted.
    if (m_routerView && m_router && m_router->hasPage())
        return m_routerView->currentPage();
    return m_launchScreen;
}

void TalvineApp::applyThemeMode(ThemeMode mode)
{
    switch (mode) {
    case ThemeMode::light:
        m_brightness = Brightness::light;
        break;
    case ThemeMode::dark:
        m_brightness = Brightness::dark;
        break;
    case ThemeMode::system:
        // Takes the desktop's brightness as it is now; later desktop changes come back here
        // through the SystemBrightness connection.
        m_brightness = m_systemBrightness.current();
        break;
    }
    // No transition: the new theme applies at once.
    AppTheme::apply(m_brightness);
    // Repaints the background, whose colour depends on m_brightness.
    update();
}

void TalvineApp::setRouter(router::Router* router)
{
    // Without this check, setting the same router again would tear down its view and build a new
    // one.
    if (m_router == router)
        return;
    if (m_routerView) {
        // The old view leaves the stack and is deleted at once, so at most one router view is ever
        // in the stack.
        m_stack->removeWidget(m_routerView);
        delete m_routerView.data();
    }
    m_router = router;
    // With a null router no view is made, and updateShownPage returns to the launch screen.
    if (router) {
        m_routerView = new router::RouterView(router, this);
        m_stack->addWidget(m_routerView);
        connect(router, &router::Router::changed, this, &TalvineApp::updateShownPage);
    }
    updateShownPage();
}

void TalvineApp::updateShownPage()
{
    const bool hasPage = m_router && m_routerView && m_router->hasPage();
    // The cast gives both branches the type QWidget*.
    m_stack->setCurrentWidget(hasPage ? static_cast<QWidget*>(m_routerView) : m_launchScreen);
    if (m_toaster)
        m_toaster->raise();  // the stack raises the page it shows; the toasts stay above it
}

void TalvineApp::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Fills the whole rectangle on every paint, so areas no page covers still show the theme
    // background.
    painter.fillRect(rect(), QColor::fromRgba(m_brightness == Brightness::dark ? kDarkBackground : kLightBackground));
}

void TalvineApp::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // The title goes on the top-level window, since this widget sits inside the scope and the
    // boundary. It is set on every show, including each rebuild after the user changes.
    window()->setWindowTitle(QStringLiteral("Talvine"));
}

QWidget* createApplicationRoot(state::ContainerOptions options)
{
    auto* scope = new ProviderScope(std::move(options));
    state::ProviderContainer& container = scope->container();
    startup::mark("provider container");
    // From the start, so that a sign-in link failing before the sign-in screen is kept for it.
    container.read(signInNoticeProvider);
    scope->setChild(new SessionBoundary(
        container, authEventSourceFor(*container.read(supabaseClientProvider)),
        [](state::ProviderContainer& c) { return new TalvineApp(c); }, scope));
    return scope;
}

}  // namespace talvine
