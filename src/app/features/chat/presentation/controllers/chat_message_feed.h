#pragma once

#include "state/family.h"
#include "state/provider.h"
#include "supabase/postgres_change_payload.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>

namespace talvine::supabase {
class RealtimeChannel;
class SupabaseClient;
}  // namespace talvine::supabase

namespace talvine {

// The change feed of one user's messages: a realtime channel of the given name with two
// listeners on `messages`, for every event, one on sender_id and one on receiver_id equal to the
// user's id, and a third for deletes without a filter: a delete carries only the row's key, so the
// filtered listeners never hear it, and readers match it by the ids they hold. Each change is
// emitted as changed(), and each join of the channel (the first and every rejoin after a drop, a
// restart or a close by the server) as joined(): what was missed meanwhile is fetched again then.
// Closing (or destroying) the feed leaves the channel.
class ChatMessageFeed : public QObject {
    Q_OBJECT

public:
    // A feed that opens no channel; its changes come only through deliver().
    ChatMessageFeed() = default;
    ~ChatMessageFeed() override;

    // Opens and subscribes the channel `channelName` of the client for the user `ownId`.
    static std::shared_ptr<ChatMessageFeed> open(supabase::SupabaseClient& client, const QString& channelName,
                                                 const QString& ownId);

    // Whether the channel is joined (its changes are being delivered).
    bool isJoined() const { return m_joined; }
    // Leaves the channel; no change is emitted afterwards.
    void close();
    // Emits the change as the channel would.
    void deliver(const supabase::PostgresChangePayload& change);
    // Reports a join (true) or the loss of the channel (false) as the channel would.
    void setJoined(bool joined);

signals:
    void changed(const supabase::PostgresChangePayload& change);
    void joinedChanged(bool joined);
    // The channel has (re)joined: changes flow again from here on.
    void joined();

private:
    QPointer<supabase::SupabaseClient> m_client;
    QPointer<supabase::RealtimeChannel> m_channel;
    bool m_joined = false;
    bool m_closed = false;
};

// Makes the message feeds of the conversation providers: a channel name and the signed-in
// user's id give an open feed. Tests override it to hand out feeds of their own.
using ChatMessageFeedFactory = std::function<std::shared_ptr<ChatMessageFeed>(
    supabase::SupabaseClient& client, const QString& channelName, const QString& ownId)>;
extern const state::Provider<ChatMessageFeedFactory> chatMessageFeedFactoryProvider;

// The feed of the open conversation with the counterpart of this (canonical) id, on the channel
// "chat_detail_<id>"; none without a signed-in user. Shared by every open page of that
// conversation, so its topic is joined once; left when the last page goes.
extern const state::Family<QString, state::Provider<std::shared_ptr<ChatMessageFeed>>> chatDetailFeedProvider;

}  // namespace talvine
