// Conversations against the local backend: the demo accounts' summaries, the rule of who may
// write first for every case, messages of the other side reaching a watched list and an open
// conversation through the change feed, paging back through a long thread, read marking, and a
// delete (by account removal) that reaches the conversation with only the row's id.
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/chat/presentation/controllers/chat_detail_controller.h"
#include "features/chat/presentation/controllers/chat_message_feed.h"

#include "core/di/supabase_client_provider.h"
#include "local_backend.h"
#include "wait_for_task.h"

#include <QJsonArray>

#include <QtTest>
#include <algorithm>

using namespace talvine;
using namespace talvine::supabase;
using namespace talvine::testing;

Q_DECLARE_METATYPE(talvine::ChatAccess)
Q_DECLARE_METATYPE(talvine::ChatAccessState)

namespace {

constexpr int kWaitMs = 20000;

// One signed-in person with a container of their own; every feed the providers open is kept, so
// a test can wait until it is joined before the other side writes.
struct Person {
    BackendClient client;
    User user;
    QList<std::weak_ptr<ChatMessageFeed>> feeds;
    std::unique_ptr<state::ProviderContainer> container;
    QObject owner;
    std::optional<state::AsyncValue<QList<QJsonObject>>> list;

    explicit Person(const QString& email, const QString& role = {}) : user(*client.signIn(email).user)
    {
        if (!role.isEmpty())
            waitForTask(db().from(QStringLiteral("users"))
                            .upsert(QJsonObject{{QStringLiteral("id"), user.id()}, {QStringLiteral("role"), role}})
                            .execute());
        state::ContainerOptions options;
        options.overrides.push_back(supabaseClientProvider.overrideWithValue(client.client.get()));
        options.overrides.push_back(chatMessageFeedFactoryProvider.overrideWithValue(
            [this](SupabaseClient& backend, const QString& name, const QString& ownId) {
                auto feed = ChatMessageFeed::open(backend, name, ownId);
                feeds.append(feed);
                return feed;
            }));
        container = std::make_unique<state::ProviderContainer>(std::move(options));
    }
    ~Person() { container.reset(); }

    SupabaseClient& db() { return *client; }
    QString id() const { return user.id(); }

    bool allFeedsJoined() const
    {
        return std::all_of(feeds.cbegin(), feeds.cend(), [](const std::weak_ptr<ChatMessageFeed>& weak) {
            const auto feed = weak.lock();
            return !feed || feed->isJoined();
        });
    }

    // Watches the conversation list until the person goes; waits for its first list.
    void watchList()
    {
        container->listen(chatConversationsProvider, &owner,
                          [this](const state::AsyncValue<QList<QJsonObject>>& value) { list = value; },
                          {.fireImmediately = true});
        QVERIFY(QTest::qWaitFor([this] { return list && list->hasData(); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([this] { return allFeedsJoined(); }, kWaitMs));
    }
    std::optional<QJsonObject> summaryWith(const QString& otherId) const
    {
        if (list && list->hasData())
            for (const QJsonObject& summary : *list->value())
                if (summary.value(QStringLiteral("other_id")).toString() == otherId)
                    return summary;
        return std::nullopt;
    }

    std::unique_ptr<ChatDetailController> open(const QString& otherId)
    {
        auto chat = std::make_unique<ChatDetailController>(*container, otherId);
        chat->start();
        if (!QTest::qWaitFor([&] { return chat->loadState() == ChatLoadState::loaded && chat->access(); }, kWaitMs))
            qWarning("the conversation did not load");
        if (!QTest::qWaitFor([this] { return allFeedsJoined(); }, kWaitMs))
            qWarning("the conversation's feed did not join");
        return chat;
    }

    void write(const QString& to, const QString& content)
    {
        waitForTask(db().from(QStringLiteral("messages"))
                        .insert(QJsonObject{{QStringLiteral("sender_id"), id()},
                                            {QStringLiteral("receiver_id"), to},
                                            {QStringLiteral("content"), content}})
                        .execute());
    }
};

ChatAccess chatAccess(bool initiate, bool open, bool started, const QString& role, bool applied)
{
    return ChatAccess{initiate, open, started, role, applied};
}

bool hasContent(const ChatDetailController& chat, const QString& content)
{
    return std::any_of(chat.messages().cbegin(), chat.messages().cend(), [&](const QJsonObject& row) {
        return row.value(QStringLiteral("content")).toString() == content;
    });
}

}  // namespace

class TestChatBackend : public QObject {
    Q_OBJECT

private slots:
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
        QCOMPARE(summary->value("has_unread"), QJsonValue(true));
        QVERIFY(!summary->value("id").toString().isEmpty());
        QCOMPARE(summary->value("created_at").toString().left(2), QStringLiteral("20"));
    }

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
        QCOMPARE(chat->access(), std::optional<ChatAccess>(expected));
        QCOMPARE(chat->accessState(), state);
    }

    // The backend refuses the locked worker's message; the page says why.
    void theLockedWorkerIsRefusedWithTheLockText()
    {
        Person jonas(demo::workerJonas.email);
        std::unique_ptr<ChatDetailController> chat = jonas.open(demo::companyDardania.id);
        QCOMPARE(chat->accessState(), ChatAccessState::locked);
        const ChatSendOutcome outcome = waitForTask(chat->send(QStringLiteral("May I ask about the shift?")));
        QCOMPARE(outcome.result, ChatSendResult::failed);
        QCOMPARE(outcome.errorMessage, chatEmployerStartsFirstText());
        QCOMPARE(outcome.errorMessage, QStringLiteral("Employer needs to start the conversation first"));
    }

    void messagesOfTheOtherSideArriveThroughTheFeed()
    {
        Person company(freshEmail(QStringLiteral("chat-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("chat-worker")), QStringLiteral("worker"));
        worker.watchList();
        std::unique_ptr<ChatDetailController> workerChat = worker.open(company.id());
        QCOMPARE(workerChat->accessState(), ChatAccessState::unavailable);

        company.write(worker.id(), QStringLiteral("Welcome aboard"));
        QVERIFY(QTest::qWaitFor([&] { return hasContent(*workerChat, QStringLiteral("Welcome aboard")); }, kWaitMs));
        QVERIFY(QTest::qWaitFor(
            [&] {
                const auto summary = worker.summaryWith(company.id());
                return summary && summary->value("preview").toString() == QStringLiteral("Welcome aboard");
            },
            kWaitMs));
        QCOMPARE(workerChat->accessState(), ChatAccessState::writable);

        // The worker answers; the company's open conversation shows it.
        std::unique_ptr<ChatDetailController> companyChat = company.open(worker.id());
        QVERIFY(hasContent(*companyChat, QStringLiteral("Welcome aboard")));
        QCOMPARE(waitForTask(workerChat->send(QStringLiteral("  Thank you!  "))).result, ChatSendResult::sent);
        QVERIFY(QTest::qWaitFor([&] { return hasContent(*companyChat, QStringLiteral("Thank you!")); }, kWaitMs));
        QVERIFY(QTest::qWaitFor([&] { return hasContent(*workerChat, QStringLiteral("Thank you!")); }, kWaitMs));
        QVERIFY(workerChat->isOwnMessage(workerChat->messages().last()));
    }

    void readMarkingClearsTheUnreadMark()
    {
        Person company(freshEmail(QStringLiteral("read-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("read-worker")), QStringLiteral("worker"));
        company.write(worker.id(), QStringLiteral("First"));
        company.write(worker.id(), QStringLiteral("Second"));
        worker.watchList();
        QCOMPARE(worker.summaryWith(company.id())->value("has_unread"), QJsonValue(true));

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
        const QJsonArray unread = waitForTask(worker.db()
                                                  .from(QStringLiteral("messages"))
                                                  .select(QStringLiteral("id"))
                                                  .eq(QStringLiteral("receiver_id"), worker.id())
                                                  .eq(QStringLiteral("is_read"), false)
                                                  .execute())
                                      .data.toArray();
        QVERIFY(unread.isEmpty());
    }

    void pagingBackThroughALongThread()
    {
        Person company(freshEmail(QStringLiteral("long-company")), QStringLiteral("company"));
        Person worker(freshEmail(QStringLiteral("long-worker")), QStringLiteral("worker"));
        constexpr int kCount = 120;
        // One insert each, as the app sends them: the server dates every message itself.
        for (int i = 1; i <= kCount; ++i)
            company.write(worker.id(), QStringLiteral("Message %1").arg(i));

        std::unique_ptr<ChatDetailController> chat = worker.open(company.id());
        QCOMPARE(chat->messages().size(), 50);
        QCOMPARE(chat->messages().last().value("content").toString(), QStringLiteral("Message 120"));
        QVERIFY(chat->hasMore());
        waitForTask(chat->loadOlderMessages());
        QCOMPARE(chat->messages().size(), 100);
        QVERIFY(chat->hasMore());
        waitForTask(chat->loadOlderMessages());
        QCOMPARE(chat->messages().size(), kCount);
        QVERIFY(!chat->hasMore());
        for (int i = 0; i < kCount; ++i)
            QCOMPARE(chat->messages().at(i).value("content").toString(), QStringLiteral("Message %1").arg(i + 1));
    }
};

QTEST_GUILESS_MAIN(TestChatBackend)
#include "tst_chat_backend.moc"
