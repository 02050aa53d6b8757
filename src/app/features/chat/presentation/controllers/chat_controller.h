#pragma once

#include "shared/models/job_contract.h"
#include "state/family.h"
#include "state/future_provider.h"
#include "state/stream_provider.h"

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <exception>
#include <optional>

// The data side of conversations: the signed-in user's conversation summaries, who may write to
// whom, and the sentences and labels of messages.
namespace talvine {

// Whether the signed-in user may start or open a conversation with one counterpart. A company
// may start one with any worker; a worker writes only where the company wrote first.
struct ChatAccess {
    // The user is a company and the counterpart's public role is "worker".
    bool canCurrentUserInitiateConversation = false;
    // A company: as canCurrentUserInitiateConversation; a worker: as conversationStartedByCompany.
    bool canCurrentUserOpenConversation = false;
    // The company side of the pair has sent at least one message.
    bool conversationStartedByCompany = false;
    // "company", "worker", another word, or "".
    QString currentUserRole;
    // An application links the two users.
    bool hasApplication = false;

    friend bool operator==(const ChatAccess&, const ChatAccess&) = default;
};

// The signed-in user's conversations, one summary per counterpart in the backend's order, with
// the keys id, other_id, other_name, other_avatar_url, other_avatar_updated_at, created_at,
// has_unread and preview. Refetched on every change of the user's messages and on every delete
// of a message (channel "chat_<user id>"), and whenever that channel rejoins; a burst of changes
// makes one fetch, and one fetch runs at a time with at most one more behind it. A failing fetch
// is an error only while no list has been delivered. Without a signed-in user it stays loading. Kept alive from
// its first build until invalidated.
extern const state::StreamProvider<QList<QJsonObject>> chatConversationsProvider;

// The ChatAccess of the signed-in user towards the counterpart with this id; the empty record
// without a user, for a blank id and, without a request, for an id that is not a UUID. Disposed
// when nothing watches it.
extern const state::Family<QString, state::FutureProvider<ChatAccess>> chatAccessProvider;

// The summary of one "list_chat_conversations" row, its counterpart looked up in `profiles`.
QJsonObject conversationSummaryFromRow(const QJsonObject& row, const ProfilesById& profiles);

// The text that stands for a message: a label for the attachment and call types, else the
// content as it is when it has more than blanks, else "Message".
QString chatMessagePreview(const QJsonValue& content, const QJsonValue& type);

// The sentence shown when sending a message failed, for the failure and the access record at
// hand (none while it loads or after it failed).
QString describeChatSendError(const std::exception_ptr& failure, const std::optional<ChatAccess>& access);

// "Employer needs to start the conversation first": what a worker sees while the company has not
// written.
QString chatEmployerStartsFirstText();

}  // namespace talvine
