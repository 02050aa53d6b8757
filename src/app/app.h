#pragma once

#include "core/theme/brightness.h"
#include "core/theme/system_brightness.h"
#include "core/theme/theme_provider.h"

#include "router/router.h"
#include "router/router_view.h"
#include "state/provider_container.h"

#include <QPointer>
#include <QWidget>

#include <optional>

class QStackedLayout;

namespace talvine {

// The application root: binds the theme mode, the locale and the router of the state container,
// paints the background behind every page, installs the toaster (which lies over the whole
// window) and shows the launch screen until the router has a page.
class TalvineApp : public QWidget {
    Q_OBJECT

public:
    static constexpr QRgb kDarkBackground = 0xFF060B17;
    static constexpr QRgb kLightBackground = 0xFFF6F8FC;

    explicit TalvineApp(state::ProviderContainer& container, QWidget* parent = nullptr);
    ~TalvineApp() override;

    Brightness brightness() const { return m_brightness; }
    router::Router* router() const { return m_router; }
    router::RouterView* routerView() const { return m_routerView; }
    // The page the user sees: the router's, or the launch screen before the router has one.
    QWidget* currentPage() const;

    // The desktop's brightness, which the system theme mode follows.
    const SystemBrightness& systemBrightness() const { return m_systemBrightness; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void applyThemeMode(ThemeMode mode);
    void setRouter(router::Router* router);
    void updateShownPage();
    void openClickedNotifications();

    state::ProviderContainer& m_container;
    SystemBrightness m_systemBrightness;
    QStackedLayout* m_stack;
    QWidget* m_launchScreen;
    QPointer<QWidget> m_toaster;
    QPointer<router::Router> m_router;
    QPointer<router::RouterView> m_routerView;
    Brightness m_brightness = Brightness::light;
};

// The root of the widget tree: the state container's scope, inside it the session boundary, inside
// that TalvineApp (built anew whenever the signed-in user changes). Tests pass overrides in
// `options`.
QWidget* createApplicationRoot(state::ContainerOptions options = {});

}  // namespace talvine
