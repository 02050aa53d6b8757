#include "features/chat/presentation/controllers/chat_detail_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/utils/uuid_text.h"
#include "features/chat/chat_log.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"
#include "features/chat/presentation/controllers/chat_message_merge.h"
#include "features/chat/presentation/widgets/chat_scroll_behavior.h"
#include "shared/models/job_contract.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/coalesced_refetch.h"
#include "state/provider_container.h"
#include "supabase/postgrest_builder.h"
#include "supabase/supabase_client.h"

#include <QJsonArray>
#include <QPointer>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace talvine {

namespace {

const QString kColumns = QStringLiteral("id, sender_id, receiver_id, content, type, is_read, created_at");

// Marks the conversation list stale; called once a write that changed it came back, when the
// controller may be gone, and does nothing when the container went too.
std::function<void()> listInvalidation(state::ProviderContainer& container)
{
    return [container = &container, alive = container.aliveToken()] {
        if (!alive.expired())
            container->invalidate(chatConversationsProvider);
    };
}

// Rows of a page answer (newest first) turned oldest first.
QList<QJsonObject> oldestFirst(const QJsonValue& data)
{
    QList<QJsonObject> rows = rowsOf(data.toArray());
    std::reverse(rows.begin(), rows.end());
    return rows;
}

}  // namespace

ChatDetailController::ChatDetailController(state::ProviderContainer& container, const QString& counterpartId,
                                           Options options, QObject* parent)
    : QObject(parent), m_container(container), m_options(std::move(options))
{
    const std::optional<QString> canonical = canonicalUuidText(counterpartId);
    m_counterpartValid = canonical.has_value();
    m_counterpartId = canonical.value_or(counterpartId);
}

ChatDetailController::~ChatDetailController()
{
    if (m_newestPage)
        m_newestPage->close();
    // The feed is shared by the pages of this conversation; the last one to go leaves it.
    m_feedSubscription.close();
    m_accessSubscription.close();
}

supabase::SupabaseClient& ChatDetailController::client() const
{
    return *m_container.read(supabaseClientProvider);
}

void ChatDetailController::start()
{
    if (m_started)
        return;
    m_started = true;
    if (!m_counterpartValid) {
        // Nothing to ask the backend about: the page is unavailable at once.
        m_loaded = true;
        emit stateChanged();
        return;
    }
    if (const std::optional<supabase::User> user = client().auth().currentUser())
        m_ownId = user->id();
    if (m_ownId.isEmpty())
        return;  // stays unloaded

    m_accessSubscription = m_container.listen(chatAccessProvider(m_counterpartId), this,
                                              [this](const state::AsyncValue<ChatAccess>& value) {
                                                  std::optional<ChatAccess> next;
                                                  if (value.hasData())
                                                      next = *value.value();
                                                  if (next == m_access)
                                                      return;
                                                  m_access = std::move(next);
                                                  emit stateChanged();
                                              },
                                              {.fireImmediately = true});

    m_feedSubscription = m_container.listen(chatDetailFeedProvider(m_counterpartId), this,
                                            [](const std::shared_ptr<ChatMessageFeed>&) {});
    // The destructor closes the refetch, so no fetch starts once the controller is gone.
    m_newestPage = std::make_shared<CoalescedRefetch>([this] { return fetchNewestPage(this); }, lcChat);
    if (const std::shared_ptr<ChatMessageFeed> feed = m_container.read(chatDetailFeedProvider(m_counterpartId))) {
        connect(feed.get(), &ChatMessageFeed::changed, this, &ChatDetailController::handleChange);
        // What was written or removed while the channel was away is fetched again on its return.
        connect(feed.get(), &ChatMessageFeed::joined, this, [this] { m_newestPage->request(); });
    }

    m_newestPage->requestNow();
}

supabase::PostgrestBuilder ChatDetailController::conversationQuery() const
{
    using supabase::PostgrestCondition;
    const QString sender = QStringLiteral("sender_id");
    const QString receiver = QStringLiteral("receiver_id");
    return client()
        .from(QStringLiteral("messages"))
        .select(kColumns)
        .or_({PostgrestCondition::and_(
                  {PostgrestCondition::eq(sender, m_ownId), PostgrestCondition::eq(receiver, m_counterpartId)}),
              PostgrestCondition::and_(
                  {PostgrestCondition::eq(sender, m_counterpartId), PostgrestCondition::eq(receiver, m_ownId)})});
}

QCoro::Task<void> ChatDetailController::fetchNewestPage(ChatDetailController* controller)
{
    // The one guard of the newest page: the controller may go while the page is on its way.
    const QPointer<ChatDetailController> self(controller);
    QSet<QString> heldBefore;
    const std::optional<supabase::PostgrestBuilder> query = controller->beginNewestPage(heldBefore);
    if (!query)
        co_return;
    supabase::PostgrestResponse page;
    std::exception_ptr failure;
    try {
        page = co_await query->execute();
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (failure)
        self->newestPageFailed(state::describeException(failure));
    else
        self->applyNewestPage(oldestFirst(page.data), heldBefore);
}

std::optional<supabase::PostgrestBuilder> ChatDetailController::beginNewestPage(QSet<QString>& heldBefore)
{
    if (m_ownId.isEmpty())
        return std::nullopt;
    if (m_loadingFirst) {
        // The page under way may have been read before what asked for this one.
        m_newestAgain = true;
        return std::nullopt;
    }
    m_loadingFirst = true;
    if (std::exchange(m_loadFailed, false)) {
        m_loadError.clear();
        emit stateChanged();
    }
    // The rows held when the page was asked for: only they can be missing from it because they
    // were removed. Rows taken in meanwhile (from the feed or a send) may be newer than the page.
    for (const QJsonObject& row : std::as_const(m_messages))
        heldBefore.insert(chatMessageId(row));
    return conversationQuery()
        .order(QStringLiteral("created_at"), false)
        .order(QStringLiteral("id"), false)
        .limit(kPageSize);
}

void ChatDetailController::newestPageFailed(const QString& error)
{
    qCWarning(lcChat).noquote() << "Conversation page failed:" << error;
    m_loadingFirst = false;
    if (!m_loaded) {
        m_loadFailed = true;
        m_loadError = error;
        emit stateChanged();
    }
    if (std::exchange(m_newestAgain, false))
        m_newestPage->request();
}

void ChatDetailController::applyNewestPage(const QList<QJsonObject>& rows, const QSet<QString>& heldBefore)
{
    m_loadingFirst = false;
    const bool full = rows.size() == kPageSize;
    const bool first = !m_loaded;
    QList<QJsonObject> kept = m_messages;
    if (full && !heldBefore.isEmpty()) {
        // Held rows the page no longer joins up with (more than a page was written while away)
        // go: older pages fill in from the page's oldest row again.
        const QJsonObject& oldestOfPage = rows.first();
        bool joinsUp = false;
        for (const QJsonObject& row : std::as_const(m_messages))
            joinsUp
                = joinsUp || (heldBefore.contains(chatMessageId(row)) && !chatMessageSortsBefore(row, oldestOfPage));
        if (!joinsUp) {
            kept.removeIf([&](const QJsonObject& row) { return heldBefore.contains(chatMessageId(row)); });
            m_hasMore = true;
        }
    }
    if (!heldBefore.isEmpty()) {
        // Held rows within the page's span that it lacks were removed while the feed was away.
        QSet<QString> answered;
        for (const QJsonObject& row : rows)
            answered.insert(chatMessageId(row));
        kept.removeIf([&](const QJsonObject& row) {
            const QString id = chatMessageId(row);
            return heldBefore.contains(id) && !answered.contains(id)
                && (!full || !chatMessageSortsBefore(row, rows.first()));
        });
    }
    if (first)
        m_hasMore = full;
    else if (!full)
        m_hasMore = false;  // the page holds the whole thread
    // Messages that the feed delivered while the page was on its way stay.
    applyGrownList(mergeChatMessages(kept, rows));
    if (std::exchange(m_newestAgain, false))
        m_newestPage->request();
    markReadIfNeeded();
}

QCoro::Task<void> ChatDetailController::retry()
{
    if (loadState() != ChatLoadState::failed)
        co_return;
    co_await fetchNewestPage(this);
}

void ChatDetailController::loadOlderMessages()
{
    if (m_olderPage.isRunning() || !m_hasMore || m_ownId.isEmpty() || m_messages.isEmpty())
        return;
    const QString oldest = rowTextForm(m_messages.first(), "created_at");
    const QString oldestId = chatMessageId(m_messages.first());
    if (oldest.isEmpty())
        return;
    // At most the oldest row by time, then id: that row comes back too, and the merge keeps one
    // copy. The id goes on where more than a page of messages share one time.
    using supabase::PostgrestCondition;
    const QList<PostgrestCondition> beforeOldest{PostgrestCondition::lt(QStringLiteral("created_at"), oldest),
                                                 PostgrestCondition::lte(QStringLiteral("id"), oldestId)};
    const supabase::PostgrestBuilder query = conversationQuery()
                                                 .lte(QStringLiteral("created_at"), oldest)
                                                 .or_(beforeOldest)
                                                 .order(QStringLiteral("created_at"), false)
                                                 .order(QStringLiteral("id"), false)
                                                 .limit(kPageSize + 1);
    m_olderPage.run([query] { return query.execute(); },
                    {.busy = [this](bool) { emit stateChanged(); },
                     .done =
                         [this](const supabase::PostgrestResponse& page) {
                             const QList<QJsonObject> rows = oldestFirst(page.data);
                             m_messages = mergeChatMessages(m_messages, rows);
                             m_hasMore = rows.size() > kPageSize;
                             emit messagesChanged();
                         },
                     .failed =
                         [](const std::exception_ptr& error) {
                             qCWarning(lcChat).noquote()
                                 << "Older conversation page failed:" << state::describeException(error);
                         }});
}

void ChatDetailController::applyGrownList(QList<QJsonObject> next)
{
    const QList<QJsonObject> previous = std::exchange(m_messages, std::move(next));
    std::optional<QString> newest;
    if (!m_messages.isEmpty())
        newest = chatMessageKey(m_messages.last());
    if (m_nearBottom) {
        m_unseenCount = 0;
    } else if (newest != m_newestKey) {
        const int added = countNewIncomingMessages(m_ownId, m_messages, previous);
        if (added > 0)
            m_unseenCount += added;
    }
    m_newestKey = newest;
    m_loaded = true;
    // Rows the page holds are shown, whatever became of the first page.
    if (!m_messages.isEmpty() && std::exchange(m_loadFailed, false))
        m_loadError.clear();
    emit messagesChanged();
    emit stateChanged();
}

void ChatDetailController::handleChange(const supabase::PostgresChangePayload& change)
{
    using supabase::PostgresChangeEvent;
    if (change.eventType == PostgresChangeEvent::delete_) {
        applyDeletedMessage(change.oldRecord);
        return;
    }
    if (!matchesConversation(change.newRecord))
        return;
    if (change.eventType == PostgresChangeEvent::insert)
        applyInsertedMessage(change.newRecord);
    else if (change.eventType == PostgresChangeEvent::update)
        applyUpdatedMessage(change.newRecord);
}

bool ChatDetailController::matchesConversation(const QJsonObject& row) const
{
    const QString sender = rowTextForm(row, "sender_id");
    const QString receiver = rowTextForm(row, "receiver_id");
    return (sender == m_ownId && receiver == m_counterpartId) || (sender == m_counterpartId && receiver == m_ownId);
}

bool ChatDetailController::isOwnMessage(const QJsonObject& row) const
{
    return !m_ownId.isEmpty() && rowTextForm(row, "sender_id") == m_ownId;
}

void ChatDetailController::applyInsertedMessage(const QJsonObject& row)
{
    applyGrownList(mergeChatMessages(m_messages, {row}));
    if (rowTextForm(row, "sender_id") == m_counterpartId && !rowrules::isTrue(row.value(QLatin1StringView("is_read"))))
        markReadIfNeeded();
}

void ChatDetailController::applyUpdatedMessage(const QJsonObject& row)
{
    const QString id = chatMessageId(row);
    if (id.isEmpty())
        return;
    const auto found = std::find_if(m_messages.begin(), m_messages.end(),
                                    [&id](const QJsonObject& message) { return chatMessageId(message) == id; });
    if (found == m_messages.end()) {
        // A row older than the loaded pages (read marking touches the whole thread) waits for
        // its page: taken now, it would leave a gap that paging back steps over.
        if (m_hasMore && !m_messages.isEmpty() && chatMessageSortsBefore(row, m_messages.first()))
            return;
        applyInsertedMessage(row);
        return;
    }
    for (auto it = row.constBegin(); it != row.constEnd(); ++it)
        found->insert(it.key(), it.value());
    sortChatMessages(m_messages);
    emit messagesChanged();
}

void ChatDetailController::applyDeletedMessage(const QJsonObject& row)
{
    // A delete carries the primary key alone; the id is enough, since the list holds only this
    // pair's messages.
    const QString id = chatMessageId(row);
    if (id.isEmpty())
        return;
    const qsizetype removed
        = m_messages.removeIf([&id](const QJsonObject& message) { return chatMessageId(message) == id; });
    if (removed == 0)
        return;
    m_newestKey = m_messages.isEmpty() ? std::nullopt : std::optional<QString>(chatMessageKey(m_messages.last()));
    emit messagesChanged();
}

bool ChatDetailController::hasUnreadFromCounterpart(const QList<QJsonObject>& rows) const
{
    return std::any_of(rows.cbegin(), rows.cend(), [this](const QJsonObject& row) {
        return rowTextForm(row, "sender_id") == m_counterpartId && rowTextForm(row, "receiver_id") == m_ownId
            && !rowrules::isTrue(row.value(QLatin1StringView("is_read")));
    });
}

void ChatDetailController::markReadIfNeeded()
{
    if (m_ownId.isEmpty())
        return;
    if (m_readMarking.isRunning()) {
        // A message may have arrived after the running marking reached the backend: look again
        // once it is done.
        m_markAgain = m_markAgain || hasUnreadFromCounterpart(m_messages);
        return;
    }
    if (!hasUnreadFromCounterpart(m_messages))
        return;
    m_markAgain = false;
    // The counterpart's unread messages held now are stored before the marking runs, so its
    // success marks them read; the page shows that from the marking's own answer.
    QSet<QString> marked;
    for (const QJsonObject& row : std::as_const(m_messages)) {
        if (rowTextForm(row, "sender_id") == m_counterpartId
            && !rowrules::isTrue(row.value(QLatin1StringView("is_read"))))
            marked.insert(chatMessageId(row));
    }
    const QJsonObject args{{QStringLiteral("other_user_id"), m_counterpartId}};
    m_readMarking.run(
        [mark = client().rpc(QStringLiteral("mark_conversation_read"), args),
         markNotificationsRead = m_options.markNotificationsRead, counterpartId = m_counterpartId,
         invalidateList = listInvalidation(m_container)]() -> QCoro::Task<void> {
            co_await mark.execute();
            if (markNotificationsRead)
                co_await markNotificationsRead(counterpartId);
            // The list's unread mark goes, whether or not the page is still there.
            invalidateList();
        },
        {.busy = [this](bool) { emit stateChanged(); },
         .done =
             [this, marked] {
                 bool changed = false;
                 for (QJsonObject& row : m_messages) {
                     if (marked.contains(chatMessageId(row))
                         && !rowrules::isTrue(row.value(QLatin1StringView("is_read")))) {
                         row.insert(QStringLiteral("is_read"), true);
                         changed = true;
                     }
                 }
                 if (changed)
                     emit messagesChanged();
                 if (std::exchange(m_markAgain, false))
                     markReadIfNeeded();
             },
         .failed =
             [this](const std::exception_ptr& error) {
                 m_markAgain = false;
                 qCWarning(lcChat).noquote() << "Read marking failed:" << state::describeException(error);
             }});
}

void ChatDetailController::send(QString fieldText, std::function<void(const ChatSendOutcome&)> finished)
{
    ChatSendOutcome outcome;
    outcome.fieldText = fieldText;
    const QString content = fieldText.trimmed();
    if (m_sending.isRunning() || content.isEmpty() || m_ownId.isEmpty() || !m_counterpartValid) {
        if (finished)
            finished(outcome);
        return;
    }
    const QJsonObject row{{QStringLiteral("sender_id"), m_ownId},
                          {QStringLiteral("receiver_id"), m_counterpartId},
                          {QStringLiteral("content"), content},
                          {QStringLiteral("type"), QStringLiteral("text")},
                          {QStringLiteral("is_read"), false}};
    m_sending.run(
        // The stored row comes back, so the message shows whether or not the feed is there.
        [insert = client().from(QStringLiteral("messages")).insert(row).select(kColumns),
         invalidateList = listInvalidation(m_container)]() -> QCoro::Task<QList<QJsonObject>> {
            const QList<QJsonObject> stored = rowsOf((co_await insert.execute()).data.toArray());
            invalidateList();
            co_return stored;
        },
        {.busy = [this](bool) { emit stateChanged(); },
         .done =
             [this, outcome, finished](const QList<QJsonObject>& stored) mutable {
                 outcome.result = ChatSendResult::sent;
                 // Merged by id: the feed delivering the same row later changes nothing.
                 for (const QJsonObject& message : stored)
                     if (matchesConversation(message))
                         applyInsertedMessage(message);
                 jumpToLatest();
                 if (finished)
                     finished(outcome);
             },
         .failed =
             [this, outcome, finished](const std::exception_ptr& failure) mutable {
                 outcome.result = ChatSendResult::failed;
                 // The record the page holds: none while it loads or after it failed.
                 outcome.errorMessage = describeChatSendError(failure, m_access);
                 if (finished)
                     finished(outcome);
             }});
}

void ChatDetailController::handleScrollPosition(std::optional<double> offset, double maxExtent)
{
    if (!offset)
        return;
    const bool near = std::isfinite(*offset) && *offset <= kNearNewestEnd;
    if (near != m_nearBottom) {
        m_nearBottom = near;
        if (near)
            m_unseenCount = 0;
        emit stateChanged();
    }
    if (*offset >= maxExtent - kNearOldestEnd && m_hasMore && !isLoadingOlder())
        loadOlderMessages();
}

void ChatDetailController::jumpToLatest()
{
    m_nearBottom = true;
    m_unseenCount = 0;
    emit stateChanged();
    emit jumpToLatestRequested();
}

ChatLoadState ChatDetailController::loadState() const
{
    if (m_loadFailed)
        return ChatLoadState::failed;
    return m_loaded ? ChatLoadState::loaded : ChatLoadState::loading;
}

ChatAccessState ChatDetailController::accessState() const
{
    if (!m_counterpartValid)
        return ChatAccessState::unavailable;
    if (!m_loaded || m_loadFailed || !m_messages.isEmpty() || !m_access)
        return ChatAccessState::writable;
    if (m_access->currentUserRole == QLatin1String("worker") && m_access->hasApplication
        && !m_access->conversationStartedByCompany)
        return ChatAccessState::locked;
    if (!m_access->canCurrentUserOpenConversation)
        return ChatAccessState::unavailable;
    return ChatAccessState::writable;
}

}  // namespace talvine
