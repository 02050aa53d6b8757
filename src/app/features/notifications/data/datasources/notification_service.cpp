/*
 * Turns the signed-in user's new notification rows into desktop notifications, and marks rows
 * read. Binding and clearing a user run as session steps chained through m_sessionTail, so each
 * waits for the one before. A bound user gets a realtime channel on inserts into the notifications
 * table, filtered by user id. Each insert that still belongs to the current session is normalized
 * (with the actor's profile when there is one), remembered by its id and shown through the local
 * notifications plugin. A click on a shown notification emits activated with the remembered row.
 */
#include "features/notifications/data/datasources/notification_service.h"

#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "features/notifications/data/models/notification_contract.h"
#include "features/notifications/notification_log.h"
#include "plugins/local_notifications.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_value_rules.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>
#include <QUuid>

#include <climits>

namespace talvine {
namespace {

const QString kTable = QStringLiteral("notifications");

// Ids of desktop notifications: increasing for the whole process, so no two shown notifications
// share one (the desktop replaces a notification shown again under the same id).
int nextDesktopNotificationId()
{
    static int last = 0;
    // The counter wraps from INT_MAX to 1 instead of overflowing, so 0 and negative ids are never
    // handed out.
    last = last == INT_MAX ? 1 : last + 1;
    return last;
}

bool isUuid(const QString& text)
{
    // Whitespace is trimmed first. Any text QUuid cannot parse gives the null uuid, and so false.
    return !QUuid::fromString(text.trimmed()).isNull();
}

QJsonObject markedRead()
{
    return QJsonObject{{QStringLiteral("is_read"), true}};
}

}  // namespace

NotificationService::NotificationService(supabase::SupabaseClient* client, plugins::LocalNotifications* plugin,
                                         QObject* parent)
    : QObject(parent), m_client(client), m_plugin(plugin)
{}

NotificationService::~NotificationService()
{
    // Clearing removes the realtime channel through the client, so no more inserts are delivered
    // to this service.
    clearNow();
}

// The steps are made before they are awaited: GCC 12 destroys a lambda made inside a co_await
// expression twice.
QCoro::Task<void> NotificationService::bindUser(QString userId)
{
    const SharedTask<bool> step
        = enqueueSessionStep([userId](NotificationService& service) { return service.bindNow(userId); });
    co_await step;
}

QCoro::Task<void> NotificationService::clearSession()
{
    const SharedTask<bool> step = enqueueSessionStep([](NotificationService& service) -> QCoro::Task<void> {
        service.clearNow();
        co_return;
    });
    co_await step;
}

SharedTask<bool> NotificationService::enqueueSessionStep(SessionStep step)
{
    // Each step starts at once but first awaits the current tail, so steps run in the order they
    // were enqueued. The new task becomes the tail the next step waits on.
    SharedTask<bool> next = SharedTask<bool>::start(runSessionStep(this, m_sessionTail, std::move(step)));
    m_sessionTail = next;
    return next;
}

QCoro::Task<bool> NotificationService::runSessionStep(QPointer<NotificationService> self,
                                                      std::optional<SharedTask<bool>> previous, SessionStep step)
{
    if (previous) {
        try {
            co_await *previous;
        } catch (...) {
            // That step's caller hears of its failure; this one runs all the same.
        }
    }
    // A step whose service was destroyed while it waited fails with an exception instead of
    // running. Because self is a QPointer, this check can see the deletion.
    if (!self)
        throw AppException(QStringLiteral("The notification service was closed"));
    co_await step(*self);
    // The true value only completes the shared task; failures arrive as exceptions instead.
    co_return true;
}

QCoro::Task<void> NotificationService::bindNow(QString userId)
{
    QPointer<NotificationService> self(this);
    co_await _ensureInitialized();
    if (!self)
        co_return;
    userId = userId.trimmed();
    // The id is trimmed before comparing, so " abc" and "abc" are the same user. Binding the user
    // already bound keeps the existing channel.
    if (m_boundUserId && *m_boundUserId == userId)
        co_return;
    // The earlier user is cleared even when the new id is empty, which leaves no user bound.
    clearNow();
    if (userId.isEmpty() || !m_client)
        co_return;
    m_boundUserId = userId;
    // The session number is captured so that inserts delivered after a later clear or rebind are
    // dropped in onInserted.
    const quint64 session = m_session;
    supabase::RealtimeChannel* channel = m_client->channel(QStringLiteral("notifications:") + userId);
    channel->onPostgresChanges(
        supabase::PostgresChangeEvent::insert, QStringLiteral("public"), kTable,
        supabase::PostgresChangeFilter{supabase::PostgresChangeFilterType::eq, QStringLiteral("user_id"), userId},
        [self, userId, session](const supabase::PostgresChangePayload& change) {
            if (self)
                self->onInserted(change.newRecord, userId, session);
        });
    channel->subscribe();
    m_channel = channel;
}

void NotificationService::clearNow()
{
    // The channel leaves the service before anything else happens, so nothing that runs meanwhile
    // can find it or lose a newer one.
    supabase::RealtimeChannel* channel = std::exchange(m_channel, nullptr);
    m_boundUserId.reset();
    // Bumping the session invalidates every callback and pending desktop notification started
    // under the old one.
    ++m_session;
    // The remembered rows belong to the old user, so clicks on their notifications no longer emit
    // activated.
    m_shownRows.clear();
    m_shownOrder.clear();
    if (channel && m_client)
        m_client->removeChannel(channel);
}

QCoro::Task<void> NotificationService::_ensureInitialized()
{
    if (m_initialized)
        co_return;
    QPointer<NotificationService> self(this);
    bool canShow = false;
    if (m_plugin)
        canShow = co_await m_plugin->initialize();  // a failure leaves the set-up to the next call
    // The service may have been destroyed during the await.
    if (!self)
        co_return;
    if (m_initialized)
        co_return;  // an overlapping call finished it first
    if (canShow && !m_listeningForClicks) {
        // Activations are listened for only when showing works, and only once.
        m_plugin->listenActivations(this, [this](const QString& payload) { onActivated(payload); });
        m_listeningForClicks = true;
    }
    if (!canShow)
        qCInfo(lcNotifications) << "Desktop notifications are unavailable; none will be shown";
    m_canShow = canShow;
    // Initialization is marked done even when showing is unavailable, so later calls skip the
    // plugin set-up.
    m_initialized = true;
}

void NotificationService::onInserted(const QJsonObject& row, const QString& userId, quint64 session)
{
    // The row's user id is checked again alongside the channel's filter, and the session against
    // the current one. A row from an earlier binding is dropped.
    if (session != m_session || rowrules::textForm(row.value(QStringLiteral("user_id"))) != userId)
        return;
    // The returned task is not awaited; raiseDesktopNotification catches its own errors.
    raiseDesktopNotification(this, row, session);
}

QCoro::Task<void> NotificationService::raiseDesktopNotification(QPointer<NotificationService> self, QJsonObject row,
                                                                quint64 session)
{
    try {
        std::optional<QJsonObject> profile;
        // Only rows with an actor trigger a profile fetch. If the profile is not found, profile
        // stays empty and the row is normalized without it.
        if (const std::optional<QString> actor = notificationActorId(row)) {
            if (!self || !self->m_client)
                co_return;
            const QStringList ids{*actor};
            const ProfilesById profiles = co_await fetchProfilesByIds(*self->m_client, ids);
            const auto found = profiles.constFind(*actor);
            if (found != profiles.constEnd())
                profile = *found;
        }
        if (!self || self->m_session != session)
            co_return;  // the user changed while the profile was read
        const QJsonObject normalized = normalizeNotificationRow(row, profile);
        // The row's id becomes the payload that returns on a click. A row without a readable id is
        // still shown but not remembered, so clicking it emits nothing.
        const QString payload = rowrules::textForm(normalized.value(QStringLiteral("id"))).value_or(QString());
        if (!payload.isEmpty())
            self->remember(payload, normalized);
        const QString title = notificationLocalPushTitle(normalized);
        const QString body = normalized.value(QStringLiteral("display_body")).toString();
        co_await self->showInstant(title, body, payload);
    } catch (const std::exception& error) {
        qCWarning(lcNotifications) << "A desktop notification was dropped:" << error.what();
    } catch (...) {
        qCWarning(lcNotifications) << "A desktop notification was dropped";
    }
}

QCoro::Task<void> NotificationService::showInstant(QString title, QString body, QString payload)
{
    QPointer<NotificationService> self(this);
    co_await _ensureInitialized();
    if (!self || !m_canShow)
        co_return;
    // Every notification gets a fresh id, so earlier ones are not replaced.
    co_await m_plugin->show(nextDesktopNotificationId(), title, body, payload);
}

void NotificationService::remember(const QString& payload, const QJsonObject& row)
{
    // A payload seen again keeps its place in the order and only its row is replaced. Beyond
    // kRememberedRows the oldest payloads are evicted first: if the limit were 3, a fourth new
    // payload would drop the first.
    if (!m_shownRows.contains(payload))
        m_shownOrder.append(payload);
    m_shownRows.insert(payload, row);
    while (m_shownOrder.size() > kRememberedRows)
        m_shownRows.remove(m_shownOrder.takeFirst());
}

void NotificationService::onActivated(const QString& payload)
{
    // Unknown payloads, such as those from a cleared session or evicted rows, are ignored.
    const auto found = m_shownRows.constFind(payload);
    if (found != m_shownRows.constEnd())
        emit activated(*found);
}

QCoro::Task<void> NotificationService::markRead(QString notificationId)
{
    // The request is never sent for an id that is not a uuid, since no row could match it.
    if (!isUuid(notificationId))
        throw AppException(QStringLiteral("The notification was not found"));
    if (!m_client)
        throw AppException(QStringLiteral("The notification service was closed"));
    // select returns the updated ids, so the check below can tell whether any row changed.
    const supabase::PostgrestResponse response = co_await m_client->from(kTable)
                                                     .update(markedRead())
                                                     .eq(QStringLiteral("id"), notificationId.trimmed())
                                                     .select(QStringLiteral("id"))
                                                     .execute();
    // The row rules skip a row that is not the user's without an error: only a row given back
    // was marked.
    if (response.data.toArray().isEmpty())
        throw AppException(QStringLiteral("The notification could not be marked as read"));
}

QCoro::Task<void> NotificationService::markAllRead(QString userId)
{
    if (!isUuid(userId))
        co_return;  // no row can be the user's
    if (!m_client)
        throw AppException(QStringLiteral("The notification service was closed"));
    // The result is not checked, so marking zero rows (when none are unread) is no error.
    co_await m_client->from(kTable)
        .update(markedRead())
        .eq(QStringLiteral("user_id"), userId.trimmed())
        .eq(QStringLiteral("is_read"), false)
        .execute();
}

QCoro::Task<void> NotificationService::markConversationNotificationsRead(QString senderId)
{
    if (!m_client)
        throw AppException(QStringLiteral("The notification service was closed"));
    // This uses the client's signed-in user rather than the bound one, so it does not depend on
    // bindUser.
    const std::optional<supabase::User> user = m_client->auth().currentUser();
    // Without a signed-in user, or with a malformed sender id, it returns quietly instead of
    // throwing as markRead does.
    if (!user || !isUuid(senderId))
        co_return;
    // Both message type names are matched, so unread rows of either kind from this sender are
    // marked.
    const QVariantList messageTypes{QStringLiteral("message_received"), QStringLiteral("message")};
    co_await m_client->from(kTable)
        .update(markedRead())
        .eq(QStringLiteral("from_user"), senderId.trimmed())
        .eq(QStringLiteral("user_id"), user->id())
        .eq(QStringLiteral("is_read"), false)
        .in(QStringLiteral("type"), messageTypes)
        .execute();
}

// The service is built from the client read through ref.watch and the local notifications plugin
// from AppPlugins. The shared_ptr owns it, and its destructor clears the channel.
const state::Provider<std::shared_ptr<NotificationService>> notificationServiceProvider{[](state::Ref& ref) {
    return std::make_shared<NotificationService>(ref.watch(supabaseClientProvider),
                                                 AppPlugins::get<plugins::LocalNotifications>());
}};

}  // namespace talvine
