#pragma once

#include "plugins/local_notifications.h"
#include "plugins/plugin_registry.h"

#include <QDBusConnection>
#include <QHash>
#include <QObject>

#include <optional>

namespace talvine::desktop {

// Desktop notifications through the freedesktop notification service on the session bus.
class LocalNotificationsPlugin final : public QObject, public plugins::LocalNotifications {
    Q_OBJECT
public:
    explicit LocalNotificationsPlugin(QDBusConnection bus = QDBusConnection::sessionBus());
    static void registerWith(plugins::PluginRegistrar& registrar);

    QCoro::Task<bool> initialize() override;
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override;
    void listenActivations(QObject* context, std::function<void(const QString&)> onActivated) override;

signals:
    void activated(const QString& payload);

private slots:
    void onActionInvoked(uint serverId, const QString& action);
    void onNotificationClosed(uint serverId, uint reason);
    void onServiceOwnerChanged();

private:
    QDBusConnection m_bus;
    bool m_subscribed = false;
    std::optional<bool> m_bodyMarkup;  // whether the service reads markup in bodies, once asked
    // Of the running service: one started anew gives its ids afresh.
    QHash<int, uint> m_serverIds;  // our id -> server id, so a repeat replaces it
    QHash<uint, QString> m_payloads;  // server id -> payload
};

}  // namespace talvine::desktop
