#pragma once

#include "shared/services/shared_task.h"
#include "state/provider.h"

#include <QCoroTask>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace talvine::supabase {
class RealtimeChannel;
class SupabaseClient;
}  // namespace talvine::supabase

namespace talvine::plugins {
class LocalNotifications;
}

namespace talvine {

// Follows the new notification rows of one signed-in user at a time and raises a desktop
// notification for each; carries the writes that mark notifications read.
//
//   co_await service.bindUser(userId);        // set-up once, then the user's feed
//   co_await service.clearSession();          // the feed ends, the user is forgotten
//   co_await service.markRead(notificationId);
//
// Binding and clearing run one after the other in the order they were called, whatever each
// waits for, so the last call decides which user (if any) is bound. A desktop notification that
// the user clicks is reported by activated() with the row it showed. Without a notification
// service on the desktop the set-up still completes and nothing is shown.
class NotificationService : public QObject {
    Q_OBJECT
public:
    // How many shown rows are remembered for their clicks.
    static constexpr int kRememberedRows = 50;

    NotificationService(supabase::SupabaseClient* client, plugins::LocalNotifications* plugin,
                        QObject* parent = nullptr);
    ~NotificationService() override;

    // Sets up once, then subscribes the feed of new rows of that user (nothing when it is already
    // the bound user; a blank id only clears the session). Fails when the set-up fails.
    QCoro::Task<void> bindUser(QString userId);
    // Ends the feed and forgets the bound user and the rows shown for it.
    QCoro::Task<void> clearSession();
    // Sets up once, then shows a desktop notification at once.
    QCoro::Task<void> showInstant(QString title, QString body, QString payload);

    // Marks the notification read; fails when no row was marked (unknown, or not the user's).
    QCoro::Task<void> markRead(QString notificationId);
    // Marks every unread notification of the user read.
    QCoro::Task<void> markAllRead(QString userId);
    // Marks read the signed-in user's unread message notifications from that sender.
    QCoro::Task<void> markConversationNotificationsRead(QString senderId);

    const std::optional<QString>& boundUserId() const { return m_boundUserId; }
    bool isInitialized() const { return m_initialized; }
    // The feed of the bound user, or nullptr.
    supabase::RealtimeChannel* channel() const { return m_channel; }

signals:
    // A desktop notification shown for the bound user was clicked: the row it showed, normalised.
    void activated(const QJsonObject& row);

private:
    using SessionStep = std::function<QCoro::Task<void>(NotificationService&)>;

    SharedTask<bool> enqueueSessionStep(SessionStep step);
    static QCoro::Task<bool> runSessionStep(QPointer<NotificationService> self,
                                            std::optional<SharedTask<bool>> previous, SessionStep step);
    QCoro::Task<void> bindNow(QString userId);
    void clearNow();
    QCoro::Task<void> _ensureInitialized();
    void onInserted(const QJsonObject& row, const QString& userId, quint64 session);
    static QCoro::Task<void> raiseDesktopNotification(QPointer<NotificationService> self, QJsonObject row,
                                                      quint64 session);
    void remember(const QString& payload, const QJsonObject& row);
    void onActivated(const QString& payload);

    QPointer<supabase::SupabaseClient> m_client;
    plugins::LocalNotifications* m_plugin;
    supabase::RealtimeChannel* m_channel = nullptr;
    std::optional<QString> m_boundUserId;
    // Grows with every bind and clear: a row of an earlier session raises nothing.
    quint64 m_session = 0;
    bool m_initialized = false;
    bool m_canShow = false;
    bool m_listeningForClicks = false;
    std::optional<SharedTask<bool>> m_sessionTail;
    QHash<QString, QJsonObject> m_shownRows;
    QStringList m_shownOrder;
};

// The application's notification service over its backend client and the desktop notifications
// plugin; never disposed.
extern const state::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider;

}  // namespace talvine
