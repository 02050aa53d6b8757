/*
 * Drives start-up: it claims the single instance or hands the start to the running one, shows the
 * main window, registers the native plugins and then runs the entry. The entry reports back
 * through setRoot and fail. A Registration given to the constructor replaces the generated
 * registration. A failure hides the window and ends the event loop with code 1 on its first turn.
 */
#include "runner.h"

#include "app_links_plugin.h"
#include "clock/startup_marks.h"
#include "generated_plugin_registrant.h"
#include "instance_hand_off.h"
#include "main_window.h"
#include "talvine_build_settings.h"

#include <QApplication>
#include <QDir>
#include <QLocalServer>
#include <QTimer>
#include <cstdio>

namespace talvine::desktop {

Runner::Runner(QApplication& app, Entry entry, Registration registerPlugins)
    : m_app(app), m_entry(std::move(entry)), m_registerPlugins(std::move(registerPlugins))
{}

Runner::~Runner() = default;

bool Runner::start(const QStringList& arguments)
{
    QApplication::setQuitOnLastWindowClosed(true);
    const std::optional<QUrl> link = AppLinksPlugin::linkFromArguments(arguments);
    InstanceHandOff::Claim instance = InstanceHandOff::claim(link);
    if (instance.handedOff)
        return false;

    // Added before the plugins are registered and the entry runs, which is when a module can first
    // be loaded.
    QCoreApplication::addLibraryPath(moduleDirectory());
    m_window = std::make_unique<MainWindow>();
    // The window maps while the plugins and the entry's first screen are made; nothing is painted
    // before the loop runs, so its first frame shows that screen.
    startup::markFirstPaint(m_window.get(), "first frame");
    m_window->show();
    startup::mark("window shown");

    if (m_registerPlugins) {
        m_registerPlugins(m_registry);
    } else {
        RunnerContext context;
        context.initialLink = link;
        // The claim's local server moves into the context, so the plugins hold it from here on.
        context.linkServer = std::move(instance.server);
        context.package = {QStringLiteral("Talvine"), QString::fromLatin1(build::kBundleId),
                           QString::fromLatin1(build::kAppVersion), QString::fromLatin1(build::kBuildNumber)};
        RegisterGeneratedPlugins(m_registry, context);
    }
    startup::mark("native plugins");
    if (auto* links = static_cast<AppLinksPlugin*>(m_registry.get<plugins::AppLinks>())) {
        QObject::connect(links, &AppLinksPlugin::activationRequested, m_window.get(), [w = m_window.get()] {
            w->showNormal();
            w->raise();
            w->activateWindow();
        });
    }

    m_entry(*this);
    // fail() during the entry still lets start answer true, so main runs the loop, and the queued
    // exit(1) ends it.
    if (m_failed)
        m_window->hide();
    return true;
}

QString Runner::moduleDirectory()
{
    return QDir::cleanPath(QCoreApplication::applicationDirPath() + QLatin1Char('/')
                           + QString::fromLatin1(build::kModuleDir));
}

void Runner::setRoot(QWidget* root)
{
    // The window takes ownership of root and deletes any earlier central widget, as QMainWindow
    // does.
    m_window->setCentralWidget(root);
    // The layout would show it a turn of the loop later, after a frame painted without it.
    if (m_window->isVisible())
        root->show();
}

void Runner::fail(const QString& reason)
{
    m_failed = true;
    std::fprintf(stderr, "Talvine could not start: %s\n", qPrintable(reason));
    // Deferred because exit() does nothing before the loop runs. For example, a fail during start
    // still makes app.exec() return 1.
    QTimer::singleShot(0, &m_app, [] { QCoreApplication::exit(1); });
}

}  // namespace talvine::desktop
