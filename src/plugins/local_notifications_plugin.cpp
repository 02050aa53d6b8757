#include "local_notifications_plugin.h"

#include <QCoroDBusPendingReply>
#include <QDBusMessage>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <stdexcept>

namespace talvine::desktop {

namespace {

Q_LOGGING_CATEGORY(lcPlugins, "talvine.plugins")

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

const QString kBusService = QStringLiteral("org.freedesktop.DBus");
const QString kBusPath = QStringLiteral("/org/freedesktop/DBus");
constexpr int kCallTimeoutMs = 5000;

QDBusMessage busCall(const QString& method, const QString& argument)
{
    QDBusMessage message = QDBusMessage::createMethodCall(kBusService, kBusPath, kBusService, method);
    if (!argument.isEmpty())
        message << argument;
    return message;
}

// Throws unless a notification service runs or can be started on demand. Every call is
// asynchronous: the bus may be slow or the service hung, and the UI must not wait on it.
QCoro::Task<void> requireService(QDBusConnection bus)
{
    if (!bus.isConnected())
        throw std::runtime_error("Desktop notifications are unavailable: no session bus is running");
    QDBusPendingReply<bool> owned = bus.asyncCall(busCall(QStringLiteral("NameHasOwner"), kService), kCallTimeoutMs);
    co_await owned;
    if (!owned.isError() && owned.value())
        co_return;
    QDBusPendingReply<QStringList> activatable
        = bus.asyncCall(busCall(QStringLiteral("ListActivatableNames"), {}), kCallTimeoutMs);
    co_await activatable;
    if (activatable.isError() || !activatable.value().contains(kService))
        throw std::runtime_error("Desktop notifications are unavailable: no notification service is running");
}
// Whether the service reads markup in notification bodies (its "body-markup" capability).
QCoro::Task<bool> readsBodyMarkup(QDBusConnection bus)
{
    QDBusPendingReply<QStringList> capabilities = bus.asyncCall(
        QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("GetCapabilities")), kCallTimeoutMs);
    co_await capabilities;
    co_return !capabilities.isError() && capabilities.value().contains(QStringLiteral("body-markup"));
}

// The text with the characters the notification markup gives meaning escaped.
QString escapeMarkup(QString text)
{
    text.replace(QLatin1Char('&'), QStringLiteral("&amp;"));
    text.replace(QLatin1Char('<'), QStringLiteral("&lt;"));
    text.replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return text;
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
        co_await requireService(m_bus);
    } catch (const std::exception& e) {
        qCDebug(lcPlugins, "%s", e.what());
        co_return false;
    }
    m_bodyMarkup.reset();
    if (!m_subscribed) {
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("ActionInvoked"), this,
                      SLOT(onActionInvoked(uint, QString)));
        m_bus.connect(kService, kPath, kInterface, QStringLiteral("NotificationClosed"), this,
                      SLOT(onNotificationClosed(uint, uint)));
        const auto* watcher = new QDBusServiceWatcher(kService, m_bus, QDBusServiceWatcher::WatchForOwnerChange, this);
        connect(watcher, &QDBusServiceWatcher::serviceOwnerChanged, this,
                &LocalNotificationsPlugin::onServiceOwnerChanged);
        m_subscribed = true;
    }
    co_return true;
}

QCoro::Task<void> LocalNotificationsPlugin::show(int id, QString title, QString body, QString payload)
{
    co_await requireService(m_bus);
    // Bodies are texts of other people: a service that reads markup gets them escaped, so they
    // show as written and can add no links or images.
    if (!m_bodyMarkup)
        m_bodyMarkup = co_await readsBodyMarkup(m_bus);
    if (*m_bodyMarkup)
        body = escapeMarkup(body);
    const QString appName = QGuiApplication::applicationDisplayName();
    const QStringList actions{QStringLiteral("default"), QStringLiteral("Open")};
    QVariantMap hints;
    hints.insert(QStringLiteral("desktop-entry"), QGuiApplication::desktopFileName());
    QDBusMessage notify = QDBusMessage::createMethodCall(kService, kPath, kInterface, QStringLiteral("Notify"));
    notify << appName << m_serverIds.value(id, 0u) << QStringLiteral("talvine") << title << body << actions << hints
           << -1;
    QDBusPendingReply<uint> reply = m_bus.asyncCall(notify, kCallTimeoutMs);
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

// The service ended or another one took its place (a restart): the ids it gave, and what it
// could show, are of no use with the next one.
void LocalNotificationsPlugin::onServiceOwnerChanged()
{
    m_serverIds.clear();
    m_payloads.clear();
    m_bodyMarkup.reset();
}

}  // namespace talvine::desktop
