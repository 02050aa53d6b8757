/*
 * Turns a realtime channel on the `messages` table into Qt signals, and provides the feeds through
 * providers. open() sends every listener's payload to deliver() and the subscribe status to
 * setJoined(); close() removes the channel from the client and sets m_closed, after which neither
 * method emits. chatDetailFeedProvider builds one feed per counterpart id through the overridable
 * factory and closes it when the provider is disposed.
 */
#include "features/chat/presentation/controllers/chat_message_feed.h"

#include "core/di/supabase_client_provider.h"
#include "supabase/realtime_channel.h"
#include "supabase/supabase_client.h"

namespace talvine {

ChatMessageFeed::~ChatMessageFeed()
{
    // Leaving the channel here keeps its callbacks from reaching the raw `self` after the feed is
    // freed.
    close();
}

std::shared_ptr<ChatMessageFeed> ChatMessageFeed::open(supabase::SupabaseClient& client, const QString& channelName,
                                                       const QString& ownId)
{
    using supabase::PostgresChangeEvent;
    using supabase::PostgresChangeFilter;
    using supabase::PostgresChangeFilterType;
    auto feed = std::make_shared<ChatMessageFeed>();
    feed->m_client = &client;
    // A raw pointer, not `feed`: capturing the shared_ptr in callbacks owned by the client's
    // channel would keep the feed alive as long as that channel.
    ChatMessageFeed* self = feed.get();
    // The channel belongs to the client; it calls back only while joined, and close() leaves it
    // before the feed goes.
    const auto onChange = [self](const supabase::PostgresChangePayload& change) { self->deliver(change); };
    supabase::RealtimeChannel* channel = client.channel(channelName);
    feed->m_channel = channel;
    channel
        ->onPostgresChanges(PostgresChangeEvent::all, QStringLiteral("public"), QStringLiteral("messages"),
                            PostgresChangeFilter{PostgresChangeFilterType::eq, QStringLiteral("sender_id"), ownId},
                            onChange)
        .onPostgresChanges(PostgresChangeEvent::all, QStringLiteral("public"), QStringLiteral("messages"),
                           PostgresChangeFilter{PostgresChangeFilterType::eq, QStringLiteral("receiver_id"), ownId},
                           onChange)
        .onPostgresChanges(PostgresChangeEvent::delete_, QStringLiteral("public"), QStringLiteral("messages"),
                           std::nullopt, onChange)
        .subscribe([self](supabase::RealtimeSubscribeStatus status, const QString&) {
            self->setJoined(status == supabase::RealtimeSubscribeStatus::subscribed);
        });
    return feed;
}

void ChatMessageFeed::close()
{
    // A destructor running after an explicit close(), as after the provider's dispose, does
    // nothing a second time.
    if (m_closed)
        return;
    m_closed = true;
    // Both are QPointers, null once their object is destroyed, so removeChannel is only called
    // when client and channel still exist.
    if (m_client && m_channel)
        m_client->removeChannel(m_channel);
    m_channel = nullptr;
    m_joined = false;
}

void ChatMessageFeed::deliver(const supabase::PostgresChangePayload& change)
{
    if (!m_closed)
        emit changed(change);
}

void ChatMessageFeed::setJoined(bool joined)
{
    if (m_closed)
        return;
    // joinedChanged fires only on a flip, while joined() fires on every subscribed status, so a
    // repeated "subscribed" still triggers the refetch.
    if (joined != m_joined) {
        m_joined = joined;
        emit joinedChanged(joined);
    }
    if (joined)
        emit this->joined();
}

const state::Provider<ChatMessageFeedFactory> chatMessageFeedFactoryProvider{
    [](state::Ref&) { return ChatMessageFeedFactory(&ChatMessageFeed::open); }};

const state::Family<QString, state::Provider<std::shared_ptr<ChatMessageFeed>>> chatDetailFeedProvider{
    [](state::Ref& ref, const QString& counterpartId) -> std::shared_ptr<ChatMessageFeed> {
        supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
        const std::optional<supabase::User> user = client->auth().currentUser();
        // Without a signed-in user the provider yields null and no channel is opened; readers must
        // check for it.
        if (!user)
            return nullptr;
        const ChatMessageFeedFactory factory = ref.watch(chatMessageFeedFactoryProvider);
        // For counterpart "abc" the topic is "chat_detail_abc".
        std::shared_ptr<ChatMessageFeed> feed
            = factory(*client, QStringLiteral("chat_detail_") + counterpartId, user->id());
        // Left at once, so that a page opened right after joins a fresh channel of that topic.
        ref.onDispose([feed] { feed->close(); });
        return feed;
    },
    state::Lifetime::autoDispose};

}  // namespace talvine
