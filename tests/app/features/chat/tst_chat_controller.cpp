// The conversation data: the summaries of the conversation list and how its fetches follow the
// change feed, who may write to whom, the previews of messages and the sentences of failed sends.
#include "features/chat/presentation/controllers/chat_controller.h"

#include "core/error/app_exception.h"
#include "shared/models/profile_contract.h"
#include "shared/services/coalesced_refetch.h"
#include "supabase/postgrest_exception.h"

#include "chat_test_backend.h"

#include <QtTest>

using namespace chattest;

// Checks the chat list side against ChatTestBackend, which answers scripted routes such as "GET
// users" and records every request it receives. The data-driven cases pass rows straight into
// conversationSummaryFromRow, chatMessagePreview and describeChatSendError and compare the whole
// result. The access cases script the users, public_profiles, applications and messages answers
// and then read chatAccessProvider. The list cases watch chatConversationsProvider through
// ListWatch, push changes into the feed whose topic is "chat_" plus the own id, and advance the
// backend clock by the settle time before settling, so that coalesced refetches can run. The
// metatype declarations let QFETCH carry ChatAccess values, exception pointers and optional
// records.
Q_DECLARE_METATYPE(talvine::ChatAccess)
Q_DECLARE_METATYPE(std::exception_ptr)
Q_DECLARE_METATYPE(std::optional<talvine::ChatAccess>)

namespace {

using Summaries = QList<QJsonObject>;

// Builds one row in the shape the list RPC returns. The last message id is the counterpart id plus
// "-m", so an expected summary can predict it. Every row has the same creation time, so the order
// of the summaries in these tests follows the order of the rows in the answer.
QJsonObject conversationRow(const QString& other, const QString& content, bool unread,
                            const QString& type = QStringLiteral("text"))
{
    return QJsonObject{{"other_user_id", other},
                       {"last_message_id", other + "-m"},
                       {"last_message_content", content},
                       {"last_message_type", type},
                       {"last_message_created_at", "2024-05-01T10:00:00+00:00"},
                       {"has_unread", unread}};
}

// Watches the conversation list for the test's lifetime and keeps every value it shows.
struct ListWatch {
    // Passed to listen as the owner of the subscription, and kept for as long as the watch exists.
    QObject owner;
    // Every AsyncValue the provider reported, in order. The immediate first call means the list is
    // never empty, which last() relies on.
    QList<state::AsyncValue<Summaries>> values;

    // fireImmediately records the provider's current state, usually loading, before any fetch has
    // answered.
    explicit ListWatch(state::ProviderContainer& container)
    {
        container.listen(chatConversationsProvider, &owner,
                         [this](const state::AsyncValue<Summaries>& value) { values.append(value); },
                         {.fireImmediately = true});
    }
    const state::AsyncValue<Summaries>& last() const { return values.last(); }
    // Counterpart names of the newest value in list order. When that value holds no data (loading
    // or error), value() gives null and the result is empty.
    QStringList lastNames() const
    {
        QStringList names;
        if (const Summaries* list = last().value())
            for (const QJsonObject& summary : *list)
                names.append(summary.value("other_name").toString());
        return names;
    }
};

// Quiet time the list waits after a change before it fetches again. The tests advance the backend
// clock by this amount, or a multiple of it, to let a pending refetch fire.
constexpr qint64 kSettleMs = CoalescedRefetch::kListSettleMs;

// Wraps a message in a PostgrestException with a fixed code and status, the kind of failure a
// refused insert raises, so describeChatSendError sees a backend failure.
std::exception_ptr postgrestError(const QString& message)
{
    return std::make_exception_ptr(PostgrestException(message, QStringLiteral("42501"), {}, {}, 403));
}

}  // namespace

class TestChatController : public QObject {
    Q_OBJECT

private slots:
    // Each case pairs a list row with an optional profile. The expected summary shows the mapping:
    // last_message_id becomes id, full_name becomes other_name, avatar_url and updated_at become
    // the avatar fields, and created_at and the preview come from the last message.
    void summaryOfAConversationRow_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<QJsonObject>("profile");
        QTest::addColumn<QJsonObject>("expected");
        const QJsonObject ada{{"id", kOther},
                              {"full_name", "Ada Lovelace"},
                              {"avatar_url", "https://x/a.png"},
                              {"updated_at", "2024-04-01T00:00:00Z"}};
        QTest::newRow("with the counterpart's profile")
            << conversationRow(kOther, "Hi there", true) << ada
            << QJsonObject{{"id", kOther + "-m"},
                           {"other_id", kOther},
                           {"other_name", "Ada Lovelace"},
                           {"other_avatar_url", "https://x/a.png"},
                           {"other_avatar_updated_at", "2024-04-01T00:00:00Z"},
                           {"created_at", "2024-05-01T10:00:00+00:00"},
                           {"has_unread", true},
                           {"preview", "Hi there"}};
        // With no profile, the name falls back to "User" and both avatar fields are present but
        // null.
        QTest::newRow("no profile found") << conversationRow(kOther, "Hi", false) << QJsonObject()
                                          << QJsonObject{{"id", kOther + "-m"},
                                                         {"other_id", kOther},
                                                         {"other_name", "User"},
                                                         {"other_avatar_url", QJsonValue::Null},
                                                         {"other_avatar_updated_at", QJsonValue::Null},
                                                         {"created_at", "2024-05-01T10:00:00+00:00"},
                                                         {"has_unread", false},
                                                         {"preview", "Hi"}};
        QJsonObject textUnread = conversationRow(kOther, "Hi", false);
        // has_unread arrives as the string "true". Only a JSON boolean counts as unread, so the
        // summary reports false.
        textUnread.insert("has_unread", "true");
        QTest::newRow("has_unread as text counts as false")
            << textUnread << ada
            << QJsonObject{{"id", kOther + "-m"},
                           {"other_id", kOther},
                           {"other_name", "Ada Lovelace"},
                           {"other_avatar_url", "https://x/a.png"},
                           {"other_avatar_updated_at", "2024-04-01T00:00:00Z"},
                           {"created_at", "2024-05-01T10:00:00+00:00"},
                           {"has_unread", false},
                           {"preview", "Hi"}};
        // A row that holds only a message type. The missing message id and time become null and
        // the missing counterpart becomes an empty string. Ada's profile is supplied but is looked
        // up under that empty id, so it does not match and the name stays "User". The padded
        // upper-case type still maps to the image preview.
        QTest::newRow("a row without counterpart or message")
            << QJsonObject{{"last_message_type", " IMAGE "}} << ada
            << QJsonObject{{"id", QJsonValue::Null},
                           {"other_id", ""},
                           {"other_name", "User"},
                           {"other_avatar_url", QJsonValue::Null},
                           {"other_avatar_updated_at", QJsonValue::Null},
                           {"created_at", QJsonValue::Null},
                           {"has_unread", false},
                           {"preview", "Image attachment"}};
    }
    void summaryOfAConversationRow()
    {
        QFETCH(QJsonObject, row);
        QFETCH(QJsonObject, profile);
        QFETCH(QJsonObject, expected);
        ProfilesById profiles;
        // The profile is stored under its own id after normalizeUserProfileRow. An empty profile
        // object leaves the map empty, which is how the no-profile case is expressed.
        if (!profile.isEmpty())
            profiles.insert(profile.value("id").toString(), normalizeUserProfileRow(profile));
        QCOMPARE(conversationSummaryFromRow(row, profiles), expected);
    }

    // The type is trimmed and matched regardless of case. Attachment and call types give fixed
    // labels whatever the content is. Text returns its content with its blanks untouched. Blank or
    // missing content gives "Message", and an unrecognised type falls back to the content.
    void previewOfAMessage_data()
    {
        QTest::addColumn<QJsonValue>("content");
        QTest::addColumn<QJsonValue>("type");
        QTest::addColumn<QString>("preview");
        QTest::newRow("image in capitals with blanks")
            << QJsonValue("x") << QJsonValue(" IMAGE ") << "Image attachment";
        QTest::newRow("voice") << QJsonValue("x") << QJsonValue("voice") << "Voice note";
        QTest::newRow("file") << QJsonValue("x") << QJsonValue("file") << "File attachment";
        QTest::newRow("call log") << QJsonValue("x") << QJsonValue("call_log") << "Call activity";
        QTest::newRow("call signal") << QJsonValue("x") << QJsonValue("call_signal") << "Call event";
        QTest::newRow("text keeps its blanks") << QJsonValue("  See you  ") << QJsonValue("text") << "  See you  ";
        QTest::newRow("only blanks") << QJsonValue("   ") << QJsonValue("text") << "Message";
        QTest::newRow("no type, no content") << QJsonValue() << QJsonValue() << "Message";
        QTest::newRow("unknown type shows the content") << QJsonValue("Hi") << QJsonValue("sticker") << "Hi";
    }
    void previewOfAMessage()
    {
        QFETCH(QJsonValue, content);
        QFETCH(QJsonValue, type);
        QFETCH(QString, preview);
        QCOMPARE(chatMessagePreview(content, type), preview);
    }

    // Row-level-security refusals are turned into a sentence chosen from the access record. A
    // worker who applied but has not been written to is told the employer must start. A company
    // facing a company cannot start the conversation. A company that may start, a worker with no
    // application, or a missing record all get the generic permission sentence.
    void sentenceOfAFailedSend_data()
    {
        QTest::addColumn<std::exception_ptr>("failure");
        QTest::addColumn<std::optional<ChatAccess>>("record");
        QTest::addColumn<QString>("sentence");
        const QString rls = QStringLiteral("new row violates row-level security policy for table \"messages\"");
        QTest::newRow("worker who applied, not written to")
            << postgrestError(rls) << std::optional(chatAccess(false, false, false, "worker", true))
            << "Employer needs to start the conversation first";
        QTest::newRow("worker without an application")
            << postgrestError(rls) << std::optional(chatAccess(false, false, false, "worker", false))
            << "You do not have permission to send this message";
        QTest::newRow("no record at hand")
            << postgrestError("Permission denied for table messages") << std::optional<ChatAccess>()
            << "You do not have permission to send this message";
        QTest::newRow("company facing a company")
            << postgrestError(rls) << std::optional(chatAccess(false, false, false, "company", false))
            << "Could not start the conversation";
        QTest::newRow("company that may start")
            << postgrestError(rls) << std::optional(chatAccess(true, true, false, "company", false))
            << "You do not have permission to send this message";
        // Any other backend message is trimmed and its first letter capitalised. A blank message,
        // or a thrown value that is not an exception, gives "Could not send message".
        QTest::newRow("other backend message, first letter raised")
            << postgrestError("  network is unreachable ") << std::optional<ChatAccess>() << "Network is unreachable";
        QTest::newRow("empty message") << postgrestError("   ") << std::optional<ChatAccess>()
                                       << "Could not send message";
        QTest::newRow("app failure in its text form")
            << std::make_exception_ptr(AppException("reply of the wrong shape")) << std::optional<ChatAccess>()
            << "Exception: reply of the wrong shape";
        QTest::newRow("not an exception")
            << std::make_exception_ptr(42) << std::optional<ChatAccess>() << "Could not send message";
    }
    void sentenceOfAFailedSend()
    {
        QFETCH(std::exception_ptr, failure);
        QFETCH(std::optional<ChatAccess>, record);
        QFETCH(QString, sentence);
        QCOMPARE(describeChatSendError(failure, record), sentence);
    }

    // Only a company facing a worker can start a conversation. In every row the fourth argument of
    // chatAccess is the own role, the fifth matches applied, and the third matches companyWrote. A
    // counterpart with no public_profiles row has an empty role and is treated like a company
    // facing a company.
    void accessFollowsRolesApplicationsAndFirstMessages_data()
    {
        QTest::addColumn<QString>("ownRole");
        QTest::addColumn<QString>("otherRole");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("companyWrote");
        QTest::addColumn<ChatAccess>("expected");
        QTest::newRow("company facing a worker")
            << "company"
            << "worker" << false << false << chatAccess(true, true, false, "company", false);
        QTest::newRow("company facing its applicant it wrote to")
            << "company"
            << "worker" << true << true << chatAccess(true, true, true, "company", true);
        QTest::newRow("company facing a company")
            << "company"
            << "company" << false << false << chatAccess(false, false, false, "company", false);
        QTest::newRow("company facing a user without a public role")
            << "company"
            << "" << false << false << chatAccess(false, false, false, "company", false);
        QTest::newRow("worker written to, without an application")
            << "worker"
            << "company" << false << true << chatAccess(false, true, true, "worker", false);
        QTest::newRow("worker who applied, not written to")
            << "worker"
            << "company" << true << false << chatAccess(false, false, false, "worker", true);
        QTest::newRow("worker neither applied nor written to")
            << "worker"
            << "company" << false << false << chatAccess(false, false, false, "worker", false);
    }
    void accessFollowsRolesApplicationsAndFirstMessages()
    {
        QFETCH(QString, ownRole);
        QFETCH(QString, otherRole);
        QFETCH(bool, applied);
        QFETCH(bool, companyWrote);
        QFETCH(ChatAccess, expected);
        ChatTestBackend backend;
        backend.answer("GET users", rows({QJsonObject{{"id", kOwn}, {"role", ownRole}}}));
        backend.answer("GET public_profiles",
                       rows(otherRole.isEmpty() ? QJsonArray{} : QJsonArray{QJsonObject{{"role", otherRole}}}));
        backend.answer("GET applications",
                       rows(applied ? QJsonArray{QJsonObject{{"status", "applied"}}} : QJsonArray{}));
        // A company's first message shows the counterpart in receiver_id when the own user is the
        // company. When the own user is the worker, the company is the sender, so the counterpart
        // is in sender_id.
        const QString counterpartColumn = ownRole == "company" ? "receiver_id" : "sender_id";
        backend.answer("GET messages",
                       rows(companyWrote ? QJsonArray{QJsonObject{{counterpartColumn, kOther}}} : QJsonArray{}));

        const ChatAccess record = waitForTask(backend.container->readFuture(chatAccessProvider(kOther)));
        QCOMPARE(record, expected);

        // There is exactly one application lookup, limited to one row. company_id and user_id are
        // filled from whichever side is the company, and each goes in as an equality filter.
        const QList<HttpRequest> applications = backend.transport->requestsTo("GET applications");
        QCOMPARE(applications.size(), 1);
        const bool company = ownRole == "company";
        QCOMPARE(queryItem(applications[0], company ? "company_id" : "user_id"), "eq." + kOwn);
        QCOMPARE(queryItem(applications[0], company ? "user_id" : "company_id"), "eq." + kOther);
        QCOMPARE(queryItem(applications[0], "limit"), QStringLiteral("1"));
    }

    // Roles other than company and worker stop after the users lookup, and the record carries only
    // that role. When the users row has no role, the role from the metadata given to the backend
    // is used, with its capital letters kept.
    void accessWithoutARoleOfTheTwoAsksNothingMore_data()
    {
        QTest::addColumn<QString>("storedRole");
        QTest::addColumn<QJsonObject>("metadata");
        QTest::addColumn<QString>("role");
        QTest::newRow("admin") << "admin" << QJsonObject() << "admin";
        QTest::newRow("no role anywhere") << "" << QJsonObject() << "";
        QTest::newRow("metadata role when the row has none") << "" << QJsonObject{{"role", "Manager"}} << "Manager";
    }
    void accessWithoutARoleOfTheTwoAsksNothingMore()
    {
        QFETCH(QString, storedRole);
        QFETCH(QJsonObject, metadata);
        QFETCH(QString, role);
        ChatTestBackend backend(true, metadata);
        QJsonObject row{{"id", kOwn}};
        if (!storedRole.isEmpty())
            row.insert("role", storedRole);
        backend.answer("GET users", rows({row}));
        const ChatAccess record = waitForTask(backend.container->readFuture(chatAccessProvider(kOther)));
        QCOMPARE(record, chatAccess(false, false, false, role, false));
        // Every recorded request goes to GET users, so profiles, applications and messages are
        // never asked for.
        for (const HttpRequest& request : backend.transport->requests)
            QCOMPARE(routeOf(request), QStringLiteral("GET users"));
    }

    // A missing signed-in user, a blank id, filter text and a UUID in braces all give a default
    // ChatAccess and never reach the transport.
    void accessOfAnUnusableCounterpartSendsNoRequest_data()
    {
        QTest::addColumn<bool>("signedIn");
        QTest::addColumn<QString>("counterpart");
        QTest::newRow("no signed-in user") << false << kOther;
        QTest::newRow("blank id") << true << "   ";
        QTest::newRow("filter text instead of an id") << true << "x),or(sender_id.neq.null";
        QTest::newRow("a UUID in braces") << true << "{" + kOther + "}";
    }
    void accessOfAnUnusableCounterpartSendsNoRequest()
    {
        QFETCH(bool, signedIn);
        QFETCH(QString, counterpart);
        ChatTestBackend backend(signedIn);
        const ChatAccess record = waitForTask(backend.container->readFuture(chatAccessProvider(counterpart)));
        QCOMPARE(record, ChatAccess{});
        QVERIFY(backend.transport->requests.isEmpty());
    }

    // The first fetch runs when the watch starts listening, and the channel "chat_" plus the own
    // id must exist after it. An insert, then a delete carrying only the id, then a rejoin each
    // add one list RPC once a settle period has passed, so the count climbs from 1 to 4.
    void listRefetchesOnEveryChangeOfTheFeed()
    {
        ChatTestBackend backend;
        backend.answer("POST rpc/list_chat_conversations", rows({conversationRow(kOther, "First", true)}));
        backend.answer("GET public_profiles", rows({QJsonObject{{"id", kOther}, {"full_name", "Ada"}}}));
        ListWatch watch(*backend.container);
        ChatTestBackend::settle();
        QVERIFY(watch.last().hasData());
        QCOMPARE(watch.lastNames(), QStringList{"Ada"});
        const auto feed = backend.feed("chat_" + kOwn);
        QVERIFY(feed);

        backend.answer("POST rpc/list_chat_conversations",
                       rows({conversationRow(kThird, "New", true), conversationRow(kOther, "First", false)}));
        backend.answer("GET public_profiles",
                       rows({QJsonObject{{"id", kOther}, {"full_name", "Ada"}},
                             QJsonObject{{"id", kThird}, {"full_name", "Grace"}}}));
        // The new answer lists the third user's row before Ada's, and the names follow that order
        // rather than any order the profiles come in.
        feed->deliver(change(PostgresChangeEvent::insert, message("m9", kThird, kOwn, "2024-05-02T00:00:00Z")));
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        QCOMPARE(watch.lastNames(), (QStringList{"Grace", "Ada"}));
        QCOMPARE(backend.transport->requestsTo("POST rpc/list_chat_conversations").size(), 2);

        // A delete (only the key) and a rejoin of the channel fetch again too.
        feed->deliver(change(PostgresChangeEvent::delete_, QJsonObject{{"id", "m9"}}));
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->requestsTo("POST rpc/list_chat_conversations").size(), 3);
        // setJoined(true) on a feed that is already joined counts as a rejoin and schedules a
        // refetch like any change.
        feed->setJoined(true);
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->requestsTo("POST rpc/list_chat_conversations").size(), 4);
    }

    // The first fetch failing must reach the list as an error, not leave it loading.
    void aFailingFirstFetchIsDeliveredAsAnError()
    {
        ChatTestBackend backend;
        backend.answer("POST rpc/list_chat_conversations", failure(500, "database is down", "XX000"));
        ListWatch watch(*backend.container);
        ChatTestBackend::settle();
        QVERIFY(watch.last().hasError());
        // The error carries the backend's message text unchanged.
        QCOMPARE(watch.last().errorMessage(), QStringLiteral("database is down"));

        // The next change brings the list.
        backend.answer("POST rpc/list_chat_conversations", rows({conversationRow(kOther, "Hi", false)}));
        backend.answer("GET public_profiles", rows({}));
        // An insert with an empty row is enough to start the refetch; the refetch does not depend
        // on the row's content.
        backend.feed("chat_" + kOwn)->deliver(change(PostgresChangeEvent::insert, QJsonObject()));
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        QVERIFY(watch.last().hasData());
        QCOMPARE(watch.lastNames(), QStringList{"User"});
    }

    // The list RPC still answers, but the profile lookup fails during the refetch. The earlier
    // data stays the newest value instead of becoming an error.
    void aLaterFailureKeepsTheLastList()
    {
        ChatTestBackend backend;
        backend.answer("POST rpc/list_chat_conversations", rows({conversationRow(kOther, "Hi", false)}));
        backend.answer("GET public_profiles", rows({}));
        ListWatch watch(*backend.container);
        ChatTestBackend::settle();
        QVERIFY(watch.last().hasData());
        backend.answer("GET public_profiles", failure(500, "profiles are down", "XX000"));
        backend.feed("chat_" + kOwn)->deliver(change(PostgresChangeEvent::update, QJsonObject()));
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        // Two profile requests were made: one in the first build and one in the failed refetch.
        QCOMPARE(backend.transport->requestsTo("GET public_profiles").size(), 2);
        QVERIFY(watch.last().hasData());
        QCOMPARE(watch.lastNames(), QStringList{"User"});
    }

    // One fetch runs at a time: changes while it runs queue one more, however many; a burst while
    // none runs makes one fetch once it has settled.
    void burstsOfChangesAreCoalesced()
    {
        ChatTestBackend backend;
        backend.answer("GET public_profiles", rows({}));
        // held keeps list RPC requests in transport->waiting until release is called, so a fetch
        // stays in flight. waiting keeps released requests too, so its size counts the fetches
        // started.
        backend.transport->held.insert("POST rpc/list_chat_conversations");
        ListWatch watch(*backend.container);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->waiting.size(), 1);
        const auto feed = backend.feed("chat_" + kOwn);
        for (int i = 0; i < 50; ++i)
            feed->deliver(change(PostgresChangeEvent::update, message(QString::number(i), kOther, kOwn, at(1))));
        backend.clock->advance(kSettleMs * 3);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->waiting.size(), 1);

        // Releasing the first fetch shows its rows. The queued changes then give exactly one more
        // fetch, one settle period later.
        backend.transport->release(0, rows({conversationRow(kOther, "first", false)}));
        ChatTestBackend::settle();
        QCOMPARE(watch.last().value()->first().value("preview").toString(), QStringLiteral("first"));
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->waiting.size(), 2);
        backend.transport->release(1, rows({conversationRow(kOther, "second", false)}));
        ChatTestBackend::settle();
        QCOMPARE(watch.last().value()->first().value("preview").toString(), QStringLiteral("second"));

        // A burst while nothing runs waits until it has settled, then fetches once.
        for (int i = 0; i < 30; ++i) {
            feed->deliver(change(PostgresChangeEvent::delete_, QJsonObject{{"id", QString::number(i)}}));
            backend.clock->advance(kSettleMs / 4);
        }
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->waiting.size(), 2);
        backend.clock->advance(kSettleMs);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->waiting.size(), 3);
        backend.transport->release(2, rows({conversationRow(kOther, "third", false)}));
        // Three settle periods with no new change after the last answer start nothing more.
        backend.clock->advance(kSettleMs * 3);
        ChatTestBackend::settle();
        QCOMPARE(backend.transport->waiting.size(), 3);
        QCOMPARE(watch.last().value()->first().value("preview").toString(), QStringLiteral("third"));
    }

    // Invalidating rebuilds the provider. A second feed with the same topic opens, and a second
    // fetch starts while the first is still held. The old fetch's answer is dropped, so the list
    // stays loading until the new build's answer arrives.
    void invalidationStartsAFreshFeedAndDropsTheOldFetch()
    {
        ChatTestBackend backend;
        backend.answer("GET public_profiles", rows({}));
        backend.transport->held.insert("POST rpc/list_chat_conversations");
        ListWatch watch(*backend.container);
        ChatTestBackend::settle();
        backend.container->invalidate(chatConversationsProvider);
        ChatTestBackend::settle();
        QCOMPARE(backend.feeds.size(), 2);
        QCOMPARE(backend.feeds.at(1).first, backend.feeds.at(0).first);
        QCOMPARE(backend.transport->waiting.size(), 2);
        backend.transport->release(0, rows({conversationRow(kOther, "of the old build", false)}));
        ChatTestBackend::settle();
        QVERIFY(watch.last().isLoading());
        backend.transport->release(1, rows({conversationRow(kOther, "of the new build", false)}));
        ChatTestBackend::settle();
        QCOMPARE(watch.last().value()->first().value("preview").toString(), QStringLiteral("of the new build"));
    }

    // Without a signed-in user the list never leaves loading, and no request or feed is made.
    void withoutASignedInUserTheListStaysLoading()
    {
        ChatTestBackend backend(false);
        ListWatch watch(*backend.container);
        ChatTestBackend::settle();
        QVERIFY(watch.last().isLoading());
        QVERIFY(backend.transport->requests.isEmpty());
        QVERIFY(backend.feeds.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestChatController)
#include "tst_chat_controller.moc"
