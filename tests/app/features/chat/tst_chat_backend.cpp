// Conversations against the local backend: the demo accounts' summaries, the rule of who may
// write first for every case, messages of the other side reaching a watched list and an open
// conversation through the change feed, paging back through a long thread and through one where
// every message has the same time, read marking and a burst of read marks reaching the list as
// one or two fetches, a message deleted on the backend leaving the open page and the list, and a
// send while the feed is away showing at once and once.
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/controllers/chat_detail_controller.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"

#include "chat_backend_person.h"

#include <QJsonArray>
#include <QSet>

#include <QtTest>
#include <algorithm>

using namespace talvine;
using namespace talvine::supabase;
using namespace talvine::testing;
using namespace chatbackend;

// Registers both types with Qt's meta-type system, which QTest::addColumn and QFETCH need before
// the data rows can carry them.
Q_DECLARE_METATYPE(talvine::ChatAccess)
Q_DECLARE_METATYPE(talvine::ChatAccessState)

namespace {

// Builds the access record from its five fields in the aggregate's order: initiate, open, started,
// role, applied. The data rows below read as that tuple.
ChatAccess chatAccess(bool initiate, bool open, bool started, const QString& role, bool applied)
{
    return ChatAccess{initiate, open, started, role, applied};
}

}  // namespace

// Each private slot runs as one test, and a slot named with a _data suffix feeds its rows to the
// slot of the same name. Every test signs in real accounts through Person, so results depend on
// the backend's seeded demo data and on accounts made fresh per run.
class TestChatBackend : public QObject {
    Q_OBJECT

private slots:
    // One row per side of the demo data: a worker's and a company's account, the counterpart whose
    // summary is checked, and the name and last-message preview that summary must show.
    void demoSummariesWithLastMessageAndUnreadMark_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("otherId");
        QTest::addColumn<QString>("otherName");
        QTest::addColumn<QString>("preview");
        QTest::newRow("worker") << demo::workerElif.email << demo::companyBosphorus.id << "Bosphorus Hotels"
                                << "Elif, our head chef would like to meet you. Are you free this Thursday?";
        QTest::newRow("company") << demo::companyAlpine.email << demo::workerBlerim.id << "Blerim Gashi"
                                 << "I can also do the Vienna run if needed.";
    }
    void demoSummariesWithLastMessageAndUnreadMark()
    {
        QFETCH(QString, email);
        QFETCH(QString, otherId);
        QFETCH(QString, otherName);
        QFETCH(QString, preview);
        Person person(email);
        person.watchList();
        const std::optional<QJsonObject> summary = person.summaryWith(otherId);
        QVERIFY(summary);
        QCOMPARE(summary->value("other_name").toString(), otherName);
        QCOMPARE(summary->value("preview").toString(), preview);
        // has_unread is compared as a JSON value, so a missing field (Undefined) fails just as
        // false would.
        QCOMPARE(summary->value("has_unread"), QJsonValue(true));
        QVERIFY(!summary->value("id").toString().isEmpty());
        // Only the century of the timestamp is checked, e.g. "2024-05-01T…" starts with "20", so
        // the test holds whatever time the seed gave the message.
        QCOMPARE(summary->value("created_at").toString().left(2), QStringLiteral("20"));
    }

    // Each row pairs the access record the backend reports with the page state derived from it. A
    // worker who applied but was not written to is locked; a written-to worker can write; a worker
    // with neither, a company facing a company, and an account without a role get unavailable; a
    // company facing any worker can write whether or not it started the thread.
    void whoMayWriteFirst_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("otherId");
        QTest::addColumn<ChatAccess>("expected");
        QTest::addColumn<ChatAccessState>("state");
        QTest::newRow("worker who applied, not written to")
            << demo::workerJonas.email << demo::companyDardania.id << chatAccess(false, false, false, "worker", true)
            << ChatAccessState::locked;
        QTest::newRow("worker written to")
            << demo::workerElif.email << demo::companyBosphorus.id << chatAccess(false, true, true, "worker", true)
            << ChatAccessState::writable;
        QTest::newRow("worker neither applied nor written to")
            << demo::workerElif.email << demo::companyAlpine.id << chatAccess(false, false, false, "worker", false)
            << ChatAccessState::unavailable;
        QTest::newRow("company facing a worker it has not written to")
            << demo::companyAlpine.email << demo::workerElif.id << chatAccess(true, true, false, "company", false)
            << ChatAccessState::writable;
        QTest::newRow("company facing its applicant it wrote to")
            << demo::companyDardania.email << demo::workerDren.id << chatAccess(true, true, true, "company", true)
            << ChatAccessState::writable;
        QTest::newRow("company facing a company")
            << demo::companyAlpine.email << demo::companyDardania.id
            << chatAccess(false, false, false, "company", false) << ChatAccessState::unavailable;
        // freshEmail makes a new account that has no role, so the record's role comes back as an
        // empty string.
        QTest::newRow("account without a role")
            << freshEmail(QStringLiteral("norole")) << demo::companyAlpine.id
            << chatAccess(false, false, false, "", false) << ChatAccessState::unavailable;
    }
    void whoMayWriteFirst()
    {
        QFETCH(QString, email);
        QFETCH(QString, otherId);
        QFETCH(ChatAccess, expected);
        QFETCH(ChatAccessState, state);
        Person person(email);
        std::unique_ptr<ChatDetailController> chat = person.open(otherId);
        // Wrapping the expected record in an optional makes a missing access record fail the
        // comparison instead of being skipped.
        QCOMPARE(chat->access(), std::optional<ChatAccess>(expected));
        QCOMPARE(chat->accessState(), state);
    }

    // The backend refuses the locked worker's message; the page says why.
    void theLockedWorkerIsRefusedWithTheLockText()
    {
        // Jonas applied to Dardania but was not written to, the locked case of the table above, so
        // the backend must refuse his first message.
        Person jonas(demo::workerJonas.email);
        std::unique_ptr<ChatDetailController> chat = jonas.open(demo::companyDardania.id);
        QCOMPARE(chat->accessState(), ChatAccessState::locked);
        const ChatSendOutcome outcome = sendAndWait(*chat, QStringLiteral("May I ask about the shift?"));
        QCOMPARE(outcome.result, ChatSendResult::failed);
        // The two comparisons together pin the refusal to the shared lock text and that text to
        // its English wording in this run.
        QCOMPARE(outcome.errorMessage, chatEmployerStartsFirstText());
        QCOMPARE(outcome.errorMessage, QStringLiteral("Employer needs to start the conversation first"));
    }

    void messagesOfTheOtherSideArriveThroughTheFeed()
    {
        // Fresh accounts start with no thread between them, so the worker's page begins
        // unavailable and only the company's first message can change that.
        Person company(freshEmail(QStringLiteral("chat-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("chat-worker")), QStringLiteral("worker"));
        worker.watchList();
        std::unique_ptr<ChatDetailController> workerChat = worker.open(company.id());
        QCOMPARE(workerChat->accessState(), ChatAccessState::unavailable);

        company.write(worker.id(), QStringLiteral("Welcome aboard"));
        // Both the open page and the watched list must hear the same insert; the list is polled
        // until its preview shows the new text.
        QVERIFY(QTest::qWaitFor([&] { return hasContent(*workerChat, QStringLiteral("Welcome aboard")); }, kWaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto summary = worker.summaryWith(company.id());
                return summary && summary->value("preview").toString() == QStringLiteral("Welcome aboard");
            },
            kWaitMs));
        // Once the company has written, the same controller reports writable without being
        // reopened.
        QCOMPARE(workerChat->accessState(), ChatAccessState::writable);

        // The worker answers; the company's open conversation shows it.
        std::unique_ptr<ChatDetailController> companyChat = company.open(worker.id());
        QVERIFY(hasContent(*companyChat, QStringLiteral("Welcome aboard")));
        // The text is sent with padding, and the trimmed text is then looked for on both sides.
        QCOMPARE(sendAndWait(*workerChat, QStringLiteral("  Thank you!  ")).result, ChatSendResult::sent);
        QVERIFY(QTest::qWaitFor([&] { return hasContent(*companyChat, QStringLiteral("Thank you!")); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return hasContent(*workerChat, QStringLiteral("Thank you!")); }, kWaitMs));
        // After the echo the newest row is the worker's own, which isOwnMessage must recognise by
        // its sender.
        QVERIFY(workerChat->isOwnMessage(workerChat->messages().last()));
    }

    void readMarkingClearsTheUnreadMark()
    {
        Person company(freshEmail(QStringLiteral("read-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("read-worker")), QStringLiteral("worker"));
        // Two unread messages exist before the list is watched, so the first summary the list
        // builds already carries the unread mark.
        company.write(worker.id(), QStringLiteral("First"));
        company.write(worker.id(), QStringLiteral("Second"));
        worker.watchList();
        QCOMPARE(worker.summaryWith(company.id())->value("has_unread"), QJsonValue(true));

        // Opening the conversation is what marks it read; nothing else in this test clears the
        // mark.
        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto summary = worker.summaryWith(company.id());
                return summary && summary->value("has_unread") == QJsonValue(false);
            },
            kWaitMs));
        // The feed brings the rows' new read flags.
        QVERIFY(QTest::qWaitFor(
            [&] {
                return std::all_of(chat->messages().cbegin(), chat->messages().cend(),
                                   [](const QJsonObject& row) { return row.value("is_read") == QJsonValue(true); });
            },
            kWaitMs));
        // Asks the server directly for any message to the worker still unread; an empty array
        // means the marks were written and not only shown locally.
        const QJsonArray unread = waitForTask(worker.db()
                                                  .from(QStringLiteral("messages"))
                                                  .select(QStringLiteral("id"))
                                                  .eq(QStringLiteral("receiver_id"), worker.id())
                                                  .eq(QStringLiteral("is_read"), false)
                                                  .execute())
                                      .data.toArray();
        QVERIFY(unread.isEmpty());
    }

    // A delete carries only the row's key: the open page and the list hear it all the same.
    void aMessageDeletedOnTheBackendLeavesThePageAndTheList_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("through REST") << "rest";
        QTest::newRow("through SQL") << "sql";
    }
    void aMessageDeletedOnTheBackendLeavesThePageAndTheList()
    {
        QFETCH(QString, how);
        Person company(freshEmail(QStringLiteral("delete-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("delete-worker")), QStringLiteral("worker"));
        company.write(worker.id(), QStringLiteral("Stays"));
        company.write(worker.id(), QStringLiteral("Taken back"));
        worker.watchList();
        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QVERIFY(hasContent(*chat, QStringLiteral("Taken back")));
        // Opening marks the thread read, which builds the list anew.
        QTRY_COMPARE_WITH_TIMEOUT(worker.summaryField(company.id(), "has_unread"), QJsonValue(false), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(worker.allFeedsJoined(), kWaitMs);
        QCOMPARE(worker.summaryField(company.id(), "preview").toString(), QStringLiteral("Taken back"));

        // idOfMessage gives an empty string when no row has that content, which the next check
        // turns into a clear failure.
        const QString id = idOfMessage(worker, QStringLiteral("Taken back"));
        QVERIFY(!id.isEmpty());
        if (how == QLatin1String("rest")) {
            BackendTestClient rest;
            const QByteArray service = rest.serviceKey();
            // The REST path deletes with the service role key as both apikey and bearer; 204 is
            // the No Content answer to a successful delete.
            const HttpReply reply = rest.send("DELETE", QStringLiteral("/rest/v1/messages?id=eq.") + id, {},
                                              {{"apikey", service}, {"Authorization", "Bearer " + service}});
            QCOMPARE(reply.status, 204);
        } else {
            // The SQL path removes the row without going through REST at all, so only the change
            // feed can tell the client.
            runSql(QStringLiteral("delete from public.messages where id = cast(? as uuid)"), {id});
        }

        QTRY_VERIFY_WITH_TIMEOUT(!hasContent(*chat, QStringLiteral("Taken back")), kWaitMs);
        QVERIFY(hasContent(*chat, QStringLiteral("Stays")));
        // With the newest message gone, the preview must fall back to the remaining one.
        QTRY_COMPARE_WITH_TIMEOUT(worker.summaryField(company.id(), "preview").toString(), QStringLiteral("Stays"),
                                  kWaitMs);
    }

    // The send's own answer shows the message while the feed is away; its return brings no copy.
    void aSendWhileTheFeedIsAwayShowsOnce()
    {
        Person company(freshEmail(QStringLiteral("away-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("away-worker")), QStringLiteral("worker"));
        company.write(worker.id(), QStringLiteral("Write any time"));
        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QVERIFY(hasContent(*chat, QStringLiteral("Write any time")));

        // Dropping the socket leaves the channels unjoined, so during this send only its own
        // response can put the message on the page.
        worker.db().realtime().disconnectSocket();
        QVERIFY(!worker.allFeedsJoined());
        QCOMPARE(sendAndWait(*chat, QStringLiteral("Sent while away")).result, ChatSendResult::sent);
        QCOMPARE(copiesOf(*chat, QStringLiteral("Sent while away")), 1);

        // Back online: the channel rejoins and the newest page is fetched again.
        const qsizetype pagesBefore = worker.transport->count("GET", QStringLiteral("messages"));
        worker.db().realtime().connectSocket();
        QTRY_VERIFY_WITH_TIMEOUT(worker.allFeedsJoined(), kWaitMs);
        QTRY_VERIFY_WITH_TIMEOUT(worker.transport->count("GET", QStringLiteral("messages")) > pagesBefore, kWaitMs);
        company.write(worker.id(), QStringLiteral("Got it"));
        QTRY_VERIFY_WITH_TIMEOUT(hasContent(*chat, QStringLiteral("Got it")), kWaitMs);
        // The refetched page already contains the message sent while away, and it must still
        // appear once.
        QCOMPARE(copiesOf(*chat, QStringLiteral("Sent while away")), 1);

        // With the feed there, the send's answer and the feed's echo make one bubble too.
        const int heard = worker.changesHeard;
        QCOMPARE(sendAndWait(*chat, QStringLiteral("Sent while online")).result, ChatSendResult::sent);
        QCOMPARE(copiesOf(*chat, QStringLiteral("Sent while online")), 1);
        QTRY_VERIFY_WITH_TIMEOUT(worker.changesHeard > heard, kWaitMs);
        QCOMPARE(copiesOf(*chat, QStringLiteral("Sent while online")), 1);
    }

    void aThreadOfOneInstantPagesThroughWithoutRepeats()
    {
        Person company(freshEmail(QStringLiteral("instant-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("instant-worker")), QStringLiteral("worker"));
        constexpr int kCount = 60;
        // Sixty rows inserted in one statement all share one created_at, so time alone cannot
        // order or page them.
        runSql(QStringLiteral("insert into public.messages (sender_id, receiver_id, content, is_read, created_at) "
                              "select cast(? as uuid), cast(? as uuid), 'Same instant ' || n, true, "
                              "timestamptz '2024-05-01 10:00:00+00' from generate_series(1, %1) as n")
                   .arg(kCount),
               {company.id(), worker.id()});

        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QCOMPARE(chat->messages().size(), 50);
        QVERIFY(chat->hasMore());
        // Sixty rows make a first page of 50 and one older page of 10; the bound of four pages
        // stops the loop if hasMore never turns false.
        for (int page = 0; page < 4 && chat->hasMore(); ++page)
            loadOlderAndWait(*chat);
        QVERIFY(!chat->hasMore());
        QSet<QString> ids;
        QSet<QString> contents;
        for (const QJsonObject& row : chat->messages()) {
            ids.insert(row.value("id").toString());
            contents.insert(row.value("content").toString());
        }
        // Equal counts of rows, ids and contents show that paging over identical times neither
        // repeated nor skipped a row.
        QCOMPARE(chat->messages().size(), kCount);
        QCOMPARE(ids.size(), kCount);
        QCOMPARE(contents.size(), kCount);
        // Ids must rise strictly down the list, so rows of one instant are ordered by id.
        for (qsizetype i = 1; i < chat->messages().size(); ++i)
            QVERIFY(chat->messages().at(i - 1).value("id").toString() < chat->messages().at(i).value("id").toString());
    }

    // Fifty messages marked read in one go reach the list as one or two fetches, not fifty.
    void aBurstOfReadMarksMakesAtMostTwoListFetches()
    {
        Person company(freshEmail(QStringLiteral("burst-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("burst-worker")), QStringLiteral("worker"));
        constexpr int kCount = 50;
        QJsonArray messages;
        // All fifty rows go in one insert call, each with the server's defaults for the fields not
        // given.
        for (int i = 1; i <= kCount; ++i)
            messages.append(QJsonObject{{QStringLiteral("sender_id"), company.id()},
                                        {QStringLiteral("receiver_id"), worker.id()},
                                        {QStringLiteral("content"), QStringLiteral("Unread %1").arg(i)}});
        waitForTask(company.db().from(QStringLiteral("messages")).insert(messages).execute());
        worker.watchList();
        QCOMPARE(worker.summaryField(company.id(), "has_unread"), QJsonValue(true));
        // Counts the list RPC calls on the worker's transport, the fetches that rebuild the
        // conversation list.
        const auto listFetches
            = [&worker] { return worker.transport->count("POST", QStringLiteral("rpc/list_chat_conversations")); };
        const qsizetype before = listFetches();
        const int heard = worker.changesHeard;

        // One UPDATE marks all fifty rows read, which the feed delivers as fifty separate changes.
        runSql(QStringLiteral("update public.messages set is_read = true where receiver_id = cast(? as uuid)"),
               {worker.id()});
        QTRY_COMPARE_WITH_TIMEOUT(worker.changesHeard - heard, kCount, kWaitMs);
        QTRY_COMPARE_WITH_TIMEOUT(worker.summaryField(company.id(), "has_unread"), QJsonValue(false), kWaitMs);
        // A late third fetch would show within this time.
        QVERIFY(!QTest::qWaitFor([&] { return listFetches() - before > 2; }, 2000));
        QVERIFY(listFetches() - before >= 1);
    }

    void pagingBackThroughALongThread()
    {
        Person company(freshEmail(QStringLiteral("long-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("long-worker")), QStringLiteral("worker"));
        // 120 messages fill pages of 50: 50 on opening, 100 after one older page, all 120 after
        // the second, which leaves no more.
        constexpr int kCount = 120;
        // One insert each, as the app sends them: the server dates every message itself.
        for (int i = 1; i <= kCount; ++i)
            company.write(worker.id(), QStringLiteral("Message %1").arg(i));

        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QCOMPARE(chat->messages().size(), 50);
        // The page holds the newest 50, oldest first, so its last row is the 120th message.
        QCOMPARE(chat->messages().last().value("content").toString(), QStringLiteral("Message 120"));
        QVERIFY(chat->hasMore());
        loadOlderAndWait(*chat);
        QCOMPARE(chat->messages().size(), 100);
        QVERIFY(chat->hasMore());
        loadOlderAndWait(*chat);
        QCOMPARE(chat->messages().size(), kCount);
        QVERIFY(!chat->hasMore());
        // Row i must hold message i + 1, so the older pages were put in front in the right order.
        for (int i = 0; i < kCount; ++i)
            QCOMPARE(chat->messages().at(i).value("content").toString(), QStringLiteral("Message %1").arg(i + 1));
    }
};

// Runs the tests on a core application without widgets; the moc include is needed because the
// Q_OBJECT class is declared in this .cpp file.
QTEST_GUILESS_MAIN(TestChatBackend)
#include "tst_chat_backend.moc"
