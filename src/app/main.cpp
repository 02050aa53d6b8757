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
// (at once when the screen is gone or not shown, as nothing is then waiting to be painted).
// Continuations asked for before the screen is watched wait for it.
class AfterFirstFrame final : public QObject {
public:
    void watch(QWidget* screen)
    {
        m_screen = screen;
        m_watching = true;
        screen->installEventFilter(this);
    }

    void then(std::function<void()> next)
    {
        if (m_painted || (m_watching && (!m_screen || !m_screen->isVisible()))) {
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
    QPointer<QWidget> m_screen;
    bool m_watching = false;
    bool m_painted = false;
    std::vector<std::function<void()>> m_next;
};

// Initialises the backend client (the stored session is read from the secret store on a thread
// of its own meanwhile), then, once the launch screen's first frame is out, hands the root to the
// host. Runs on the UI thread without blocking it.
QCoro::Task<void> startApplication(plugins::EngineHost* host, std::shared_ptr<AfterFirstFrame> firstFrame)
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
    firstFrame->then([host, firstFrame] {
        host->setRoot(createApplicationRoot());
        startup::mark("application root");
    });
}

}  // namespace

void runApplication(plugins::EngineHost& host)
{
    AppPlugins::install(&host.registry());
    // The first frame is the launch screen, in the theme the root starts with, while the stored
    // session is read from the secret store (started first, as it takes longest); the root takes
    // its place when the client is ready and that frame has been painted.
    auto firstFrame = std::make_shared<AfterFirstFrame>();
    startApplication(&host, firstFrame);
    AppTheme::apply(TalvineApp::systemBrightness());
    auto* launchScreen = new AppLaunchScreen;
    // While the session is read, what the screens after the launch screen need is loaded: the
    // text fonts (the launch screen shows no text), one at a time, ending with the launch screen,
    // and the TLS backend of the realtime sockets on a pool thread. Not before the first frame:
    // the window's own plugins load then, and libraries load one at a time. (Asked before the
    // screen is watched, so it waits for the paint even though the screen is not shown yet.)
    firstFrame->then([warmUp = QPointer<FontWarmUp>(new FontWarmUp(launchScreen))] {
        supabase::preloadTlsBackend();
        if (warmUp)
            warmUp->start();
    });
    firstFrame->watch(launchScreen);
    host.setRoot(launchScreen);
    // The fonts are read on a pool thread while the launch screen's first frame is painted: it
    // shows no text, and the first text drawn waits for them. (Not before the screen is shown:
    // showing widgets reads the font database, which the registration holds.)
    AppFonts::startRegisteringBundledFonts();
    startup::mark("launch screen");
}

}  // namespace talvine
