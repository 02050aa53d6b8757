#pragma once

#include "state/stream.h"
#include "supabase/postgres_change_payload.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <memory>

namespace talvine {

// The live notification list of one user: a stream of lists, fetched once at the start and again
// on every change of the user's rows.
//
//   auto feed = NotificationListFeed::create(userId, [client, userId] { return fetchNotifications(*client, userId); });
//   channel->onPostgresChanges(..., [weak = std::weak_ptr(feed)](const auto& change) {
//       if (auto f = weak.lock()) f->handleChange(change);
//   });
//   feed->start();             // the first fetch, on the next turn of the event loop
//   return feed->stream();     // the latest list is replayed to a new listener
//   ... feed->close();         // on disposal: no later fetch adds anything
//
// Fetches are numbered: a list arrives only when no newer one has arrived already. While no list
// has arrived, a failed fetch delivers its error (readers show it instead of loading for ever);
// after that a failure keeps the last list and is logged.
class NotificationListFeed : public std::enable_shared_from_this<NotificationListFeed> {
public:
    using Fetch = std::function<QCoro::Task<QList<QJsonObject>>()>;

    static std::shared_ptr<NotificationListFeed> create(QString userId, Fetch fetch);

    state::Stream<QList<QJsonObject>> stream() const { return m_controller.stream(); }
    // Runs the first fetch on the next turn of the event loop, once the stream has its listener.
    void start();
    // Starts a fetch without waiting for it.
    void refetch();
    // A change heard on the user's channel: a row of this user fetches again, and so does a
    // deleted row (which carries only its key) that is listed, or that may be in a list not yet
    // arrived.
    void handleChange(const supabase::PostgresChangePayload& change);
    void close();
    bool isClosed() const { return m_closed; }

    // Fetches started so far.
    quint64 fetchesStarted() const { return m_started; }

private:
    NotificationListFeed(QString userId, Fetch fetch) : m_userId(std::move(userId)), m_fetch(std::move(fetch)) {}
    static QCoro::Task<void> run(std::shared_ptr<NotificationListFeed> self, quint64 number);

    QString m_userId;
    Fetch m_fetch;
    state::StreamController<QList<QJsonObject>> m_controller{/*replayLatest=*/true};
    quint64 m_started = 0;
    quint64 m_delivered = 0;  // number of the fetch whose list was delivered last
    bool m_hasList = false;
    bool m_closed = false;
    QSet<QString> m_listedIds;  // the ids of the rows of the list delivered last
};

}  // namespace talvine
