#include "main.h"

#include "app.h"
#include "clock/first_paint.h"
#include "clock/startup_marks.h"
#include "core/di/app_plugins.h"
#include "core/network/supabase_client.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_warm_up.h"
#include "core/theme/system_brightness.h"
#include "plugins/engine_host.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "supabase/supabase_client.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>

namespace talvine {
namespace {

// Calls `next` once the launch screen's first frame is out (at once when the screen is not shown,
// as nothing is then waiting to be painted); dropped when the screen goes first.
void afterFirstFrame(QWidget* screen, std::function<void()> next)
{
    if (!screen->isVisible()) {
        next();
        return;
    }
    startup::onFirstPaint(screen, [next = std::move(next)] {
        startup::mark("launch screen painted");
        // After the paint the frame is flushed to the screen; the next turn of the loop comes
        // after that.
        QTimer::singleShot(0, QCoreApplication::instance(), next);
    });
}

// Initialises the backend client (the stored session is read from the secret store on a thread
// of its own meanwhile), then hands the root to the host. Runs on the UI thread without blocking
// it; started once the launch screen's first frame is out.
QCoro::Task<void> startApplication(plugins::EngineHost* host)
{
    QString failure;
    try {
        co_await initializeBackendClient();
        startup::mark("session restored (keychain read)");
    } catch (const std::exception& e) {
        failure = QString::fromUtf8(e.what());
    } catch (...) {
        failure = QStringLiteral("the backend client could not be initialised");
    }
    if (!failure.isEmpty()) {
        host->fail(failure);
        co_return;
    }
    host->setRoot(createApplicationRoot());
    startup::mark("application root");
}

}  // namespace

void runApplication(plugins::EngineHost& host)
{
    AppPlugins::install(&host.registry());
    // The first frame is the launch screen, in the theme the root starts with. Everything else
    // starts once that frame is out, as work on other threads slows the frame down (they map
    // libraries and memory while it is painted): the read of the stored session first, as it
    // takes longest (the root takes the screen's place when the client is ready); then, while the
    // session is read, what the screens after the launch screen need: the bundled fonts on a pool
    // thread, the TLS backend of the realtime sockets on another, and the text fonts' engines, one
    // at a time, ending with the launch screen.
    AppTheme::apply(SystemBrightness::read());
    auto* launchScreen = new AppLaunchScreen;
    host.setRoot(launchScreen);
    afterFirstFrame(launchScreen, [host = &host, warmUp = QPointer<FontWarmUp>(new FontWarmUp(launchScreen))] {
        startApplication(host);
        AppFonts::startRegisteringBundledFonts();
        supabase::preloadTlsBackend();
        if (warmUp)
            warmUp->start();
    });
    startup::mark("launch screen");
}

}  // namespace talvine
