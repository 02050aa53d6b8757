#include "main.h"

#include "app.h"
#include "clock/startup_marks.h"
#include "core/di/app_plugins.h"
#include "core/network/supabase_client.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "plugins/engine_host.h"
#include "shared/widgets/loading/app_launch_screen.h"

#include <QCoroTask>

#include <exception>

namespace talvine {
namespace {

// Initialises the backend client (the stored session is restored before it completes), then
// hands the root to the host. Runs on the UI thread without blocking it.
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
    AppFonts::registerBundledFonts();
    startup::mark("fonts");
    AppPlugins::install(&host.registry());
    startup::mark("app plugins");
    // The first frame is the launch screen, in the theme the root starts with, while the stored
    // session is read from the secret store; the root takes its place when the client is ready.
    AppTheme::apply(TalvineApp::systemBrightness());
    host.setRoot(new AppLaunchScreen);
    startup::mark("launch screen");
    startApplication(&host);
}

}  // namespace talvine
