// The native plugins whose work lives in modules of their own: nothing of QtWebEngine or
// QtPositioning is in the process until the plugin is first used, the module is then found on the
// library paths, and QtWebEngine starts without complaint. Started as the runner starts (no
// attributes set before the application).

#include "geolocation_plugin.h"
#include "plugins/web_view.h"
#include "wait_for_task.h"
#include "web_view_plugin.h"

#include <QApplication>
#include <QEventLoop>
#include <QFile>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QWidget>

using namespace talvine;

namespace {

// Whether a library whose file name contains `name` is mapped into this process.
bool isMapped(const QByteArray& name)
{
    QFile maps(QStringLiteral("/proc/self/maps"));
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(name);
}

// The messages Qt logs while it lives.
class MessageLog {
public:
    MessageLog() { s_current = this, m_previous = qInstallMessageHandler(&MessageLog::handle); }
    ~MessageLog() { qInstallMessageHandler(m_previous), s_current = nullptr; }
    QStringList warnings;

private:
    static void handle(QtMsgType type, const QMessageLogContext& context, const QString& message)
    {
        if (type != QtDebugMsg && type != QtInfoMsg && s_current)
            s_current->warnings.append(message);
        if (s_current && s_current->m_previous)
            s_current->m_previous(type, context, message);
    }
    static inline MessageLog* s_current = nullptr;
    QtMessageHandler m_previous = nullptr;
};

}  // namespace

class TestPluginModules : public QObject {
    Q_OBJECT
private slots:
    // (Runs first, before the module folder is put on the library paths.)
    void withoutTheirModulesThePluginsAnswerUnavailable();
    // (Before the web engine, which links QtPositioning too.)
    void positionsLoadTheirModuleWhenFirstAskedFor();
    void theWebEngineLoadsWithTheFirstViewAndShowsPages();
};

void TestPluginModules::withoutTheirModulesThePluginsAnswerUnavailable()
{
    desktop::WebViewPlugin web;
    QWidget parent;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The module talvine_web_engine cannot be used")));
    QVERIFY(!web.create(&parent));
    QVERIFY(!web.isEngineLoaded());
    QVERIFY(!web.create(&parent));

    desktop::GeolocationPlugin positions;
    QTest::ignoreMessage(QtWarningMsg,
                         QRegularExpression(QStringLiteral("^The module talvine_positioning cannot be used")));
    QCOMPARE(testing::waitForTask(positions.isLocationServiceEnabled()), false);
    QCOMPARE(testing::waitForTask(positions.checkPermission()), plugins::LocationPermission::unableToDetermine);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error,
                             testing::waitForTask(positions.currentPosition(plugins::LocationAccuracy::best)));
    QObject context;
    QString error;
    positions.listenPositions(&context, plugins::LocationAccuracy::best, 12, {}, [&](const QString& e) { error = e; });
    QTRY_COMPARE(error, QStringLiteral("The location service is turned off"));
    QVERIFY(!isMapped("libQt6WebEngineCore") && !isMapped("libQt6Positioning"));
}

void TestPluginModules::theWebEngineLoadsWithTheFirstViewAndShowsPages()
{
    QCoreApplication::addLibraryPath(QStringLiteral(TALVINE_MODULE_DIR));
    desktop::WebViewPlugin web;
    QVERIFY(!isMapped("libQt6WebEngineCore"));

    MessageLog log;
    QWidget window;
    window.resize(480, 360);
    window.show();
    std::unique_ptr<plugins::WebViewController> view = web.create(&window);
    QVERIFY(view);
    QVERIFY(web.isEngineLoaded());
    QVERIFY(isMapped("libQt6WebEngineCore"));

    bool finished = false;
    QString error;
    plugins::WebViewCallbacks callbacks;
    callbacks.onPageFinished = [&](const QUrl&) { finished = true; };
    callbacks.onResourceError = [&](const QString& description) { error = description; };
    view->setCallbacks(std::move(callbacks));
    view->widget()->resize(window.size());
    view->widget()->show();
    view->load(QUrl(
        QStringLiteral("data:text/html,<html><body style=\"background:%23ff0000\"><h1 id=t>Shown</h1></body></html>")));
    QTRY_VERIFY_WITH_TIMEOUT(finished || !error.isEmpty(), 60000);
    QVERIFY2(error.isEmpty(), qPrintable(error));

    QString text;
    QEventLoop loop;
    view->runJavaScript(QStringLiteral("document.getElementById('t').textContent"), [&](const QString& value) {
        text = value;
        loop.quit();
    });
    QTimer::singleShot(30000, &loop, &QEventLoop::quit);  // a guard; the answer ends the wait
    loop.exec();
    QCOMPARE(text, QStringLiteral("Shown"));
    // And the page is painted in the window.
    const auto middle = [&] {
        const QImage shot = view->widget()->grab().toImage();
        return shot.isNull() ? QRgb(0) : shot.pixel(shot.width() / 2, shot.height() / 2);
    };
    QTRY_COMPARE_WITH_TIMEOUT(middle(), QColor(Qt::red).rgb(), 30000);

    // QtWebEngine asks for a shared OpenGL context before it is loaded; it found one.
    for (const QString& warning : std::as_const(log.warnings))
        QVERIFY2(!warning.contains(QLatin1String("WebEngine")) && !warning.contains(QLatin1String("OpenGL")),
                 qPrintable(warning));
}

void TestPluginModules::positionsLoadTheirModuleWhenFirstAskedFor()
{
    QCoreApplication::addLibraryPath(QStringLiteral(TALVINE_MODULE_DIR));
    desktop::GeolocationPlugin positions;
    QVERIFY(!isMapped("libQt6Positioning"));
    const bool on = testing::waitForTask(positions.isLocationServiceEnabled());  // whatever this machine has
    QVERIFY(isMapped("libQt6Positioning"));
    // The module answers: a machine without a position source cannot tell the permission.
    QCOMPARE(testing::waitForTask(positions.checkPermission()) == plugins::LocationPermission::unableToDetermine, !on);
}

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TestPluginModules test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_plugin_modules.moc"
