/*
 * Checks how LocalNotificationsPlugin talks to a notification service, using a fake server on a
 * private bus that records each call it receives. The bus starts once for the whole run. Each test
 * that needs the service publishes m_server first and withdraws it at the end, which also clears
 * the recorded calls. The error tests run before any test publishes the service. The other tests
 * drive the plugin through initialize, show and listenActivations, then check the recorded calls
 * or the payloads delivered.
 */
#include "local_notifications_plugin.h"
#include "private_notification_bus.h"
#include "wait_for_task.h"

#include <QDBusConnection>
#include <QTest>
#include <stdexcept>

using talvine::desktop::LocalNotificationsPlugin;
using talvine::testing::FakeNotificationServer;
using talvine::testing::PrivateNotificationBus;
using talvine::testing::waitForTask;

class LocalNotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noBusIsAClearError();
    void noServiceIsAClearError();
    void showSendsNotifyAndRepeatsReplace();
    void clickDeliversThePayload();
    void bodyArrivesAsPlainText_data();
    void bodyArrivesAsPlainText();

private:
    // Each plugin gets this connection to the private bus, so it sees only what m_server publishes
    // there.
    QDBusConnection clientBus() { return m_bus.client(); }
    // The service has to be published before initialize, because the tests expect initialize to
    // succeed only when a service is present.
    void startService() { QVERIFY(m_bus.publish(m_server)); }
    // Clearing the calls makes every test count from zero; withdrawing leaves no service behind
    // for the next test.
    void stopService()
    {
        m_bus.withdraw();
        m_server.calls.clear();
    }

    PrivateNotificationBus m_bus;
    FakeNotificationServer m_server;
};

void LocalNotificationsTest::initTestCase()
{
    // A private bus, so the test never talks to a real desktop.
    QVERIFY2(m_bus.start(), qPrintable(m_bus.error()));
}

void LocalNotificationsTest::cleanupTestCase()
{
    m_bus.stop();
}

void LocalNotificationsTest::noBusIsAClearError()
{
    // The connection name is never opened, so the plugin gets a disconnected bus: initialize
    // reports false without throwing, and show throws with a message that names the cause.
    LocalNotificationsPlugin plugin(QDBusConnection(QStringLiteral("never-connected")));
    QVERIFY(!waitForTask(plugin.initialize()));
    try {
        waitForTask(plugin.show(1, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("p")));
        QFAIL("show without a bus must fail");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("no session bus")), e.what());
    }
}

void LocalNotificationsTest::noServiceIsAClearError()
{
    // The bus works here but nothing has published the service yet, so the failure has to name the
    // missing service rather than the bus.
    LocalNotificationsPlugin plugin(clientBus());
    QVERIFY(!waitForTask(plugin.initialize()));
    try {
        waitForTask(plugin.show(1, QStringLiteral("t"), QStringLiteral("b"), QStringLiteral("p")));
        QFAIL("show without a service must fail");
    } catch (const std::runtime_error& e) {
        QVERIFY2(QString::fromUtf8(e.what()).contains(QStringLiteral("no notification service")), e.what());
    }
}

void LocalNotificationsTest::showSendsNotifyAndRepeatsReplace()
{
    startService();
    LocalNotificationsPlugin plugin(clientBus());
    QVERIFY(waitForTask(plugin.initialize()));
    waitForTask(plugin.show(7, QStringLiteral("New message"), QStringLiteral("Hello"), QStringLiteral("chat:1")));
    waitForTask(plugin.show(8, QStringLiteral("Other"), QStringLiteral("Body"), QStringLiteral("chat:2")));
    waitForTask(plugin.show(7, QStringLiteral("New message"), QStringLiteral("Again"), QStringLiteral("chat:1")));

    QCOMPARE(m_server.calls.size(), 3);
    const auto& first = m_server.calls.at(0);
    QCOMPARE(first.summary, QStringLiteral("New message"));
    QCOMPARE(first.body, QStringLiteral("Hello"));
    // A replacesId of 0 asks for a new notification; id 8 is a different id, so it also gets 0.
    QCOMPARE(first.replacesId, 0u);
    QVERIFY(first.actions.contains(QStringLiteral("default")));
    QCOMPARE(m_server.calls.at(1).replacesId, 0u);
    // The same id again replaces the notification the server gave for it, not the other one.
    QCOMPARE(m_server.calls.at(2).replacesId, 41u);
    stopService();
}

void LocalNotificationsTest::clickDeliversThePayload()
{
    startService();
    LocalNotificationsPlugin plugin(clientBus());
    QVERIFY(waitForTask(plugin.initialize()));
    QStringList payloads;
    QObject context;
    // Payloads are collected as they arrive, so the test can check both their order and their
    // count.
    plugin.listenActivations(&context, [&](const QString& payload) { payloads.append(payload); });
    waitForTask(plugin.show(3, QStringLiteral("Applied"), QStringLiteral("Status"), QStringLiteral("application:9")));

    // The click uses 41, the server id that the plugin's notification for id 3 is expected to
    // have.
    emit m_server.ActionInvoked(41, QStringLiteral("default"));
    QTRY_COMPARE(payloads, QStringList{QStringLiteral("application:9")});

    // A closed notification no longer answers clicks; unknown ids never did.
    emit m_server.NotificationClosed(41, 2);
    emit m_server.ActionInvoked(41, QStringLiteral("default"));
    emit m_server.ActionInvoked(999, QStringLiteral("default"));
    // The service's messages arrive in order: once the reply to a later call is in, so are the
    // clicks sent before it.
    waitForTask(plugin.show(4, QStringLiteral("Sync"), QString(), QString()));
    // Had the plugin not dropped the two later clicks, they would already be in payloads by now.
    QCOMPARE(payloads.size(), 1);
    stopService();
}

void LocalNotificationsTest::bodyArrivesAsPlainText_data()
{
    QTest::addColumn<bool>("serviceReadsMarkup");
    QTest::addColumn<QString>("expectedBody");
    const QString typed = QStringLiteral("<b>Hi</b> & <a href=\"file:///etc\">open</a>");
    // In the markup case each <, > and & becomes an entity while quotes stay as they are: for
    // example, "<b>" becomes "&lt;b&gt;" and "&" becomes "&amp;".
    QTest::newRow("service reads markup: escaped")
        << true << QStringLiteral("&lt;b&gt;Hi&lt;/b&gt; &amp; &lt;a href=\"file:///etc\"&gt;open&lt;/a&gt;");
    // A service without markup support shows text literally, so the body must reach it unchanged.
    QTest::newRow("plain service: as typed") << false << typed;
}

void LocalNotificationsTest::bodyArrivesAsPlainText()
{
    QFETCH(bool, serviceReadsMarkup);
    QFETCH(QString, expectedBody);
    // The capabilities are saved so the body-markup entry added for one row does not carry over
    // into the next row.
    const QStringList before = m_server.capabilities;
    if (serviceReadsMarkup)
        m_server.capabilities.append(QStringLiteral("body-markup"));
    startService();
    LocalNotificationsPlugin plugin(clientBus());
    QVERIFY(waitForTask(plugin.initialize()));
    waitForTask(plugin.show(5, QStringLiteral("<i>Ann</i>"),
                            QStringLiteral("<b>Hi</b> & <a href=\"file:///etc\">open</a>"), QStringLiteral("n:1")));
    QCOMPARE(m_server.calls.size(), 1);
    QCOMPARE(m_server.calls.at(0).body, expectedBody);
    // The summary is plain text by the protocol.
    QCOMPARE(m_server.calls.at(0).summary, QStringLiteral("<i>Ann</i>"));
    m_server.capabilities = before;
    stopService();
}

// The tests need only an event loop for D-Bus, not a GUI application.
QTEST_GUILESS_MAIN(LocalNotificationsTest)
#include "tst_local_notifications.moc"
