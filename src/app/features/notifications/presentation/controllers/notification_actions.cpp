#include "features/notifications/presentation/controllers/notification_actions.h"

#include "core/di/supabase_client_provider.h"
#include "core/routes/app_location.h"
#include "core/routes/router_provider.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/data/models/notification_contract.h"
#include "features/notifications/notification_log.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "shared/models/row_value_rules.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "supabase/supabase_client.h"

#include <QPointer>
#include <QWidget>

namespace talvine {

using rowrules::stringOrNull;

std::optional<QString> resolveNotificationTarget(const QJsonObject& row, bool isCompanySide)
{
    const std::optional<QString> base = notificationTargetLocation(row, isCompanySide);
    if (!isMessageNotification(row))
        return base;
    std::optional<QString> sender = stringOrNull(row.value(QStringLiteral("display_actor_id")));
    if (!sender)
        sender = notificationActorId(row);
    if (!sender)
        return base;
    return conversationLocation(
        *sender, stringOrNull(row.value(QStringLiteral("display_actor_name"))).value_or(QStringLiteral("Chat")),
        stringOrNull(row.value(QStringLiteral("display_actor_avatar_url"))).value_or(QString()),
        stringOrNull(row.value(QStringLiteral("display_actor_updated_at"))).value_or(QString()));
}

bool isCompanySide(const router::Router* router)
{
    return router && router->currentLocation().startsWith(QLatin1String("/company"));
}

QCoro::Task<std::optional<QString>> openNotification(ProviderScope* scope, QJsonObject row, bool isCompanySide)
{
    QPointer<ProviderScope> guard(scope);
    const QString id = rowrules::textForm(row.value(QStringLiteral("id"))).value_or(QString());
    if (!scope || id.isEmpty())
        co_return std::nullopt;
    const std::optional<QString> target = resolveNotificationTarget(row, isCompanySide);
    const std::shared_ptr<NotificationService> service = scope->container().read(notificationServiceProvider);
    co_await service->markRead(id);
    if (isMessageNotification(row)) {
        if (const std::optional<QString> sender = notificationActorId(row))
            co_await service->markConversationNotificationsRead(*sender);
    }
    if (guard)
        guard->container().invalidate(notificationsProvider);
    co_return target;
}

QCoro::Task<void> markAllNotificationsRead(ProviderScope* scope)
{
    QPointer<ProviderScope> guard(scope);
    if (!scope)
        co_return;
    const std::optional<supabase::User> user = scope->container().read(supabaseClientProvider)->auth().currentUser();
    if (!user)
        co_return;
    const std::shared_ptr<NotificationService> service = scope->container().read(notificationServiceProvider);
    const QString userId = user->id();
    co_await service->markAllRead(userId);
    if (guard)
        guard->container().invalidate(notificationsProvider);
}

void goToNotificationTarget(router::Router* router, const QString& target)
{
    if (!router || target.isEmpty())
        return;
    if (target.startsWith(QLatin1String("/chat/")) || target.startsWith(QLatin1String("/company/applicants/")))
        router->push(target);
    else
        router->go(target);
}

QCoro::Task<void> openNotificationFromDesktop(QWidget* root, QJsonObject row)
{
    QPointer<QWidget> guard(root);
    ProviderScope* scope = root ? ProviderScope::of(root) : nullptr;
    if (!scope)
        co_return;
    QWidget* window = root->window();
    window->setWindowState((window->windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    window->show();
    window->raise();
    window->activateWindow();

    std::optional<QString> target;
    bool failed = false;
    try {
        const bool companySide = isCompanySide(scope->container().read(appRouterProvider));
        target = co_await openNotification(scope, row, companySide);
    } catch (const std::exception& error) {
        failed = true;
        qCWarning(lcNotifications) << "A clicked notification could not be opened:" << error.what();
    } catch (...) {
        failed = true;
        qCWarning(lcNotifications) << "A clicked notification could not be opened";
    }
    if (failed) {
        if (guard)
            AppToast::showError(guard, kNotificationOpenFailedMessage);
        co_return;
    }
    if (!guard || !target)
        co_return;
    if (ProviderScope* current = ProviderScope::of(guard))
        goToNotificationTarget(current->container().read(appRouterProvider), *target);
}

}  // namespace talvine
