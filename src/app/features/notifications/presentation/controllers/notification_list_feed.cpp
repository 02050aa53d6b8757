#include "features/notifications/presentation/controllers/notification_list_feed.h"

#include "features/notifications/notification_log.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/coalesced_refetch.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace talvine {

std::shared_ptr<NotificationListFeed> NotificationListFeed::create(QString userId, Fetch fetch)
{
    auto feed = std::shared_ptr<NotificationListFeed>(new NotificationListFeed(std::move(userId), std::move(fetch)));
    feed->m_refetch = std::make_shared<CoalescedRefetch>(
        [weak = std::weak_ptr<NotificationListFeed>(feed)]() -> QCoro::Task<void> {
            if (auto self = weak.lock())
                return run(std::move(self));
            return []() -> QCoro::Task<void> { co_return; }();
        },
        lcNotifications, CoalescedRefetch::kListSettleMs);
    return feed;
}

void NotificationListFeed::start()
{
    // Queued: a failure of the first fetch must reach the stream's listener, which the stream
    // provider attaches only after its builder returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
            if (auto self = weak.lock(); self && !self->m_closed)
                self->m_refetch->requestNow();
        },
        Qt::QueuedConnection);
}

void NotificationListFeed::refetch()
{
    if (!m_closed)
        m_refetch->request();
}

quint64 NotificationListFeed::fetchesStarted() const
{
    return m_refetch->started();
}

void NotificationListFeed::handleChange(const supabase::PostgresChangePayload& change)
{
    // A deleted row carries nothing but its key, so its user cannot be told, and deletes of every
    // user's rows are heard: only a listed one changes the list. One that a fetch under way may
    // still bring back is left out of its answer.
    if (change.eventType == supabase::PostgresChangeEvent::delete_) {
        const std::optional<QString> id = rowrules::textForm(change.oldRecord.value(QStringLiteral("id")));
        if (!id)
            return;
        if (m_refetch->isRunning())
            m_deletedMeanwhile.insert(*id);
        if (m_listedIds.contains(*id))
            refetch();
        return;
    }
    const QJsonObject& row = change.newRecord.isEmpty() ? change.oldRecord : change.newRecord;
    if (rowrules::textForm(row.value(QStringLiteral("user_id"))) == m_userId)
        refetch();
}

void NotificationListFeed::close()
{
    m_closed = true;
    m_refetch->close();
    m_controller.close();
}

QCoro::Task<void> NotificationListFeed::run(std::shared_ptr<NotificationListFeed> self)
{
    self->m_deletedMeanwhile.clear();
    QList<QJsonObject> list;
    std::exception_ptr failure;
    try {
        list = co_await self->m_fetch();
    } catch (const std::exception& error) {
        failure = std::current_exception();
        qCWarning(lcNotifications) << "The notification list could not be fetched:" << error.what();
    } catch (...) {
        failure = std::current_exception();
        qCWarning(lcNotifications) << "The notification list could not be fetched";
    }
    const QSet<QString> deleted = std::exchange(self->m_deletedMeanwhile, {});
    if (self->m_closed || self->m_controller.isClosed())
        co_return;
    if (failure) {
        // Once a list is shown it stays until a newer one arrives.
        if (!self->m_hasList)
            self->m_controller.addError(failure);
        co_return;
    }
    self->m_hasList = true;
    self->m_listedIds.clear();
    bool dropped = false;
    list.removeIf([&](const QJsonObject& row) {
        const std::optional<QString> id = rowrules::textForm(row.value(QStringLiteral("id")));
        const bool gone = id && deleted.contains(*id);
        dropped = dropped || gone;
        return gone;
    });
    for (const QJsonObject& row : std::as_const(list)) {
        if (const std::optional<QString> id = rowrules::textForm(row.value(QStringLiteral("id"))))
            self->m_listedIds.insert(*id);
    }
    self->m_controller.add(list);
    // A row it left out may have made room for one more of the newest.
    if (dropped)
        self->refetch();
}

}  // namespace talvine
