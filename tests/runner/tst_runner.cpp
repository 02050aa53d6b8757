/*
 * Checks the desktop runner against the shared application object: the main window's size,
 * minimum, title and centring; the plugin keys the generated registrant gives, and that all of
 * them are in the registry when the entry callback runs; that roots the entry sets are shown at
 * once; and how the event loop ends, with 0 after the last window closes or 1 after the entry
 * reports a failure. Each test builds its own Runner with an entry callback, and the last three
 * also pass a registrant callback that does nothing.
 */
#include "generated_plugin_registrant.h"
#include "main_window.h"
#include "runner.h"

#include "plugins/engine_host.h"

#include <QApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using namespace talvine;
using namespace talvine::desktop;

class RunnerTest : public QObject {
    Q_OBJECT
private slots:
    void windowGeometry();
    void pluginsRegisteredInOrderBeforeEntry();
    void entryRootsAreShownContentBeforeAnyFrame();
    void quitsWhenLastWindowCloses();
    void failedStartExitsWithError();
};

void RunnerTest::windowGeometry()
{
    MainWindow window;
    QCOMPARE(window.size(), QSize(1280, 800));
    QCOMPARE(window.minimumSize(), QSize(850, 650));
    QCOMPARE(window.windowTitle(), QStringLiteral("Talvine"));
    const QRect available = window.screen()->availableGeometry();
    // Centring is measured against the screen's available area, which leaves out panels, not its
    // full geometry.
    QCOMPARE(window.geometry().center(), available.center());

    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Qt bounds resize by the minimum size, so asking for 400x300 leaves the window at 850x650.
    window.resize(400, 300);
    QCOMPARE(window.size(), QSize(850, 650));
}

void RunnerTest::pluginsRegisteredInOrderBeforeEntry()
{
    const QStringList expected{QStringLiteral("AppLinksPlugin"),           QStringLiteral("FilePickerPlugin"),
                               QStringLiteral("LocalNotificationsPlugin"), QStringLiteral("TimeZonePlugin"),
                               QStringLiteral("GeolocationPlugin"),        QStringLiteral("PackageInfoPlugin"),
                               QStringLiteral("PreferencesPlugin"),        QStringLiteral("SqlitePlugin"),
                               QStringLiteral("UrlLauncherPlugin"),        QStringLiteral("WebViewPlugin")};
    // The list also fixes the registration order, so adding, dropping or reordering a plugin fails
    // here until this list changes too.
    QCOMPARE(generatedPluginKeys(), expected);

    QStringList seenAtEntry;
    // The entry records the keys while it runs, so the comparison below shows that every plugin
    // was registered before the entry, not just by the time start returns.
    Runner runner(*qApp, [&](plugins::EngineHost& host) {
        seenAtEntry = host.registry().keys();
        host.setRoot(new QWidget);
    });
    QVERIFY(runner.start({QStringLiteral("talvine")}));
    QCOMPARE(seenAtEntry, expected);
    // Each key must resolve to a plugin that reports the same key, so a plugin filed under the
    // wrong name fails.
    for (const QString& key : expected)
        QVERIFY2(runner.registry().find(key) && runner.registry().find(key)->key() == key, qPrintable(key));
    QVERIFY(runner.window()->isVisible());
}

// The window is shown before the entry runs; each root the entry sets is shown at once, so that
// the first frame painted after the start (and after any later root) has it.
void RunnerTest::entryRootsAreShownContentBeforeAnyFrame()
{
    QWidget* second = nullptr;
    Runner runner(
        *qApp,
        [&](plugins::EngineHost& host) {
            host.setRoot(new QWidget);
            second = new QWidget;
            host.setRoot(second);
        },
        [](plugins::PluginRegistry&) {});
    QVERIFY(runner.start({QStringLiteral("talvine")}));
    // The second root replaces the first as the central widget, and it must already be visible
    // when start returns.
    QCOMPARE(runner.window()->centralWidget(), second);
    QVERIFY(second->isVisible());
}

void RunnerTest::quitsWhenLastWindowCloses()
{
    Runner runner(
        *qApp, [](plugins::EngineHost& host) { host.setRoot(new QWidget); }, [](plugins::PluginRegistry&) {});
    QVERIFY(runner.start({QStringLiteral("talvine")}));
    QVERIFY(QApplication::quitOnLastWindowClosed());
    QSignalSpy lastClosed(qApp, &QGuiApplication::lastWindowClosed);
    // The zero-delay timer makes the close run inside the exec call below, where lastWindowClosed
    // can end the loop.
    QTimer::singleShot(0, runner.window(), [&] { runner.window()->close(); });
    // A stuck loop would hang here; the watchdog makes that a failure instead.
    QTimer watchdog;
    watchdog.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&watchdog, &QTimer::timeout, qApp, [&] {
        timedOut = true;
        // Exit code 2 marks the watchdog path; timedOut is checked first so a hang is reported as
        // such rather than as a wrong code.
        QCoreApplication::exit(2);
    });
    watchdog.start(10000);
    const int rc = QApplication::exec();
    QVERIFY(!timedOut);
    // Closing the only window emits lastWindowClosed once, and with quitOnLastWindowClosed the
    // loop returns 0.
    QCOMPARE(rc, 0);
    QCOMPARE(lastClosed.count(), 1);
}

void RunnerTest::failedStartExitsWithError()
{
    Runner runner(
        *qApp, [](plugins::EngineHost& host) { host.fail(QStringLiteral("backend unreachable")); },
        [](plugins::PluginRegistry&) {});
    // A failed entry still lets start return true; the failure shows through failed(), a hidden
    // window and exec returning 1 without any window being closed.
    QVERIFY(runner.start({QStringLiteral("talvine")}));
    QVERIFY(runner.failed());
    QVERIFY(!runner.window()->isVisible());
    QCOMPARE(QApplication::exec(), 1);
}

QTEST_MAIN(RunnerTest)
#include "tst_runner.moc"
