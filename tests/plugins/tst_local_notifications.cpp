#include "local_notifications_plugin.h"
#include "wait_for_task.h"

#include <QDBusConnection>
#include <QDBusMetaType>
#include <QProcess>
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

using talvine::desktop::LocalNotificationsPlugin;
using talvine::testing::waitForTask;

namespace {

// A stand-in for the desktop's notification service: records every Notify call and lets the
// test click a notification.
class FakeNotificationServer : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId;
        QString summary;
        QString body;
        QStringList actions;
    };
    QList<Call> calls;

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout)
    {
        Q_UNUSED(icon);
        Q_UNUSED(hints);
        Q_UNUSED(timeout);
        calls.append({appName, replacesId, summary, body, actions});
        return replacesId != 0 ? replacesId : uint(calls.size()) + 40;
    }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

}  // namespace

class LocalNotificationsTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void cleanupTestCase();
    void noBusIsAClearError();
    void noServiceIsAClearError();
    void showSendsNotifyAndRepeatsReplace();
    void clickDeliversThePayload();

private:
    QDBusConnection serviceBus() { return QDBusConnection(QStringLiteral("service")); }
    QDBusConnection clientBus() { return QDBusConnection(QStringLiteral("client")); }
    void startService();
    void stopService();

    QProcess m_daemon;
    QString m_address;
    FakeNotificationServer m_server;
};

void LocalNotificationsTest::initTestCase()
{
    // A private bus, so the test never talks to a real desktop.
    m_daemon.start(QStringLiteral("dbus-daemon"),
                   {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
    QVERIFY2(m_daemon.waitForStarted(), "dbus-daemon could not be started");
    QTRY_VERIFY(m_daemon.canReadLine());
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
    QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("client")).isConnected());
    QVERIFY(QDBusConnection::connectToBus(m_address, QStringLiteral("service")).isConnected());
}

void LocalNotificationsTest::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("client"));
    QDBusConnection::disconnectFromBus(QStringLiteral("service"));
    m_daemon.terminate();
    m_daemon.waitForFinished();
}

void LocalNotificationsTest::startService()
{
    QVERIFY(serviceBus().registerObject(QStringLiteral("/org/freedesktop/Notifications"), &m_server,
                                        QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals));
    QVERIFY(serviceBus().registerService(QStringLiteral("org.freedesktop.Notifications")));
}

void LocalNotificationsTest::stopService()
{
    serviceBus().unregisterService(QStringLiteral("org.freedesktop.Notifications"));
    serviceBus().unregisterObject(QStringLiteral("/org/freedesktop/Notifications"));
    m_server.calls.clear();
}

void LocalNotificationsTest::noBusIsAClearError()
{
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
    plugin.listenActivations(&context, [&](const QString& payload) { payloads.append(payload); });
    waitForTask(plugin.show(3, QStringLiteral("Applied"), QStringLiteral("Status"), QStringLiteral("application:9")));

    emit m_server.ActionInvoked(41, QStringLiteral("default"));
    QTRY_COMPARE(payloads, QStringList{QStringLiteral("application:9")});

    // A closed notification no longer answers clicks; unknown ids never did.
    emit m_server.NotificationClosed(41, 2);
    emit m_server.ActionInvoked(41, QStringLiteral("default"));
    emit m_server.ActionInvoked(999, QStringLiteral("default"));
    // The service's messages arrive in order: once the reply to a later call is in, so are the
    // clicks sent before it.
    waitForTask(plugin.show(4, QStringLiteral("Sync"), QString(), QString()));
    QCOMPARE(payloads.size(), 1);
    stopService();
}

QTEST_GUILESS_MAIN(LocalNotificationsTest)
#include "tst_local_notifications.moc"
