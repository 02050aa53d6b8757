#pragma once

#include "features/chat/chat_log.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "shared/widgets/app/async_action.h"
#include "state/provider_subscription.h"
#include "supabase/postgres_change_payload.h"

#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <QCoroTask>

#include <functional>
#include <memory>
#include <optional>

namespace talvine::state {
class ProviderContainer;
}
namespace talvine::supabase {
class PostgrestBuilder;
class SupabaseClient;
}  // namespace talvine::supabase

namespace talvine {

class ChatMessageFeed;
class CoalescedRefetch;

// What the open conversation may show in place of its messages.
enum class ChatAccessState {
    // The messages and the composer (also while nothing is loaded yet).
    writable,
    // A worker who applied, before the company has written: the lock and its hint.
    locked,
    // A counterpart the user may not open a conversation with, or an id that is not a UUID.
    unavailable,
};

// The first page of the thread: failed only while it failed and no row came in by other ways
// (the feed, a send).
enum class ChatLoadState { loading, loaded, failed };

enum class ChatSendResult {
    // Nothing was sent: a send was running, the text was blank, no one is signed in, or the
    // counterpart is not a UUID.
    ignored,
    sent,
    // The backend refused or could not be reached; errorMessage says why.
    failed,
};

struct ChatSendOutcome {
    ChatSendResult result = ChatSendResult::ignored;
    // The composer's text when the send started.
    QString fieldText;
    // The sentence of describeChatSendError for a failed send.
    QString errorMessage;

    // Whether the composer should be emptied now that it holds `currentText`: only after a
    // successful send and only when nothing was typed meanwhile (it still holds exactly the
    // text that was sent).
    bool shouldClearComposer(const QString& currentText) const
    {
        return result == ChatSendResult::sent && currentText == fieldText;
    }
};

// The model of one open conversation between the signed-in user and a counterpart: the newest
// 50 messages and older pages on request, inserts, updates and deletes from the change feed
// merged by id, the newest page fetched again whenever the feed rejoins (rows it no longer holds
// were removed meanwhile), a sent message shown from the send's own answer, read marking of the counterpart's messages,
// sending, the access state, and the scroll state of the message list (near the newest end, unseen incoming messages).
//
//   auto* chat = new ChatDetailController(container, otherUserId, {}, page);
//   connect(chat, &ChatDetailController::messagesChanged, page, [=] { list->setRows(chat->messages()); });
//   connect(chat, &ChatDetailController::stateChanged, page, [=] { ... });
//   chat->start();
//   // scroll changes: chat->handleScrollPosition(offset, maxExtent); pill: chat->jumpToLatest();
//   // send: chat->send(field->text(), [=](const ChatSendOutcome& r) {
//   //     if (r.shouldClearComposer(field->text())) field->clear(); else if failed: toast r.errorMessage });
//
// The container must outlive the controller. Sending, older pages and read marking are actions
// of the controller (AsyncAction: one at a time, their steps dropped once it is gone); the newest
// page, which the feed's rejoins ask for again and again, is driven by one helper that hands the
// answer back only while the controller exists. Only the conversation list's invalidation after a
// write goes on without it, while the container is still there.
class ChatDetailController : public QObject {
    Q_OBJECT

public:
    static constexpr int kPageSize = 50;
    // The list counts its offset from the newest end.
    static constexpr double kNearNewestEnd = 72;
    static constexpr double kNearOldestEnd = 160;

    struct Options {
        // Marks read the user's unread message notifications from the counterpart; awaited after
        // each "mark_conversation_read". None: that step is skipped.
        std::function<QCoro::Task<void>(QString counterpartId)> markNotificationsRead;
    };

    ChatDetailController(state::ProviderContainer& container, const QString& counterpartId, Options options = {},
                         QObject* parent = nullptr);
    ~ChatDetailController() override;

    // Loads the first page and follows the conversation's change feed; once.
    void start();

    // The counterpart's id (lower-cased when it is a UUID) and the signed-in user's ("" without).
    const QString& counterpartId() const { return m_counterpartId; }
    const QString& ownId() const { return m_ownId; }
    bool isCounterpartValid() const { return m_counterpartValid; }

    // Oldest first; the last row is the newest.
    const QList<QJsonObject>& messages() const { return m_messages; }
    // Whether the row was sent by the signed-in user.
    bool isOwnMessage(const QJsonObject& row) const;

    ChatLoadState loadState() const;
    // The failure of the first page (for its error view), "" otherwise.
    const QString& loadError() const { return m_loadError; }
    ChatAccessState accessState() const;
    // The access record, once it has arrived.
    const std::optional<ChatAccess>& access() const { return m_access; }

    bool isSending() const { return m_sending.isRunning(); }
    bool isLoadingOlder() const { return m_olderPage.isRunning(); }
    bool hasMore() const { return m_hasMore; }
    bool isMarkingRead() const { return m_readMarking.isRunning(); }

    // The newest message is in view; the pill shows while it is not.
    bool isNearBottom() const { return m_nearBottom; }
    // Incoming messages that arrived while away from the newest end.
    int unseenCount() const { return m_unseenCount; }

    // Runs the first page again after it failed (nothing while one runs); ends when it is back.
    QCoro::Task<void> retry();
    // The next older page, when there may be one and none is running.
    void loadOlderMessages();
    // Sends the composer's text (trimmed) as a text message; `finished` gets the outcome, at once
    // for a send that is ignored, and not at all once the controller is gone.
    void send(QString fieldText, std::function<void(const ChatSendOutcome&)> finished = {});

    // The list's position: its offset from the newest end (none without an attached position)
    // and its largest offset. Tracks the near-bottom flag and starts the older page near the
    // oldest end.
    void handleScrollPosition(std::optional<double> offset, double maxExtent);
    // Back to the newest message: resets the flag and the count, and asks the list to scroll.
    void jumpToLatest();

signals:
    // The message list changed (a page, an insert, an update or a delete).
    void messagesChanged();
    // A flag, the count, the load or the access state changed.
    void stateChanged();
    // The list should animate to its newest end.
    void jumpToLatestRequested();

private:
    supabase::SupabaseClient& client() const;
    supabase::PostgrestBuilder conversationQuery() const;
    // The newest page: asked for by `controller`, its answer handed back while it exists.
    static QCoro::Task<void> fetchNewestPage(ChatDetailController* controller);
    // The query of the newest page, with the ids held when it was asked for; none when no page is
    // to be asked now (no user, or one under way, which then asks again once it is back).
    std::optional<supabase::PostgrestBuilder> beginNewestPage(QSet<QString>& heldBefore);
    void applyNewestPage(const QList<QJsonObject>& rows, const QSet<QString>& heldBefore);
    void newestPageFailed(const QString& error);
    void handleChange(const supabase::PostgresChangePayload& change);
    bool matchesConversation(const QJsonObject& row) const;
    void applyInsertedMessage(const QJsonObject& row);
    void applyUpdatedMessage(const QJsonObject& row);
    void applyDeletedMessage(const QJsonObject& row);
    // Applies a new list that a page or an insert produced, with the unseen count rule.
    void applyGrownList(QList<QJsonObject> next);
    bool hasUnreadFromCounterpart(const QList<QJsonObject>& rows) const;
    // Marks the conversation read while the counterpart's messages are unread; once more after a
    // running marking when one arrived meanwhile.
    void markReadIfNeeded();

    state::ProviderContainer& m_container;
    Options m_options;
    QString m_counterpartId;
    QString m_ownId;
    bool m_counterpartValid = false;
    bool m_started = false;

    QList<QJsonObject> m_messages;
    std::optional<QString> m_newestKey;
    std::optional<ChatAccess> m_access;
    QString m_loadError;
    bool m_loaded = false;
    bool m_loadingFirst = false;
    bool m_loadFailed = false;
    bool m_hasMore = true;
    bool m_markAgain = false;
    bool m_nearBottom = true;
    int m_unseenCount = 0;

    // The newest page: the first one, and again on every rejoin of the feed.
    std::shared_ptr<CoalescedRefetch> m_newestPage;
    bool m_newestAgain = false;

    state::ProviderSubscription m_accessSubscription;
    state::ProviderSubscription m_feedSubscription;

    AsyncAction m_sending{this, lcChat};
    AsyncAction m_olderPage{this, lcChat};
    AsyncAction m_readMarking{this, lcChat};
};

}  // namespace talvine
