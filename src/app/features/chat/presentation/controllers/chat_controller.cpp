/*
 * Provides the signed-in user's conversation list, the access record towards one counterpart, and
 * the texts for message previews and send failures. Each build of the list provider makes one
 * ConversationListState. That state's message feed, on channel "chat_<user id>", signals a
 * CoalescedRefetch, which runs fetchConversationList. The fetch calls the
 * "list_chat_conversations" RPC, loads the counterparts' profiles and turns every row into a
 * summary with conversationSummaryFromRow. Disposal closes the refetch, the feed and then the
 * stream, and a fetch that lands after that finds the stream closed and drops its result.
 * chatAccessProvider runs buildChatAccess, which combines the user's role, the counterpart's
 * public role, any application between the two and whether the company wrote first.
 */
#include "features/chat/presentation/controllers/chat_controller.h"

#include "core/di/supabase_client_provider.h"
#include "core/error/app_exception.h"
#include "core/error/function_error_text.h"
#include "core/utils/uuid_text.h"
#include "features/chat/chat_log.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"
#include "shared/models/auth_user_fields.h"
#include "shared/models/profile_contract.h"
#include "shared/models/row_reader.h"
#include "shared/models/row_value_rules.h"
#include "shared/services/coalesced_refetch.h"
#include "state/stream.h"
#include "supabase/supabase_client.h"

#include <QPointer>

namespace talvine {

namespace {

const QString kCompany = QStringLiteral("company");
const QString kWorker = QStringLiteral("worker");

// A missing key becomes an explicit null, so every summary carries all of its keys. For example, a
// profile without avatar_url still yields "other_avatar_url": null.
QJsonValue asReceived(const QJsonValue& value)
{
    return value.isUndefined() ? QJsonValue(QJsonValue::Null) : value;
}

// The client for the next step of a fetch; a request may outlive the client that sent it.
supabase::SupabaseClient& liveClient(const QPointer<supabase::SupabaseClient>& client)
{
    // Throwing here makes the fetch fail rather than use a client that no longer exists;
    // fetchConversationList catches it like any other failure.
    if (!client)
        throw AppException(QStringLiteral("The backend client is gone"));
    return *client;
}

// The summaries of the signed-in user's conversations, in the backend's order. Fails when the
// client is gone before a step that needs it.
QCoro::Task<QList<QJsonObject>> fetchConversationSummaries(QPointer<supabase::SupabaseClient> client)
{
    const supabase::PostgrestResponse reply
        = co_await liveClient(client).rpc(QStringLiteral("list_chat_conversations")).execute();
    const QList<QJsonObject> rows = rowsOf(reply.data.toArray());
    QStringList ids;
    for (const QJsonObject& row : rows) {
        // Rows without a counterpart id are left out of the profile lookup, but the loop below
        // still summarises them, under the name "User".
        const QString id = rowTextForm(row, "other_user_id");
        if (!id.isEmpty())
            ids.append(id);
    }
    // The client is checked again because the first await may have outlived it.
    const ProfilesById profiles = co_await fetchProfilesByIds(liveClient(client), ids);
    QList<QJsonObject> summaries;
    summaries.reserve(rows.size());
    for (const QJsonObject& row : rows)
        summaries.append(conversationSummaryFromRow(row, profiles));
    co_return summaries;
}

// One build of the conversation list: its stream, its feed and its refetches.
struct ConversationListState {
    state::StreamController<QList<QJsonObject>> controller{true};
    std::shared_ptr<ChatMessageFeed> feed;
    std::shared_ptr<CoalescedRefetch> refetch;
    // This is set by the first successful fetch. From then on a failed fetch keeps the last list
    // instead of turning the stream into an error.
    bool delivered = false;
};

QCoro::Task<void> fetchConversationList(QPointer<supabase::SupabaseClient> client,
                                        std::shared_ptr<ConversationListState> list)
{
    QList<QJsonObject> summaries;
    // The failure is kept rather than handled in the catch block, so the closed-stream check below
    // applies to both outcomes.
    std::exception_ptr failure;
    try {
        summaries = co_await fetchConversationSummaries(client);
    } catch (...) {
        failure = std::current_exception();
    }
    // A disposed build has closed its stream.
    if (list->controller.isClosed())
        co_return;
    if (failure) {
        qCWarning(lcChat).noquote() << "Conversation list fetch failed:" << state::describeException(failure);
        if (list->delivered)
            co_return;  // the last list stays until the next change
        list->controller.addError(failure);
        co_return;
    }
    list->delivered = true;
    list->controller.add(summaries);
}

QCoro::Task<ChatAccess> buildChatAccess(supabase::SupabaseClient& client, QString routeId)
{
    const std::optional<supabase::User> user = client.auth().currentUser();
    // Ids are compared as the backend writes them; anything that is not a UUID asks nothing.
    const std::optional<QString> canonical = canonicalUuidText(routeId);
    // With no user or no UUID, the empty record is returned before any request is made.
    if (!user || !canonical)
        co_return ChatAccess{};
    const QString counterpartId = *canonical;
    std::optional<QString> role = co_await fetchCurrentUserRole(client, *user);
    // When the backend gives no role, one is derived from the auth user's own fields.
    if (!role)
        role = normalizeUserRole(std::nullopt, AuthUserFields::fromUserJson(user->json()));
    ChatAccess access;
    access.currentUserRole = role.value_or(QString());
    const bool company = access.currentUserRole == kCompany;
    // Any role other than company or worker returns here, with only currentUserRole set and every
    // flag false.
    if (!company && access.currentUserRole != kWorker)
        co_return access;

    const QString publicRole = (co_await fetchPublicUserRole(client, counterpartId)).value_or(QString());
    // The columns swap with the side. A company matches company_id to its own id and user_id to
    // the counterpart; a worker matches the reverse.
    const QString ownColumn = company ? QStringLiteral("company_id") : QStringLiteral("user_id");
    const QString otherColumn = company ? QStringLiteral("user_id") : QStringLiteral("company_id");
    const supabase::PostgrestResponse application = co_await client.from(QStringLiteral("applications"))
                                                        .select(QStringLiteral("status"))
                                                        .eq(ownColumn, user->id())
                                                        .eq(otherColumn, counterpartId)
                                                        .limit(1)
                                                        .maybeSingle()
                                                        .execute();
    // maybeSingle yields an object only when a matching row exists, so a missing application
    // leaves this false.
    access.hasApplication = application.data.isObject();
    // (Braced lists are built outside the awaited expressions: GCC 12 cannot keep them in a
    // coroutine frame.)
    const QStringList counterparts{counterpartId};
    const QSet<QString> started = co_await fetchCounterpartIdsWithCompanyStartedConversation(
        client, counterparts, user->id(), access.currentUserRole);
    access.conversationStartedByCompany = started.contains(counterpartId);
    // A company may initiate only towards a counterpart whose public role is "worker". A worker
    // never initiates and may open the conversation only once the company has written.
    access.canCurrentUserInitiateConversation = company && publicRole == kWorker;
    access.canCurrentUserOpenConversation
        = company ? access.canCurrentUserInitiateConversation : access.conversationStartedByCompany;
    co_return access;
}

}  // namespace

const state::StreamProvider<QList<QJsonObject>> chatConversationsProvider{
    [](state::Ref& ref) -> state::Stream<QList<QJsonObject>> {
        // The list stays cached after its listeners leave, until it is invalidated.
        ref.keepAlive();
        supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
        const std::optional<supabase::User> user = client->auth().currentUser();
        if (!user)
            return state::Stream<QList<QJsonObject>>::never();
        const ChatMessageFeedFactory factory = ref.watch(chatMessageFeedFactoryProvider);
        auto list = std::make_shared<ConversationListState>();
        list->feed = factory(*client, QStringLiteral("chat_") + user->id(), user->id());
        // The refetch holds the state only weakly, since the state owns the refetch and a strong
        // capture would keep both alive. Once the state is gone, each request runs a task that
        // finishes at once.
        list->refetch = std::make_shared<CoalescedRefetch>(
            [backend = QPointer<supabase::SupabaseClient>(client),
             weak = std::weak_ptr<ConversationListState>(list)]() -> QCoro::Task<void> {
                if (const auto alive = weak.lock())
                    return fetchConversationList(backend, alive);
                return []() -> QCoro::Task<void> { co_return; }();
            },
            lcChat, CoalescedRefetch::kListSettleMs);
        // The signal handlers hold the refetch weakly too, so a signal arriving after disposal
        // does nothing.
        const std::weak_ptr<CoalescedRefetch> refetch = list->refetch;
        // Any change may move a summary, and so may a delete, which carries only the row's key;
        // a rejoin fetches what was missed while the channel was away. Bursts make one fetch.
        const auto request = [refetch] {
            if (const auto live = refetch.lock())
                live->request();
        };
        // The feed is the context object of these connections, so they end when the feed is
        // destroyed.
        QObject::connect(list->feed.get(), &ChatMessageFeed::changed, list->feed.get(), request);
        QObject::connect(list->feed.get(), &ChatMessageFeed::joined, list->feed.get(), request);
        // The first fetch starts once the container listens to the stream, so that even a failure
        // that is known at once reaches it.
        QMetaObject::invokeMethod(
            list->feed.get(),
            [refetch] {
                if (const auto live = refetch.lock())
                    live->requestNow();
            },
            Qt::QueuedConnection);
        // The refetch is closed first so that no new fetch starts, then the feed so that no more
        // signals arrive, and last the stream.
        ref.onDispose([list] {
            list->refetch->close();
            list->feed->close();
            list->controller.close();
        });
        return list->controller.stream();
    },
    state::Lifetime::autoDispose};

const state::Family<QString, state::FutureProvider<ChatAccess>> chatAccessProvider{
    [](state::Ref& ref, const QString& counterpartId) -> QCoro::Task<ChatAccess> {
        supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
        // The id is passed on as given; buildChatAccess does the UUID check and canonical form.
        return buildChatAccess(*client, counterpartId);
    },
    state::Lifetime::autoDispose};

QJsonObject conversationSummaryFromRow(const QJsonObject& row, const ProfilesById& profiles)
{
    const QString otherId = rowTextForm(row, "other_user_id");
    // An empty id skips the lookup, so the summary keeps its defaults.
    const auto profile = otherId.isEmpty() ? profiles.constEnd() : profiles.constFind(otherId);
    QString name = QStringLiteral("User");
    QJsonValue avatarUrl = QJsonValue::Null;
    QJsonValue avatarUpdatedAt = QJsonValue::Null;
    if (profile != profiles.constEnd()) {
        const QJsonValue fullName = profile->value(QLatin1String("full_name"));
        // A name made only of blanks counts as missing: a full_name of "  " gives "User". A real
        // name is kept untrimmed.
        if (fullName.isString() && !fullName.toString().trimmed().isEmpty())
            name = fullName.toString();
        avatarUrl = asReceived(profile->value(QLatin1String("avatar_url")));
        avatarUpdatedAt = asReceived(profile->value(QLatin1String("updated_at")));
    }
    return QJsonObject{
        {QStringLiteral("id"), asReceived(row.value(QLatin1String("last_message_id")))},
        {QStringLiteral("other_id"), otherId},
        {QStringLiteral("other_name"), name},
        {QStringLiteral("other_avatar_url"), avatarUrl},
        {QStringLiteral("other_avatar_updated_at"), avatarUpdatedAt},
        {QStringLiteral("created_at"), asReceived(row.value(QLatin1String("last_message_created_at")))},
        {QStringLiteral("has_unread"), rowrules::isTrue(row.value(QLatin1String("has_unread")))},
        {QStringLiteral("preview"),
         chatMessagePreview(row.value(QLatin1String("last_message_content")),
                            row.value(QLatin1String("last_message_type")))},
    };
}

QString chatMessagePreview(const QJsonValue& content, const QJsonValue& type)
{
    // The type is trimmed and lower-cased, so " Image " still gives "Image attachment".
    const QString kind = type.isString() ? type.toString().trimmed().toLower() : QString();
    if (kind == QLatin1String("image"))
        return QStringLiteral("Image attachment");
    if (kind == QLatin1String("voice"))
        return QStringLiteral("Voice note");
    if (kind == QLatin1String("file"))
        return QStringLiteral("File attachment");
    if (kind == QLatin1String("call_log"))
        return QStringLiteral("Call activity");
    if (kind == QLatin1String("call_signal"))
        return QStringLiteral("Call event");
    // Every other type, "text" included, shows the content. Content made only of blanks gives
    // "Message".
    const QString text = rowTextForm(content);
    return text.trimmed().isEmpty() ? QStringLiteral("Message") : text;
}

QString describeChatSendError(const std::exception_ptr& failure, const std::optional<ChatAccess>& access)
{
    // Only row-level-security and permission-denied errors go on to the role-specific sentences
    // below. Any other message is returned with its first letter capitalised, for example
    // "timeout" becomes "Timeout"; an empty one becomes "Could not send message".
    const QString message = functionErrorText(failure);
    const QString lower = message.toLower();
    if (!lower.contains(QLatin1String("violates row-level security"))
        && !lower.contains(QLatin1String("permission denied"))) {
        if (message.isEmpty())
            return QStringLiteral("Could not send message");
        return message.left(1).toUpper() + message.mid(1);
    }
    // A worker linked by an application to a company that has not yet written is told to wait for
    // the employer.
    if (access && access->currentUserRole == kWorker && access->hasApplication && !access->conversationStartedByCompany)
        return chatEmployerStartsFirstText();
    if (!access || access->currentUserRole != kCompany)
        return QStringLiteral("You do not have permission to send this message");
    // A company that may not initiate, that is one whose counterpart is not a worker, gets "Could
    // not start the conversation".
    if (!access->canCurrentUserInitiateConversation)
        return QStringLiteral("Could not start the conversation");
    return QStringLiteral("You do not have permission to send this message");
}

QString chatEmployerStartsFirstText()
{
    // describeChatSendError returns this same sentence for the waiting-worker case.
    return QStringLiteral("Employer needs to start the conversation first");
}

}  // namespace talvine
