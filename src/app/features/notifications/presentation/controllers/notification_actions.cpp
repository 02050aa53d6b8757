/*
 * Turns a notification row into read-state writes and navigation. resolveNotificationTarget
 * refines the contract's target for message rows, adding the display actor's name and picture.
 * openNotification marks the row read through the notification service, and for messages also the
 * sender's conversation. It then invalidates notificationsProvider so the list reloads, and
 * returns the target. openNotificationFromDesktop brings the window forward, then runs the opening
 * in a helper that deletes itself and navigates through the container the root has when the
 * opening completes.
 */
#include "features/notifications/presentation/controllers/notification_actions.h"

#include "core/di/supabase_client_provider.h"
#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/data/models/notification_contract.h"
#include "features/notifications/notification_log.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "state/provider_container.h"
#include "supabase/supabase_client.h"

#include <QWidget>

namespace talvine {

// For message rows, display_actor_id is preferred over the raw actor id, and a blank name becomes
// "Chat". A row with no sender keeps the contract's target.
std::optional<QString> resolveNotificationTarget(const QJsonObject& row, bool isCompanySide)
{
    const std::optional<QString> base = notificationTargetLocation(row, isCompanySide);
    if (!isMessageNotification(row))
        return base;
    std::optional<QString> sender = rowrules::stringOrNull(row.value(QStringLiteral("display_actor_id")));
    if (!sender)
        sender = notificationActorId(row);
    if (!sender)
        return base;
    QString name = rowText(row, "display_actor_name");
    if (name.isEmpty())
        name = QStringLiteral("Chat");
    return conversationLocation(*sender, name, rowText(row, "display_actor_avatar_url"),
                                rowText(row, "display_actor_updated_at"));
}

bool isCompanySide(const router::Router* router)
{
    // Without a router, the worker side is assumed.
    return router && router->currentLocation().startsWith(QLatin1String("/company"));
}

QCoro::Task<std::optional<QString>> openNotification(state::ProviderContainer& container, QJsonObject row,
                                                     bool isCompanySide)
{
    const QString id = rowTextForm(row, "id");
    // A row without an id marks nothing and leads nowhere.
    if (id.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> target = resolveNotificationTarget(row, isCompanySide);
    const std::shared_ptr<NotificationService> service = container.read(notificationServiceProvider);
    // If markRead fails, the failure reaches the caller and the list is not invalidated.
    co_await service->markRead(id);
    if (isMessageNotification(row)) {
        if (const std::optional<QString> sender = notificationActorId(row))
            co_await service->markConversationNotificationsRead(*sender);
    }
    // Invalidation comes after both writes, so the reload sees them.
    container.invalidate(notificationsProvider);
    co_return target;
}

QCoro::Task<void> markAllNotificationsRead(state::ProviderContainer& container)
{
    const std::optional<supabase::User> user = container.read(supabaseClientProvider)->auth().currentUser();
    // Without a signed-in user, nothing is written or invalidated.
    if (!user)
        co_return;
    const std::shared_ptr<NotificationService> service = container.read(notificationServiceProvider);
    const QString userId = user->id();
    co_await service->markAllRead(userId);
    container.invalidate(notificationsProvider);
}

void goToNotificationTarget(router::Router* router, const QString& target)
{
    if (!router || target.isEmpty())
        return;
    // Conversation and applicant-detail routes are pushed; every other target goes through go.
    if (target.startsWith(QLatin1String("/chat/")) || target.startsWith(QLatin1String("/company/applicants/")))
        router->push(target);
    else
        router->go(target);
}

namespace {

// The opening of one clicked desktop notification: a child of the root, so it goes with the root,
// and it deletes itself once the opening ends. Clicks do not wait for each other.
class DesktopNotificationOpening : public QObject {
public:
    explicit DesktopNotificationOpening(QWidget* root) : QObject(root), m_action(root, lcNotifications) {}

    void run(state::ProviderContainer& container, QJsonObject row)
    {
        // The parent is the root passed to the constructor, so the cast holds.
        QWidget* root = static_cast<QWidget*>(parent());
        // The side is read from the router's location at the moment of the click.
        const bool companySide = isCompanySide(container.read(appRouterProvider));
        m_action.run(
            [container = &container, row, companySide] { return openNotification(*container, row, companySide); },
            {.busy =
                 [this](bool busy) {
                     if (!busy)
                         deleteLater();
                 },
             .done =
                 [root](std::optional<QString> target) {
                     if (!target)
                         return;
                     // The container is looked up again at completion, so navigation uses whatever
                     // container the root has by then; without one, nothing happens.
                     if (state::ProviderContainer* current = ProviderScope::containerOf(root))
                         goToNotificationTarget(current->read(appRouterProvider), *target);
                 },
             .failed =
                 [root](const std::exception_ptr& error) {
                     qCWarning(lcNotifications).noquote()
                         << "A clicked notification could not be opened:" << errorMessageOf(error);
                     AppToast::showError(root, kNotificationOpenFailedMessage);
                 }});
    }

private:
    AsyncAction m_action;
};

}  // namespace

void openNotificationFromDesktop(QWidget* root, QJsonObject row)
{
    state::ProviderContainer* container = root ? ProviderScope::containerOf(root) : nullptr;
    if (!container)
        return;
    QWidget* window = root->window();
    // Clearing the minimised bit while adding the active bit restores a minimised window before it
    // is shown, raised and focused.
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();
    (new DesktopNotificationOpening(root))->run(*container, std::move(row));
}

}  // namespace talvine
