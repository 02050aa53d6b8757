#include "local_notifications_plugin.h"

#include <QCoroDBusPendingReply>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusPendingReply>
#include <QGuiApplication>
#include <stdexcept>

namespace talvine::desktop {

namespace {
const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

void requireService(const QDBusConnection& bus)
{
    if (!bus.isConnected())
        throw std::runtime_error("Desktop notifications are unavailable: no session bus is running");
    const auto* iface = bus.interface();
    if (!iface || !iface->isServiceRegistered(kService).value()) {
        // A service may still be activatable on demand.
        const QStringList activatable = iface ? iface->activatableServiceNames().value() : QStringList();
        if (!activatable.contains(kService))
            throw std::runtime_error("Desktop notifications are unavailable: no notification service is running");
    }
}
}  // namespace

LocalNotificationsPlugin::LocalNotificationsPlugin(QDBusConnection bus) : m_bus(std::move(bus)) {}

void LocalNotificationsPlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<LocalNotificationsPlugin>());
}

QCoro::Task<bool> LocalNotificationsPlugin::initialize()
{
    try {
        requireService(m_bus);
    } catch (const std::exception& e) {
        qDebug("%s", e.what());
        co_return false;
    }
    if (!m_subscribed) {
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
        m_subscribed = true;
    }
    co_return true;
}

QCoro::Task<void> LocalNotificationsPlugin::show(int id, QString title, QString body, QString payload)
{
    requireService(m_bus);
    QDBusInterface notifications(kService, kPath, kInterface, m_bus);
    const QString appName = QGuiApplication::applicationDisplayName();
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    QDBusPendingReply<uint> reply = notifications.asyncCall(
        QStringLiteral("Notify"), appName, m_serverIds.value(id, 0u), QStringLiteral("talvine"), title, body,
        actions, hints, -1);
    co_await reply;
    if (reply.isError())
        throw std::runtime_error(("Desktop notification failed: " + reply.error().message()).toStdString());
    const uint serverId = reply.value();
    m_serverIds.insert(id, serverId);
    m_payloads.insert(serverId, payload);
}

void LocalNotificationsPlugin::listenActivations(QObject* context, std::function<void(const QString&)> onActivated)
{
    if (context && onActivated)
        connect(this, &LocalNotificationsPlugin::activated, context, onActivated);
}

void LocalNotificationsPlugin::onActionInvoked(uint serverId, const QString& action)
{
    Q_UNUSED(action);
    const auto it = m_payloads.constFind(serverId);
    if (it != m_payloads.constEnd())
        emit activated(*it);
}

void LocalNotificationsPlugin::onNotificationClosed(uint serverId, uint)
{
    m_payloads.remove(serverId);
}

}  // namespace talvine::desktop
