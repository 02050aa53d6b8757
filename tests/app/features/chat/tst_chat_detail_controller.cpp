// The open conversation's model: the pair query, the pages and their merge with the change feed,
// read marking, sending, the access state, the scroll state and the sharing of one feed by the
// pages of one conversation.
#include "features/chat/presentation/controllers/chat_detail_controller.h"
#include "features/chat/presentation/controllers/chat_message_merge.h"
#include "features/chat/presentation/widgets/chat_scroll_behavior.h"
#include "shared/models/job_contract.h"

#include "chat_detail_actions.h"
#include "chat_test_backend.h"

#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cmath>

using namespace chattest;

// Checks ChatDetailController, the model behind one open conversation, through Conversation.
// Conversation scripts the backend's answers and builds the controller with a hook that records
// notification marking. Opening starts the first page fetch, reads the access record and joins a
// feed on "chat_detail_" plus the counterpart. Feed changes, rejoins, scroll positions and sends
// then drive the controller, and the checks read its messages, load and access states, unseen
// count and the requests the transport recorded. Held routes keep a request waiting until it is
// released, so feed changes, retries and closing the page can happen while a request is in flight.
// The last cases call the merge and scroll helpers directly.
Q_DECLARE_METATYPE(talvine::ChatAccess)
Q_DECLARE_METATYPE(talvine::ChatAccessState)
Q_DECLARE_METATYPE(talvine::supabase::PostgresChangePayload)

namespace {

// Ids of the rows in order. A row without a string id contributes an empty string.
QStringList idsOf(const QList<QJsonObject>& rows)
{
    QStringList ids;
    for (const QJsonObject& row : rows)
        ids.append(row.value("id").toString());
    return ids;
}

// A backend, a page of the conversation with kOther and the controller on it.
struct Conversation {
    ChatTestBackend backend;
    // Owned here so a case can close the page with chat.reset() while the backend stays alive.
    std::unique_ptr<ChatDetailController> chat;
    // Ids passed to the markNotificationsRead hook, in call order.
    QList<QString> notificationsMarked;

    // Signs a user in and gives the backend accessIs(record), so that the page's access() later
    // equals record. Every route a page touches gets a default answer: the given first page,
    // success for marking and sends, and an empty conversation list.
    explicit Conversation(const ChatAccess& record = kCompanyToWorker, const QJsonArray& firstPage = {})
        : backend(true, {}, {accessIs(record)})
    {
        backend.answer("GET messages", rows(firstPage));
        backend.answer("POST rpc/mark_conversation_read", status(204));
        backend.answer("POST messages", status(201));
        backend.answer("POST rpc/list_chat_conversations", rows({}));
    }
    // Closes the page first, so the controller never outlives the container it was built on.
    ~Conversation() { chat.reset(); }

    ChatDetailController& open(const QString& counterpart = kOther)
    {
        ChatDetailController::Options options;
        // The hook records the id and returns a task that has already finished, so marking
        // notifications never waits.
        options.markNotificationsRead = [this](QString id) -> QCoro::Task<void> {
            notificationsMarked.append(id);
            return []() -> QCoro::Task<void> { co_return; }();
        };
        chat = std::make_unique<ChatDetailController>(*backend.container, counterpart, options);
        // start() begins loading. settle() lets the unheld answers arrive before the controller is
        // returned.
        chat->start();
        ChatTestBackend::settle();
        return *chat;
    }
    // Finds only the feed for the default counterpart. A null pointer means no feed with that
    // topic is alive.
    std::shared_ptr<ChatMessageFeed> feed() const { return backend.feed("chat_detail_" + kOther); }
    void deliver(PostgresChangeEvent type, const QJsonObject& row) { feed()->deliver(change(type, row)); }
    int requests(const QString& route) const { return int(backend.transport->requestsTo(route).size()); }
};

}  // namespace

class TestChatDetailController : public QObject {
    Q_OBJECT

private slots:
    // The counterpart's id goes into the pair's conditions quoted, never pasted into filter text.
    void thePairQueryQuotesBothIds()
    {
        Conversation conversation;
        conversation.open();
        const QList<HttpRequest> pages = conversation.backend.transport->requestsTo("GET messages");
        QCOMPARE(pages.size(), 1);
        // The or filter lists both directions of the pair, each id in double quotes. The page asks
        // for seven message columns, newest first with id breaking ties, and 50 rows.
        QCOMPARE(
            queryItem(pages[0], "or"),
            QStringLiteral(R"((and(sender_id.eq."%1",receiver_id.eq."%2"),and(sender_id.eq."%2",receiver_id.eq."%1")))")
                .arg(kOwn, kOther));
        QCOMPARE(queryItem(pages[0], "select"),
                 QStringLiteral("id,sender_id,receiver_id,content,type,is_read,created_at"));
        QCOMPARE(queryItem(pages[0], "order"), QStringLiteral("created_at.desc,id.desc"));
        QCOMPARE(queryItem(pages[0], "limit"), QStringLiteral("50"));
    }

    // None of these is a bare UUID: an empty string, a word, filter text, braces, or a leading
    // blank. Each is refused before any request or feed is made.
    void aCounterpartThatIsNotAUuidIsUnavailableWithoutARequest_data()
    {
        QTest::addColumn<QString>("counterpart");
        QTest::newRow("empty") << "";
        QTest::newRow("a word") << "someone";
        QTest::newRow("filter text") << "x),or(sender_id.neq.null";
        QTest::newRow("braces") << "{" + kOther + "}";
        QTest::newRow("blanks around") << " " + kOther;
    }
    void aCounterpartThatIsNotAUuidIsUnavailableWithoutARequest()
    {
        QFETCH(QString, counterpart);
        Conversation conversation;
        ChatDetailController& chat = conversation.open(counterpart);
        // A refused counterpart counts as loaded and unavailable at the same time, and a send is
        // ignored.
        QCOMPARE(chat.accessState(), ChatAccessState::unavailable);
        QCOMPARE(chat.loadState(), ChatLoadState::loaded);
        const ChatSendOutcome outcome = sendAndWait(chat, "Hello");
        QCOMPARE(outcome.result, ChatSendResult::ignored);
        QVERIFY(conversation.backend.transport->requests.isEmpty());
        QVERIFY(conversation.backend.feeds.isEmpty());
    }

    // An upper-case UUID is accepted and turned into the form of kOther. The counterpart id, the
    // feed topic and the read marking all use that form.
    void anUpperCaseUuidIsUsedInItsCanonicalForm()
    {
        Conversation conversation(kCompanyToWorker, {message("m1", kOther, kOwn, at(1))});
        ChatDetailController& chat = conversation.open(kOther.toUpper());
        QCOMPARE(chat.counterpartId(), kOther);
        QVERIFY(conversation.feed());
        QCOMPARE(idsOf(chat.messages()), QStringList{"m1"});
        QCOMPARE(conversation.requests("POST rpc/mark_conversation_read"), 1);
    }

    // Messages that arrive through the feed while the first page is on its way are kept.
    void theFirstPageMergesWithWhatTheFeedDelivered()
    {
        Conversation conversation;
        conversation.backend.transport->held.insert("GET messages");
        ChatDetailController& chat = conversation.open();
        conversation.deliver(PostgresChangeEvent::insert,
                             message("m3", kOther, kOwn, at(3), "Arrived meanwhile", true));
        conversation.deliver(PostgresChangeEvent::insert, message("m2", kOwn, kOther, at(2), "Also in the page", true));
        // Before the page arrives, feed inserts are already listed, sorted by time.
        QCOMPARE(idsOf(chat.messages()), (QStringList{"m2", "m3"}));

        // The page repeats m2 and adds m1. The merge keeps one m2 and puts m1 first. Two rows are
        // fewer than 50, so there is nothing more to load.
        conversation.backend.transport->release(0,
                                                rows({message("m2", kOwn, kOther, at(2), "Also in the page", true),
                                                      message("m1", kOther, kOwn, at(1), "Oldest", true)}));
        QCOMPARE(idsOf(chat.messages()), (QStringList{"m1", "m2", "m3"}));
        QCOMPARE(chat.loadState(), ChatLoadState::loaded);
        QVERIFY(!chat.hasMore());
    }

    // A failing first page is an error with a retry, not an empty thread.
    void aFailingFirstPageIsAnErrorUntilRetried()
    {
        Conversation conversation(kLockedWorker);
        conversation.backend.answer("GET messages", failure(500, "database is down", "XX000"));
        ChatDetailController& chat = conversation.open();
        QCOMPARE(chat.loadState(), ChatLoadState::failed);
        QCOMPARE(chat.loadError(), QStringLiteral("database is down"));
        // While the first page has failed no lock applies, even for a locked worker's record. The
        // lock appears only once a loaded page turns out empty.
        QCOMPARE(chat.accessState(), ChatAccessState::writable);

        conversation.backend.answer("GET messages", rows({}));
        waitForTask(chat.retry());
        QCOMPARE(chat.loadState(), ChatLoadState::loaded);
        QCOMPARE(chat.loadError(), QString());
        QCOMPARE(chat.accessState(), ChatAccessState::locked);
        QCOMPARE(conversation.requests("GET messages"), 2);

        // A loaded page is not fetched again by a retry.
        waitForTask(chat.retry());
        QCOMPARE(conversation.requests("GET messages"), 2);
    }

    // Each change is applied to a thread of m1 and m2, which is shorter than a page, so nothing
    // older is still to come. Inserts are kept only between the pair. Updates merge into a known
    // row and keep its created_at, or add an unknown one. Changes without an id, and deletes of
    // ids that are not held, leave the list as it is.
    void changesOfTheFeedAreMergedById_data()
    {
        QTest::addColumn<supabase::PostgresChangePayload>("payload");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("contentOfM2");
        QTest::newRow("insert from the counterpart")
            << change(PostgresChangeEvent::insert, message("m4", kOther, kOwn, at(4), "New", true))
            << QStringList{"m1", "m2", "m4"} << "Two";
        QTest::newRow("insert between the user and a third user is ignored")
            << change(PostgresChangeEvent::insert, message("m4", kOwn, kThird, at(4))) << QStringList{"m1", "m2"}
            << "Two";
        QTest::newRow("update of a known row keeps the fields it lacks")
            << change(PostgresChangeEvent::update,
                      QJsonObject{{"id", "m2"}, {"sender_id", kOwn}, {"receiver_id", kOther}, {"content", "Edited"}})
            << QStringList{"m1", "m2"} << "Edited";
        QTest::newRow("update of an unknown row adds it")
            << change(PostgresChangeEvent::update, message("m0", kOther, kOwn, at(0), "Older", true))
            << QStringList{"m0", "m1", "m2"} << "Two";
        QTest::newRow("update without an id is ignored") << change(
            PostgresChangeEvent::update, QJsonObject{{"sender_id", kOwn}, {"receiver_id", kOther}, {"content", "X"}})
                                                         << QStringList{"m1", "m2"} << "Two";
        QTest::newRow("delete carrying only the id removes it")
            << change(PostgresChangeEvent::delete_, QJsonObject{{"id", "m2"}}) << QStringList{"m1"} << QString();
        QTest::newRow("delete of an id not in the list")
            << change(PostgresChangeEvent::delete_, QJsonObject{{"id", "m9"}}) << QStringList{"m1", "m2"} << "Two";
        QTest::newRow("delete without an id")
            << change(PostgresChangeEvent::delete_, QJsonObject{}) << QStringList{"m1", "m2"} << "Two";
    }
    void changesOfTheFeedAreMergedById()
    {
        QFETCH(supabase::PostgresChangePayload, payload);
        QFETCH(QStringList, ids);
        QFETCH(QString, contentOfM2);
        Conversation conversation(
            kCompanyToWorker,
            {message("m2", kOwn, kOther, at(2), "Two", true), message("m1", kOther, kOwn, at(1), "One", true)});
        ChatDetailController& chat = conversation.open();
        conversation.feed()->deliver(payload);
        QCOMPARE(idsOf(chat.messages()), ids);
        // m2 is checked only when it is present. In the delete case it is gone, so the empty
        // expected content is never compared.
        for (const QJsonObject& row : chat.messages())
            if (row.value("id") == "m2") {
                QCOMPARE(row.value("content").toString(), contentOfM2);
                QCOMPARE(row.value("created_at").toString(), at(2));
            }
    }

    void pagesSetTheHasMoreFlag_data()
    {
        QTest::addColumn<int>("firstPage");
        QTest::addColumn<int>("olderPage");
        QTest::addColumn<bool>("moreAfterFirst");
        QTest::addColumn<bool>("moreAfterOlder");
        // A first page of 50 is full, so more may exist. The older request asks for 51 rows
        // because one of them is the oldest row already held. 51 back means more may exist; 50
        // back means fewer than a page of new rows, so the thread ends.
        QTest::newRow("full pages") << 50 << 51 << true << true;
        QTest::newRow("older page ends the thread") << 50 << 50 << true << false;
        QTest::newRow("short first page") << 49 << 0 << false << false;
    }
    void pagesSetTheHasMoreFlag()
    {
        QFETCH(int, firstPage);
        QFETCH(int, olderPage);
        QFETCH(bool, moreAfterFirst);
        QFETCH(bool, moreAfterOlder);
        Conversation conversation(kCompanyToWorker, pageOf(firstPage, 100));
        ChatDetailController& chat = conversation.open();
        QCOMPARE(chat.messages().size(), firstPage);
        QCOMPARE(chat.hasMore(), moreAfterFirst);

        // The older page repeats the oldest row, which is kept once.
        conversation.backend.answer("GET messages", rows(pageOf(olderPage, 100 - olderPage + 1)));
        loadOlderAndWait(chat);
        QCOMPARE(chat.hasMore(), moreAfterOlder);
        // After a short first page the controller knows there is nothing older and sends no second
        // request.
        if (!moreAfterFirst) {
            QCOMPARE(conversation.requests("GET messages"), 1);
            return;
        }
        const HttpRequest older = conversation.backend.transport->requestsTo("GET messages").last();
        // The list is sorted oldest first. With an older page starting at minute 50, index
        // olderPage - 1 is m100, the first page's oldest row, whose time and id bounded the
        // request.
        const QJsonObject& previousOldest = chat.messages().at(olderPage - 1);
        QCOMPARE(queryItem(older, "created_at"), "lte." + previousOldest.value("created_at").toString());
        // Ties of the time go on by id, so equal times never stall the paging.
        const QStringList ors = QUrlQuery(older.url).allQueryItemValues("or", QUrl::FullyDecoded);
        QCOMPARE(ors.size(), 2);
        QCOMPARE(ors.at(1),
                 "(created_at.lt.\"" + previousOldest.value("created_at").toString() + "\",id.lte.\""
                     + previousOldest.value("id").toString() + "\")");
        QCOMPARE(queryItem(older, "limit"), QStringLiteral("51"));
        // Merged size is the two pages minus the one repeated row, for example 50 + 51 - 1 = 100.
        QCOMPARE(chat.messages().size(), firstPage + olderPage - 1);
        QStringList sorted = idsOf(chat.messages());
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(idsOf(chat.messages()), sorted);
    }

    // With older pages still to come, an update of a row older than the list belongs to them.
    void updatesOfUnknownRowsWithOlderPagesToCome_data()
    {
        QTest::addColumn<QJsonObject>("row");
        QTest::addColumn<bool>("added");
        // m050 is older than the oldest held row and is left to the next older page. m120x falls
        // inside the held range and is added.
        QTest::newRow("older than the loaded pages")
            << message("m050", kOther, kOwn, "2024-05-01T10:50:00+00:00", "Old", true) << false;
        QTest::newRow("within the loaded pages")
            << message("m120x", kOther, kOwn, "2024-05-01T12:00:30+00:00", "Late", true) << true;
    }
    void updatesOfUnknownRowsWithOlderPagesToCome()
    {
        QFETCH(QJsonObject, row);
        QFETCH(bool, added);
        Conversation conversation(kCompanyToWorker, pageOf(50, 100));
        ChatDetailController& chat = conversation.open();
        QVERIFY(chat.hasMore());
        conversation.deliver(PostgresChangeEvent::update, row);
        QCOMPARE(chat.messages().size(), added ? 51 : 50);
        QCOMPARE(idsOf(chat.messages()).contains(row.value("id").toString()), added);

        // Paging back still finds the older row in its place.
        conversation.backend.answer("GET messages", rows(pageOf(51, 50)));
        loadOlderAndWait(chat);
        QStringList sorted = idsOf(chat.messages());
        std::sort(sorted.begin(), sorted.end());
        QCOMPARE(idsOf(chat.messages()), sorted);
        QCOMPARE(chat.messages().size(), added ? 101 : 100);
        QCOMPARE(chat.messages().first().value("id").toString(), QStringLiteral("m050"));
    }

    // A failed older page changes nothing. The rows stay at 50, hasMore stays true, and the
    // loading flag clears, so paging can be asked for again.
    void aFailingOlderPageLeavesTheList()
    {
        Conversation conversation(kCompanyToWorker, pageOf(50, 100));
        ChatDetailController& chat = conversation.open();
        conversation.backend.answer("GET messages", failure(500, "down", "XX000"));
        loadOlderAndWait(chat);
        QCOMPARE(chat.messages().size(), 50);
        QVERIFY(chat.hasMore());
        QVERIFY(!chat.isLoadingOlder());
    }

    void readMarkingOnOpeningAndOnIncomingMessages()
    {
        Conversation conversation(kCompanyToWorker, {message("m1", kOther, kOwn, at(1), "Unread", false)});
        // A listener keeps the conversation list alive, so its refetch after marking can be
        // counted.
        state::ProviderSubscription list = conversation.backend.container->listen(
            chatConversationsProvider, nullptr, [](const state::AsyncValue<QList<QJsonObject>>&) {});
        ChatTestBackend::settle();
        const int listFetches = conversation.requests("POST rpc/list_chat_conversations");
        ChatDetailController& chat = conversation.open();

        // Opening with an unread incoming message marks the conversation read once, with the
        // counterpart id in the body. It also calls the notification hook, and after settling the
        // watched list fetches one more time.
        const QList<HttpRequest> marks = conversation.backend.transport->requestsTo("POST rpc/mark_conversation_read");
        QCOMPARE(marks.size(), 1);
        QCOMPARE(bodyOf(marks[0]), (QJsonObject{{"other_user_id", kOther}}));
        QCOMPARE(conversation.notificationsMarked, QList<QString>{kOther});
        ChatTestBackend::settle();
        QCOMPARE(conversation.requests("POST rpc/list_chat_conversations"), listFetches + 1);
        QVERIFY(!chat.isMarkingRead());

        // Local rows change only through the feed; an own message asks nothing.
        conversation.deliver(
            PostgresChangeEvent::update,
            QJsonObject{{"id", "m1"}, {"sender_id", kOther}, {"receiver_id", kOwn}, {"is_read", true}});
        conversation.deliver(PostgresChangeEvent::insert, message("m2", kOwn, kOther, at(2)));
        // An update flipping is_read and the user's own insert ask for no marking. The next
        // incoming insert does.
        QCOMPARE(conversation.requests("POST rpc/mark_conversation_read"), 1);
        conversation.deliver(PostgresChangeEvent::insert, message("m3", kOther, kOwn, at(3)));
        QCOMPARE(conversation.requests("POST rpc/mark_conversation_read"), 2);
        list.close();
    }

    void aMessageArrivingDuringAMarkingIsMarkedAfterIt()
    {
        Conversation conversation(kCompanyToWorker, {message("m1", kOther, kOwn, at(1), "Unread", false)});
        // While the marking is held, an incoming message starts no second request. Releasing the
        // first starts exactly one more, and the flag clears only after that one finishes.
        conversation.backend.transport->held.insert("POST rpc/mark_conversation_read");
        ChatDetailController& chat = conversation.open();
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
        QVERIFY(chat.isMarkingRead());
        conversation.deliver(PostgresChangeEvent::insert, message("m2", kOther, kOwn, at(2)));
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
        conversation.backend.transport->release(0, status(204));
        QCOMPARE(conversation.backend.transport->waiting.size(), 2);
        conversation.backend.transport->release(1, status(204));
        QVERIFY(!chat.isMarkingRead());
    }

    void aFailingMarkingIsTriedAgainByTheNextMessage()
    {
        Conversation conversation(kCompanyToWorker, {message("m1", kOther, kOwn, at(1), "Unread", false)});
        // A failed marking clears the flag without calling the notification hook. The next
        // incoming message tries again and, when it succeeds, calls the hook once.
        conversation.backend.answer("POST rpc/mark_conversation_read", failure(500, "down", "XX000"));
        ChatDetailController& chat = conversation.open();
        QVERIFY(!chat.isMarkingRead());
        QVERIFY(conversation.notificationsMarked.isEmpty());
        conversation.backend.answer("POST rpc/mark_conversation_read", status(204));
        conversation.deliver(PostgresChangeEvent::insert, message("m2", kOther, kOwn, at(2)));
        QCOMPARE(conversation.requests("POST rpc/mark_conversation_read"), 2);
        QCOMPARE(conversation.notificationsMarked, QList<QString>{kOther});
    }

    // A page closed while one of its requests is on its way: the answer reaches nothing of it (no
    // outcome, no crash), and a write still marks the conversation list stale.
    void aClosedPageIgnoresTheAnswersOnTheirWay_data()
    {
        QTest::addColumn<QString>("step");
        QTest::addColumn<bool>("listRefetched");
        QTest::newRow("the first page") << "first page" << false;
        QTest::newRow("an older page") << "older page" << false;
        QTest::newRow("a send") << "send" << true;
        QTest::newRow("read marking") << "read marking" << true;
    }
    void aClosedPageIgnoresTheAnswersOnTheirWay()
    {
        QFETCH(QString, step);
        QFETCH(bool, listRefetched);
        // The older-page case needs a full first page, so that an older page is requested. The
        // read-marking case needs its one message unread, so that marking starts.
        const QJsonArray firstPage = step == "older page"
            ? pageOf(50, 100)
            : QJsonArray{message("m1", kOther, kOwn, at(1), "Hi", step != "read marking")};
        Conversation conversation(kCompanyToWorker, firstPage);
        state::ProviderSubscription list = conversation.backend.container->listen(
            chatConversationsProvider, nullptr, [](const state::AsyncValue<QList<QJsonObject>>&) {});
        ChatTestBackend::settle();
        const QString route = step == "send" ? "POST messages"
            : step == "read marking"         ? "POST rpc/mark_conversation_read"
                                             : "GET messages";
        // The first page and the marking start during open, so their routes are held before it.
        // The older page and the send start afterwards, so their routes are held just before each
        // call.
        if (step == "first page" || step == "read marking")
            conversation.backend.transport->held.insert(route);
        ChatDetailController& chat = conversation.open();
        bool finished = false;
        if (step == "older page") {
            conversation.backend.transport->held.insert(route);
            chat.loadOlderMessages();
        } else if (step == "send") {
            conversation.backend.transport->held.insert(route);
            chat.send("Hello", [&finished](const ChatSendOutcome&) { finished = true; });
        }
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
        const int listFetches = conversation.requests("POST rpc/list_chat_conversations");

        // Closes the page while its one request is in flight. The released answer must neither
        // call the send callback nor crash.
        conversation.chat.reset();
        const QJsonObject sent = message("m9", kOwn, kOther, at(9), "Hello", false);
        conversation.backend.transport->release(0,
                                                step == "send"               ? jsonResponse(201, QJsonArray{sent})
                                                    : step == "read marking" ? status(204)
                                                                             : rows(pageOf(20, 81)));
        ChatTestBackend::settle();
        QVERIFY(!finished);
        // Only the writes, the send and the read marking, refetch the conversation list after the
        // page is gone.
        QCOMPARE(conversation.requests("POST rpc/list_chat_conversations"), listFetches + (listRefetched ? 1 : 0));
        list.close();
    }

    void sendingInsertsTheTrimmedTextAndJumpsToTheNewest()
    {
        Conversation conversation;
        ChatDetailController& chat = conversation.open();
        // Puts the view at a scroll position other than the newest end, so the jump signal and
        // isNearBottom come from the send.
        chat.handleScrollPosition(400, 1000);
        QSignalSpy jumps(&chat, &ChatDetailController::jumpToLatestRequested);
        const ChatSendOutcome outcome = sendAndWait(chat, "  Hello there \n");
        QCOMPARE(outcome.result, ChatSendResult::sent);
        const QList<HttpRequest> inserts = conversation.backend.transport->requestsTo("POST messages");
        QCOMPARE(inserts.size(), 1);
        // The body holds the trimmed text, the own id as sender, the counterpart as receiver, type
        // text and is_read false.
        QCOMPARE(bodyOf(inserts[0]),
                 (QJsonObject{{"sender_id", kOwn},
                              {"receiver_id", kOther},
                              {"content", "Hello there"},
                              {"type", "text"},
                              {"is_read", false}}));
        QCOMPARE(jumps.size(), 1);
        QVERIFY(chat.isNearBottom());
        QVERIFY(!chat.isSending());
        // The stored row was asked back; without one in the answer nothing shows yet.
        QCOMPARE(queryItem(inserts[0], "select"),
                 QStringLiteral("id,sender_id,receiver_id,content,type,is_read,created_at"));
        // The answer is a bare 201 with no row, so the list stays empty until the feed delivers
        // the message.
        QVERIFY(chat.messages().isEmpty());
    }

    // The send's answer shows the message at once; the feed's echo of it changes nothing.
    void aSentMessageShowsFromItsAnswerOnce()
    {
        Conversation conversation(kCompanyToWorker, {message("m1", kOther, kOwn, at(1), "Hi", true)});
        const QJsonObject stored = message("m2", kOwn, kOther, at(2), "Hello", false);
        conversation.backend.answer("POST messages", jsonResponse(201, QJsonArray{stored}));
        ChatDetailController& chat = conversation.open();
        QCOMPARE(sendAndWait(chat, "Hello").result, ChatSendResult::sent);
        QCOMPARE(idsOf(chat.messages()), (QStringList{"m1", "m2"}));
        conversation.deliver(PostgresChangeEvent::insert, stored);
        QCOMPARE(idsOf(chat.messages()), (QStringList{"m1", "m2"}));
        // The echo is the user's own message and is already held, so the unseen count stays 0.
        QCOMPARE(chat.unseenCount(), 0);
    }

    // On every rejoin of the feed the newest page comes again: new rows are merged, held rows it
    // lacks were deleted meanwhile, older pages stay; more than a page of news starts afresh.
    void aRejoinFetchesTheNewestPageAgain_data()
    {
        QTest::addColumn<QJsonArray>("firstPage");
        QTest::addColumn<QJsonArray>("again");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<bool>("hasMore");
        const QJsonObject m1 = message("m1", kOther, kOwn, at(1), "One", true);
        const QJsonObject m2 = message("m2", kOwn, kOther, at(2), "Two", true);
        const QJsonObject m3 = message("m3", kOther, kOwn, at(3), "Three", true);
        QTest::newRow("a message written while away")
            << QJsonArray{m2, m1} << QJsonArray{m3, m2, m1} << QStringList{"m1", "m2", "m3"} << false;
        QTest::newRow("a message deleted while away")
            << QJsonArray{m2, m1} << QJsonArray{m1} << QStringList{"m1"} << false;
        // Expects the held m100 to m149 plus the new m150. The ids are padded to three digits, so
        // sorting them as strings matches time order.
        QTest::newRow("held rows older than a full page stay") << pageOf(50, 100) << pageOf(50, 101) << [] {
            QStringList ids;
            for (int minute = 100; minute <= 150; ++minute)
                ids.append(QStringLiteral("m%1").arg(minute, 3, 10, QLatin1Char('0')));
            return ids;
        }() << true;
        // A page that shares no row with the held ones replaces them, and the full page means more
        // may exist.
        QTest::newRow("more than a page written while away")
            << QJsonArray{m2, m1} << pageOf(50, 100) << idsOf(rowsOf(pageOf(50, 100))) << true;
    }
    void aRejoinFetchesTheNewestPageAgain()
    {
        QFETCH(QJsonArray, firstPage);
        QFETCH(QJsonArray, again);
        QFETCH(QStringList, ids);
        QFETCH(bool, hasMore);
        Conversation conversation(kCompanyToWorker, firstPage);
        ChatDetailController& chat = conversation.open();
        conversation.backend.answer("GET messages", rows(again));
        conversation.feed()->setJoined(true);
        ChatTestBackend::settle();
        QCOMPARE(conversation.requests("GET messages"), 2);
        QStringList expected = ids;
        // The page lists messages oldest first, so the expected ids are sorted the same way.
        std::sort(expected.begin(), expected.end());
        QCOMPARE(idsOf(chat.messages()), expected);
        QCOMPARE(chat.hasMore(), hasMore);
    }

    // A rejoin while the newest page is under way fetches it once more when it is back.
    void aRejoinDuringAPageFetchesItOnceMore()
    {
        Conversation conversation;
        conversation.backend.transport->held.insert("GET messages");
        ChatDetailController& chat = conversation.open();
        // Two rejoins while the page is held still give only one follow-up fetch.
        conversation.feed()->setJoined(true);
        conversation.feed()->setJoined(true);
        ChatTestBackend::settle();
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
        conversation.backend.transport->release(0, rows({message("m1", kOther, kOwn, at(1), "One", true)}));
        ChatTestBackend::settle();
        QCOMPARE(conversation.backend.transport->waiting.size(), 2);
        conversation.backend.transport->release(
            1,
            rows({message("m2", kOther, kOwn, at(2), "Two", true), message("m1", kOther, kOwn, at(1), "One", true)}));
        ChatTestBackend::settle();
        QCOMPARE(idsOf(chat.messages()), (QStringList{"m1", "m2"}));
        // After the follow-up answer no further fetch starts.
        QCOMPARE(conversation.backend.transport->waiting.size(), 2);
    }

    // After a send the composer empties only if nothing was typed while it ran.
    void theComposerIsClearedOnlyWhenItStillHoldsTheSentText_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("fieldNow");
        QTest::addColumn<bool>("clear");
        // The sent text is "Hello ". The composer clears only after a success and only while the
        // field still holds exactly that text.
        QTest::newRow("sent, untouched") << 201 << "Hello " << true;
        QTest::newRow("sent, typed on meanwhile") << 201 << "Hello and more" << false;
        QTest::newRow("sent, field emptied meanwhile") << 201 << "" << false;
        QTest::newRow("failed") << 403 << "Hello " << false;
    }
    void theComposerIsClearedOnlyWhenItStillHoldsTheSentText()
    {
        QFETCH(int, answer);
        QFETCH(QString, fieldNow);
        QFETCH(bool, clear);
        Conversation conversation;
        conversation.backend.transport->held.insert("POST messages");
        ChatDetailController& chat = conversation.open();
        std::optional<ChatSendOutcome> outcome;
        chat.send("Hello ", [&outcome](const ChatSendOutcome& sent) { outcome = sent; });
        QVERIFY(chat.isSending());
        // A second send while one runs is ignored at once, and the first callback has not fired.
        QCOMPARE(sendAndWait(chat, "Second").result, ChatSendResult::ignored);
        QVERIFY(!outcome);
        conversation.backend.transport->release(
            0,
            answer == 201 ? status(201)
                          : failure(403, "new row violates row-level security policy for table \"messages\""));
        // Waits for the callback. fieldText keeps the untrimmed text so it can be compared with
        // the field.
        QTRY_VERIFY(outcome);
        QVERIFY(!chat.isSending());
        QCOMPARE(outcome->fieldText, QStringLiteral("Hello "));
        QCOMPARE(outcome->shouldClearComposer(fieldNow), clear);
        QCOMPARE(conversation.requests("POST messages"), 1);
    }

    void aRefusedSendIsDescribedWithTheAccessRecord_data()
    {
        QTest::addColumn<ChatAccess>("record");
        QTest::addColumn<QString>("sentence");
        // The refusal sentence is chosen from the access record the page read, just as
        // describeChatSendError chooses it.
        QTest::newRow("worker who applied") << kLockedWorker << "Employer needs to start the conversation first";
        QTest::newRow("company facing a company")
            << chatAccess(false, false, false, "company", false) << "Could not start the conversation";
    }
    void aRefusedSendIsDescribedWithTheAccessRecord()
    {
        QFETCH(ChatAccess, record);
        QFETCH(QString, sentence);
        Conversation conversation(record);
        conversation.backend.answer("POST messages",
                                    failure(403, "new row violates row-level security policy for table \"messages\""));
        ChatDetailController& chat = conversation.open();
        const ChatSendOutcome outcome = sendAndWait(chat, "Hi");
        QCOMPARE(outcome.result, ChatSendResult::failed);
        QCOMPARE(outcome.errorMessage, sentence);
        QVERIFY(!chat.isSending());
    }

    void blankTextIsNotSent()
    {
        Conversation conversation;
        ChatDetailController& chat = conversation.open();
        // Text that trims to nothing is ignored before any request.
        QCOMPARE(sendAndWait(chat, " \n\t ").result, ChatSendResult::ignored);
        QCOMPARE(conversation.requests("POST messages"), 0);
    }

    // With an empty thread, the state follows the record: locked for a worker who applied,
    // unavailable when the record offers no way to start, and writable for a company facing a
    // worker. Any message in the thread makes it writable.
    void accessStateOfThePage_data()
    {
        QTest::addColumn<ChatAccess>("record");
        QTest::addColumn<bool>("withMessages");
        QTest::addColumn<ChatAccessState>("expected");
        QTest::newRow("worker who applied, empty thread") << kLockedWorker << false << ChatAccessState::locked;
        QTest::newRow("worker stranger, empty thread") << kStrangerWorker << false << ChatAccessState::unavailable;
        QTest::newRow("company facing a company")
            << chatAccess(false, false, false, "company", false) << false << ChatAccessState::unavailable;
        QTest::newRow("company facing a worker") << kCompanyToWorker << false << ChatAccessState::writable;
        QTest::newRow("a thread with messages is never locked") << kLockedWorker << true << ChatAccessState::writable;
        QTest::newRow("nor unavailable") << kStrangerWorker << true << ChatAccessState::writable;
    }
    void accessStateOfThePage()
    {
        QFETCH(ChatAccess, record);
        QFETCH(bool, withMessages);
        QFETCH(ChatAccessState, expected);
        Conversation conversation(
            record, withMessages ? QJsonArray{message("m1", kOther, kOwn, at(1), "Hi", true)} : QJsonArray{});
        ChatDetailController& chat = conversation.open();
        QCOMPARE(chat.access(), std::optional<ChatAccess>(record));
        QCOMPARE(chat.accessState(), expected);
    }

    void beforeTheFirstPageNoLockApplies()
    {
        Conversation conversation(kLockedWorker);
        conversation.backend.transport->held.insert("GET messages");
        ChatDetailController& chat = conversation.open();
        QCOMPARE(chat.loadState(), ChatLoadState::loading);
        // While the first page loads the state is writable. The lock is decided only once an empty
        // page arrives.
        QCOMPARE(chat.accessState(), ChatAccessState::writable);
        conversation.backend.transport->release(0, rows({}));
        QCOMPARE(chat.accessState(), ChatAccessState::locked);
    }

    void unseenIncomingMessagesWhileAwayFromTheNewestEnd()
    {
        Conversation conversation(kCompanyToWorker, {message("m1", kOther, kOwn, at(1), "Hi", true)});
        ChatDetailController& chat = conversation.open();
        QVERIFY(chat.isNearBottom());
        conversation.deliver(PostgresChangeEvent::insert, message("m2", kOther, kOwn, at(2), "Seen", true));
        // Near the newest end, an incoming message is not counted as unseen.
        QCOMPARE(chat.unseenCount(), 0);

        // With a second value of 100, 73 is away from the newest end and 72 is near it. Three
        // incoming messages then count 3.
        chat.handleScrollPosition(73, 100);
        QVERIFY(!chat.isNearBottom());
        for (int minute : {3, 4, 5})
            conversation.deliver(PostgresChangeEvent::insert,
                                 message(QString("m%1").arg(minute), kOther, kOwn, at(minute), "x", true));
        QCOMPARE(chat.unseenCount(), 3);
        QCOMPARE(chatJumpToLatestLabel(chat.unseenCount()), QStringLiteral("3 new messages"));
        conversation.deliver(PostgresChangeEvent::insert, message("m6", kOwn, kOther, at(6)));
        conversation.deliver(PostgresChangeEvent::update,
                             QJsonObject{{"id", "m5"}, {"sender_id", kOther}, {"receiver_id", kOwn}, {"content", "y"}});
        conversation.deliver(PostgresChangeEvent::delete_, QJsonObject{{"id", "m2"}});
        // The user's own insert, an update and a delete do not change the count.
        QCOMPARE(chat.unseenCount(), 3);
        conversation.deliver(PostgresChangeEvent::insert, message("m7", kOther, kOwn, at(7), "x", true));
        QCOMPARE(chat.unseenCount(), 4);

        // A missing position leaves the state unchanged. NaN counts as not near the newest end.
        // Only a position near it clears the count.
        chat.handleScrollPosition(std::nullopt, 100);
        QCOMPARE(chat.unseenCount(), 4);
        chat.handleScrollPosition(std::nan(""), 100);
        QVERIFY(!chat.isNearBottom());
        chat.handleScrollPosition(72, 100);
        QVERIFY(chat.isNearBottom());
        QCOMPARE(chat.unseenCount(), 0);

        chat.handleScrollPosition(200, 300);
        conversation.deliver(PostgresChangeEvent::insert, message("m8", kOther, kOwn, at(8), "x", true));
        QCOMPARE(chat.unseenCount(), 1);
        QSignalSpy jumps(&chat, &ChatDetailController::jumpToLatestRequested);
        // jumpToLatest emits the signal once, marks the view near the newest end and clears the
        // count.
        chat.jumpToLatest();
        QCOMPARE(jumps.size(), 1);
        QVERIFY(chat.isNearBottom());
        QCOMPARE(chat.unseenCount(), 0);
    }

    void olderPagesAreRequestedNearTheOldestEndOncePerPage()
    {
        Conversation conversation(kCompanyToWorker, pageOf(50, 100));
        ChatDetailController& chat = conversation.open();
        conversation.backend.transport->held.insert("GET messages");
        // 500 of 1000 asks for nothing, 840 starts one older page, and 900 asks for no second page
        // while that one runs.
        chat.handleScrollPosition(500, 1000);
        QCOMPARE(conversation.backend.transport->waiting.size(), 0);
        chat.handleScrollPosition(840, 1000);
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
        QVERIFY(chat.isLoadingOlder());
        chat.handleScrollPosition(900, 1000);
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
        // Twenty rows from minute 81 reach m100, which is already held, giving 50 + 20 - 1 = 69
        // rows. Fewer than 51 back means no more, so even 1900 of 2000 asks for nothing.
        conversation.backend.transport->release(0, rows(pageOf(20, 81)));
        QVERIFY(!chat.isLoadingOlder());
        QVERIFY(!chat.hasMore());
        QCOMPARE(chat.messages().size(), 69);
        chat.handleScrollPosition(1900, 2000);
        QCOMPARE(conversation.backend.transport->waiting.size(), 1);
    }

    // Two pages of one conversation share one feed: its topic is joined once.
    void pagesOfOneConversationShareOneFeed()
    {
        Conversation conversation;
        ChatDetailController& first = conversation.open();
        // A second page on the same conversation, built without options.
        ChatDetailController second(*conversation.backend.container, kOther);
        second.start();
        ChatTestBackend::settle();
        QCOMPARE(conversation.backend.feeds.size(), 1);
        QCOMPARE(conversation.backend.feeds.at(0).first, "chat_detail_" + kOther);

        conversation.deliver(PostgresChangeEvent::insert, message("m1", kOther, kOwn, at(1), "Hi", true));
        QCOMPARE(idsOf(first.messages()), QStringList{"m1"});
        QCOMPARE(idsOf(second.messages()), QStringList{"m1"});

        // Closing the first page leaves the feed alive, because the second page still holds it.
        conversation.chat.reset();
        QVERIFY(conversation.feed());
        QVERIFY(!conversation.backend.feeds.at(0).second.expired());
    }

    void theFeedIsLeftWithTheLastPage()
    {
        Conversation conversation;
        conversation.open();
        const std::weak_ptr<ChatMessageFeed> feed = conversation.feed();
        conversation.chat.reset();
        ChatTestBackend::settle();
        // Once the last page is closed and the loop has settled, the feed is released. Opening
        // again adds a second entry to feeds.
        QVERIFY(feed.expired());
        conversation.open();
        QCOMPARE(conversation.backend.feeds.size(), 2);
        QVERIFY(conversation.feed());
    }

    void withoutASignedInUserNothingIsAsked()
    {
        ChatTestBackend backend(false);
        ChatDetailController chat(*backend.container, kOther);
        chat.start();
        ChatTestBackend::settle();
        // Without a user the page stays loading and writable, a send is ignored, and nothing is
        // asked.
        QCOMPARE(chat.loadState(), ChatLoadState::loading);
        QCOMPARE(chat.accessState(), ChatAccessState::writable);
        QCOMPARE(sendAndWait(chat, "Hi").result, ChatSendResult::ignored);
        QVERIFY(backend.transport->requests.isEmpty());
        QVERIFY(backend.feeds.isEmpty());
    }

    // The merge sorts by created_at with id breaking ties, and a row with no time sorts first.
    // Later fields overwrite earlier ones while fields the later row lacks survive. Rows with no
    // id or an empty id are dropped.
    void mergeKeepsOneRowPerIdInOrder_data()
    {
        QTest::addColumn<QList<QJsonObject>>("present");
        QTest::addColumn<QList<QJsonObject>>("incoming");
        QTest::addColumn<QStringList>("ids");
        QTest::addColumn<QString>("contentOfA");
        const QJsonObject a{{"id", "a"}, {"created_at", at(2)}, {"content", "first"}};
        const QJsonObject b{{"id", "b"}, {"created_at", at(1)}, {"content", "b"}};
        QTest::newRow("sorted by time") << QList<QJsonObject>{a} << QList<QJsonObject>{b} << QStringList{"b", "a"}
                                        << "first";
        QTest::newRow("later fields win, missing ones survive")
            << QList<QJsonObject>{a} << QList<QJsonObject>{QJsonObject{{"id", "a"}, {"content", "second"}}}
            << QStringList{"a"} << "second";
        QTest::newRow("rows without an id are dropped")
            << QList<QJsonObject>{a} << QList<QJsonObject>{QJsonObject{{"content", "x"}}, QJsonObject{{"id", ""}}}
            << QStringList{"a"} << "first";
        QTest::newRow("equal times ordered by id")
            << QList<QJsonObject>{QJsonObject{{"id", "c"}, {"created_at", at(2)}}} << QList<QJsonObject>{a}
            << QStringList{"a", "c"} << "first";
        QTest::newRow("no time sorts first") << QList<QJsonObject>{a} << QList<QJsonObject>{QJsonObject{{"id", "z"}}}
                                             << QStringList{"z", "a"} << "first";
    }
    void mergeKeepsOneRowPerIdInOrder()
    {
        QFETCH(QList<QJsonObject>, present);
        QFETCH(QList<QJsonObject>, incoming);
        QFETCH(QStringList, ids);
        QFETCH(QString, contentOfA);
        const QList<QJsonObject> merged = mergeChatMessages(present, incoming);
        QCOMPARE(idsOf(merged), ids);
        for (const QJsonObject& row : merged)
            if (row.value("id") == "a") {
                QCOMPARE(row.value("content").toString(), contentOfA);
                QCOMPARE(row.value("created_at").toString(), at(2));
            }
    }

    void scrollHelpers()
    {
        // The key joins id, created_at, sender_id and content with bars. A missing field becomes
        // null, and a numeric id becomes its digits.
        QCOMPARE(
            chatMessageKey(QJsonObject{{"id", "m1"}, {"created_at", at(1)}, {"sender_id", kOwn}, {"content", "Hi"}}),
            QStringLiteral("m1|%1|%2|Hi").arg(at(1), kOwn));
        QCOMPARE(chatMessageKey(QJsonObject{{"id", 7}}), QStringLiteral("7|null|null|null"));

        const QList<QJsonObject> previous{message("m1", kOther, kOwn, at(1))};
        const QList<QJsonObject> next{message("m1", kOther, kOwn, at(1)), message("m2", kOwn, kOther, at(2)),
                                      message("m3", kOther, kOwn, at(3)), QJsonObject{{"id", "m4"}}};
        // Counts rows in the first list that are not in the second. m2 is the user's own and m4
        // carries only an id, so only m3 counts. The reverse direction counts 0.
        QCOMPARE(countNewIncomingMessages(kOwn, next, previous), 1);
        QCOMPARE(countNewIncomingMessages(kOwn, previous, next), 0);

        // Zero or a negative count gives the plain label. One gives the singular form, and more
        // give the plural.
        QCOMPARE(chatJumpToLatestLabel(0), QStringLiteral("Jump to latest"));
        QCOMPARE(chatJumpToLatestLabel(-2), QStringLiteral("Jump to latest"));
        QCOMPARE(chatJumpToLatestLabel(1), QStringLiteral("1 new message"));
        QCOMPARE(chatJumpToLatestLabel(12), QStringLiteral("12 new messages"));
    }
};

QTEST_GUILESS_MAIN(TestChatDetailController)
#include "tst_chat_detail_controller.moc"
