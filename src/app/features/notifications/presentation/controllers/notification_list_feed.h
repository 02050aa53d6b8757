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

class CoalescedRefetch;

// The live notification list of one user: a stream of lists, fetched once at the start and again
// on every change of the user's rows and whenever the channel rejoins. One fetch runs at a time,
// with at most one more behind it; a burst of changes makes one fetch.
//
//   auto feed = NotificationListFeed::create(userId, [client, userId] { return fetchNotifications(*client, userId); });
//   channel->onPostgresChanges(..., [weak = std::weak_ptr(feed)](const auto& change) {
//       if (auto f = weak.lock()) f->handleChange(change);
//   });
//   channel->subscribe([weak](auto status, auto&) { if (joined) weak.lock()->refetch(); });
//   feed->start();             // the first fetch, on the next turn of the event loop
//   return feed->stream();     // the latest list is replayed to a new listener
//   ... feed->close();         // on disposal: no later fetch adds anything
//
// While no list has arrived, a failed fetch delivers its error (readers show it instead of loading
// for ever); after that a failure keeps the last list and is logged.
class NotificationListFeed : public std::enable_shared_from_this<NotificationListFeed> {
public:
    using Fetch = std::function<QCoro::Task<QList<QJsonObject>>()>;

    static std::shared_ptr<NotificationListFeed> create(QString userId, Fetch fetch);

    state::Stream<QList<QJsonObject>> stream() const { return m_controller.stream(); }
    // Runs the first fetch on the next turn of the event loop, once the stream has its listener.
    void start();
    // Asks for a fetch (coalesced with the others asked for meanwhile).
    void refetch();
    // A change heard on the user's channel: a row of this user fetches again; a deleted row
    // (which carries only its key) fetches again when it is listed, and is left out of a list
    // that a fetch under way brings back.
    void handleChange(const supabase::PostgresChangePayload& change);
    void close();
    bool isClosed() const { return m_closed; }

    // Fetches started so far.
    quint64 fetchesStarted() const;

private:
    NotificationListFeed(QString userId, Fetch fetch) : m_userId(std::move(userId)), m_fetch(std::move(fetch)) {}
    static QCoro::Task<void> run(std::shared_ptr<NotificationListFeed> self);

    QString m_userId;
    Fetch m_fetch;
    std::shared_ptr<CoalescedRefetch> m_refetch;
    state::StreamController<QList<QJsonObject>> m_controller{/*replayLatest=*/true};
    bool m_hasList = false;
    bool m_closed = false;
    QSet<QString> m_listedIds;  // the ids of the rows of the list delivered last
    QSet<QString> m_deletedMeanwhile;  // ids deleted while a fetch runs
};

}  // namespace talvine
