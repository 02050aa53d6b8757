#include "features/notifications/presentation/controllers/notification_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "features/notifications/data/models/notification_contract.h"
#include "features/notifications/presentation/controllers/notification_list_feed.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "supabase/supabase_client.h"

#include <QPointer>

namespace talvine {

QCoro::Task<QList<QJsonObject>> fetchNotifications(supabase::SupabaseClient& client, QString userId)
{
    // The client may go while the first answer is awaited.
    QPointer<supabase::SupabaseClient> guarded(&client);
    const QJsonValue data
        = (co_await client.from(QStringLiteral("notifications"))
               .select(QStringLiteral("id, user_id, from_user, content, type, payload, is_read, created_at"))
               .eq(QStringLiteral("user_id"), userId)
               .order(QStringLiteral("created_at"), false)
               .limit(kNotificationListLimit)
               .execute())
              .data;
    const QList<QJsonObject> rows = rowsOf(data.toArray());
    QStringList actors;
    for (const QJsonObject& row : rows) {
        if (const std::optional<QString> actor = notificationActorId(row))
            actors.append(*actor);
    }
    if (!guarded)
        throw AppException(QStringLiteral("The backend client was closed"));
    const ProfilesById profiles = co_await fetchProfilesByIds(*guarded, actors);
    QList<QJsonObject> list;
    list.reserve(rows.size());
    for (const QJsonObject& row : rows) {
        const std::optional<QString> actor = notificationActorId(row);
        std::optional<QJsonObject> profile;
        if (actor) {
            const auto found = profiles.constFind(*actor);
            if (found != profiles.constEnd())
                profile = *found;
        }
        list.append(normalizeNotificationRow(row, profile));
    }
    co_return list;
}

const state::StreamProvider<QList<QJsonObject>> notificationsProvider{
    [](state::Ref& ref) -> state::Stream<QList<QJsonObject>> {
        ref.keepAlive();
        supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
        const std::optional<supabase::User> user = client->auth().currentUser();
        if (!user)
            return state::Stream<QList<QJsonObject>>::never();
        const QString userId = user->id();
        QPointer<supabase::SupabaseClient> guarded(client);
        auto feed = NotificationListFeed::create(userId, [guarded, userId]() -> QCoro::Task<QList<QJsonObject>> {
            if (!guarded)
                throw AppException(QStringLiteral("The backend client was closed"));
            return fetchNotifications(*guarded, userId);
        });
        supabase::RealtimeChannel* channel = client->channel(QStringLiteral("notifications_stream_") + userId);
        const auto onChange
            = [weak = std::weak_ptr<NotificationListFeed>(feed)](const supabase::PostgresChangePayload& change) {
                  if (auto live = weak.lock())
                      live->handleChange(change);
              };
        channel->onPostgresChanges(
            supabase::PostgresChangeEvent::all, QStringLiteral("public"), QStringLiteral("notifications"),
            supabase::PostgresChangeFilter{supabase::PostgresChangeFilterType::eq, QStringLiteral("user_id"), userId},
            onChange);
        // A delete carries only the row's key, so a filter on the user never matches it: deletes
        // come through a binding of their own, and the feed keeps those of its listed rows.
        channel->onPostgresChanges(supabase::PostgresChangeEvent::delete_, QStringLiteral("public"),
                                   QStringLiteral("notifications"), std::nullopt, onChange);
        // Each join, the first and every rejoin, fetches what the channel may have missed.
        channel->subscribe([weak = std::weak_ptr<NotificationListFeed>(feed)](supabase::RealtimeSubscribeStatus status,
                                                                              const QString&) {
            if (status != supabase::RealtimeSubscribeStatus::subscribed)
                return;
            if (auto live = weak.lock())
                live->refetch();
        });
        feed->start();
        ref.onDispose([feed, guarded, channel = QPointer<supabase::RealtimeChannel>(channel)] {
            feed->close();
            if (guarded && channel)
                guarded->removeChannel(channel);
        });
        return feed->stream();
    },
    state::Lifetime::autoDispose};

const state::Provider<QList<QJsonObject>> groupedNotificationsProvider{
    [](state::Ref& ref) {
        const state::AsyncValue<QList<QJsonObject>> list = ref.watch(notificationsProvider);
        return list.hasValue() ? groupNotificationsForDisplay(*list.value()) : QList<QJsonObject>();
    },
    state::Lifetime::autoDispose};

const state::Provider<int> unreadNotificationsCountProvider{
    [](state::Ref& ref) {
        const state::AsyncValue<QList<QJsonObject>> list = ref.watch(notificationsProvider);
        int unread = 0;
        if (list.hasValue()) {
            for (const QJsonObject& row : *list.value()) {
                if (!rowrules::isTrue(row.value(QStringLiteral("is_read"))))
                    ++unread;
            }
        }
        return unread;
    },
    state::Lifetime::autoDispose};

}  // namespace talvine
