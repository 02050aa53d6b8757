#include "features/notifications/presentation/controllers/notification_list_feed.h"

#include "features/notifications/notification_log.h"
#include "shared/models/row_value_rules.h"

#include <QCoreApplication>
#include <QMetaObject>

namespace talvine {

std::shared_ptr<NotificationListFeed> NotificationListFeed::create(QString userId, Fetch fetch)
{
    return std::shared_ptr<NotificationListFeed>(new NotificationListFeed(std::move(userId), std::move(fetch)));
}

void NotificationListFeed::start()
{
    // Queued: a failure of the first fetch must reach the stream's listener, which the stream
    // provider attaches only after its builder returned.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [weak = weak_from_this()] {
            if (auto self = weak.lock())
                self->refetch();
        },
        Qt::QueuedConnection);
}

void NotificationListFeed::refetch()
{
    if (m_closed)
        return;
    run(shared_from_this(), ++m_started);
}

void NotificationListFeed::handleChange(const supabase::PostgresChangePayload& change)
{
    // A deleted row carries nothing but its key, so its user cannot be told, and deletes of every
    // user's rows are heard: one of the listed rows, or one that a fetch under way may still
    // bring, fetches again.
    if (change.eventType == supabase::PostgresChangeEvent::delete_) {
        const std::optional<QString> id = rowrules::textForm(change.oldRecord.value(QStringLiteral("id")));
        if (!m_hasList || m_started > m_delivered || (id && m_listedIds.contains(*id)))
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
    m_controller.close();
}

QCoro::Task<void> NotificationListFeed::run(std::shared_ptr<NotificationListFeed> self, quint64 number)
{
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
    if (self->m_closed || self->m_controller.isClosed())
        co_return;
    if (failure) {
        // Once a list is shown it stays until a newer one arrives.
        if (!self->m_hasList)
            self->m_controller.addError(failure);
        co_return;
    }
    if (number < self->m_delivered)
        co_return;  // a newer list has arrived already
    self->m_delivered = number;
    self->m_hasList = true;
    self->m_listedIds.clear();
    for (const QJsonObject& row : list) {
        if (const std::optional<QString> id = rowrules::textForm(row.value(QStringLiteral("id"))))
            self->m_listedIds.insert(*id);
    }
    self->m_controller.add(list);
}

}  // namespace talvine
