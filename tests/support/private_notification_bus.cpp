#include "private_notification_bus.h"

namespace talvine::testing {

namespace {
const QString kClient = QStringLiteral("private-notification-bus-client");
const QString kService = QStringLiteral("private-notification-bus-service");
const QString kServiceName = QStringLiteral("org.freedesktop.Notifications");
const QString kServicePath = QStringLiteral("/org/freedesktop/Notifications");
}  // namespace

uint FakeNotificationServer::Notify(const QString& appName, uint replacesId, const QString& icon,
                                    const QString& summary, const QString& body, const QStringList& actions,
                                    const QVariantMap& hints, int timeout)
{
    Q_UNUSED(icon);
    Q_UNUSED(hints);
    Q_UNUSED(timeout);
    // A replacing call keeps the id it names; otherwise the id is calls.size() + 41, so a first
    // call with replacesId 0 gets 41 and the next such call gets 42.
    const uint serverId = replacesId != 0 ? replacesId : uint(calls.size()) + 41;
    calls.append({appName, replacesId, summary, body, actions, serverId});
    return serverId;
}

PrivateNotificationBus::~PrivateNotificationBus()
{
    stop();
}

bool PrivateNotificationBus::start()
{
    if (!m_bus.start()) {
        m_error = m_bus.error();
        return false;
    }
    const QString address = m_bus.address();
    m_connected = QDBusConnection::connectToBus(address, kClient).isConnected()
        && QDBusConnection::connectToBus(address, kService).isConnected();
    if (!m_connected)
        m_error = QStringLiteral("no connection to the private bus at ") + address;
    return m_connected;
}

void PrivateNotificationBus::stop()
{
    if (m_connected) {
        // Withdraw while the service connection still exists, since it unregisters through it.
        withdraw();
        QDBusConnection::disconnectFromBus(kClient);
        QDBusConnection::disconnectFromBus(kService);
        m_connected = false;
    }
    m_bus.stop();
}

QDBusConnection PrivateNotificationBus::client() const
{
    // Looks up the connection made by connectToBus under this name.
    return QDBusConnection(kClient);
}

QDBusConnection PrivateNotificationBus::service() const
{
    return QDBusConnection(kService);
}

bool PrivateNotificationBus::publish(FakeNotificationServer& server)
{
    // The object is exported before the name is claimed; if the export fails, the name is never
    // registered.
    return service().registerObject(kServicePath, &server,
                                    QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals)
        && service().registerService(kServiceName);
}

void PrivateNotificationBus::withdraw()
{
    service().unregisterService(kServiceName);
    service().unregisterObject(kServicePath);
}

}  // namespace talvine::testing
