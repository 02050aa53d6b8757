#include "main.h"

#include "app.h"
#include "clock/startup_marks.h"
#include "core/di/app_plugins.h"
#include "core/network/supabase_client.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/theme/font_warm_up.h"
#include "plugins/engine_host.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "supabase/supabase_client.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QEvent>
#include <QPointer>
#include <QTimer>

#include <exception>
#include <functional>
#include <vector>

namespace talvine {
namespace {

// Calls the continuations, in the order given, once the launch screen's first frame is painted
// (at once when the screen is not shown, as nothing is then waiting to be painted). A child of the
// screen: continuations still waiting when it goes are dropped with it.
class AfterFirstFrame final : public QObject {
public:
    explicit AfterFirstFrame(QWidget* screen) : QObject(screen), m_screen(screen) { screen->installEventFilter(this); }

    void then(std::function<void()> next)
    {
        if (m_painted || !m_screen->isVisible()) {
            next();
            return;
        }
        m_next.push_back(std::move(next));
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Paint && !m_painted) {
            m_painted = true;
            watched->removeEventFilter(this);
            startup::mark("launch screen painted");
            // After the paint the frame is flushed to the screen; the next turn of the loop comes
            // after that.
            if (!m_next.empty()) {
                QTimer::singleShot(0, QCoreApplication::instance(), [next = std::exchange(m_next, {})] {
                    for (const std::function<void()>& step : next)
                        step();
                });
            }
        }
        return false;
    }

private:
    QWidget* m_screen;
    bool m_painted = false;
    std::vector<std::function<void()>> m_next;
};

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
    AppTheme::apply(TalvineApp::systemBrightness());
    auto* launchScreen = new AppLaunchScreen;
    host.setRoot(launchScreen);
    auto* firstFrame = new AfterFirstFrame(launchScreen);
    firstFrame->then([host = &host] { startApplication(host); });
    firstFrame->then([warmUp = QPointer<FontWarmUp>(new FontWarmUp(launchScreen))] {
        AppFonts::startRegisteringBundledFonts();
        supabase::preloadTlsBackend();
        if (warmUp)
            warmUp->start();
    });
    startup::mark("launch screen");
}

}  // namespace talvine
