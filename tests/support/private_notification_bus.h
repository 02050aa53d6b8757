#pragma once

// A private D-Bus session bus with a stand-in for the desktop's notification service, so tests
// never talk to a real desktop: it records every Notify call and lets the test click a
// notification.

#include "private_session_bus.h"

#include <QDBusConnection>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

namespace talvine::testing {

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
        uint serverId;
    };
    QList<Call> calls;
    // What GetCapabilities answers.
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body")};

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& icon, const QString& summary,
                const QString& body, const QStringList& actions, const QVariantMap& hints, int timeout);
    QStringList GetCapabilities() { return capabilities; }

signals:
    void ActionInvoked(uint id, const QString& actionKey);
    void NotificationClosed(uint id, uint reason);
};

// A session bus of the test's own (which starts no service on demand), with two connections:
// "client" for the code under test and "service" for the stand-in.
class PrivateNotificationBus {
public:
    PrivateNotificationBus() = default;
    ~PrivateNotificationBus();
    PrivateNotificationBus(const PrivateNotificationBus&) = delete;
    PrivateNotificationBus& operator=(const PrivateNotificationBus&) = delete;

    // Starts the daemon and connects; false (with the reason in error()) when that fails.
    bool start();
    void stop();
    QString error() const { return m_error; }

    QDBusConnection client() const;
    QDBusConnection service() const;

    // Serves the stand-in as org.freedesktop.Notifications, or stops serving it.
    bool publish(FakeNotificationServer& server);
    void withdraw();

private:
    PrivateSessionBus m_bus;
    QString m_error;
    bool m_connected = false;
};

}  // namespace talvine::testing
