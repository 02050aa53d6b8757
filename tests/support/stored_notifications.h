#pragma once

// The notifications as the local backend's database holds them, for end-to-end tests to compare
// what the app shows with.

#include "backend_test_client.h"

#include <QSqlQuery>
#include <QString>

namespace talvine::testing {

// The user's unread notifications among the newest 50 (what the bell counts); -1 when the
// database does not answer.
inline int unreadNotificationsOf(const QString& userId)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("select count(*) from (select is_read from public.notifications where user_id = "
                                 "cast(? as uuid) order by created_at desc limit 50) newest where not is_read"));
    query.addBindValue(userId);
    return query.exec() && query.next() ? query.value(0).toInt() : -1;
}

inline bool notificationIsRead(const QString& id)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("select is_read from public.notifications where id = cast(? as uuid)"));
    query.addBindValue(id);
    return query.exec() && query.next() && query.value(0).toBool();
}

}  // namespace talvine::testing
