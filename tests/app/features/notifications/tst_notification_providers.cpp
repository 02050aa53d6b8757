// The notification list without a backend: the feed's ordering of fetches, its failures and the
// changes that fetch again, and the three providers over a scripted transport.
#include "core/di/supabase_client_provider.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "features/notifications/presentation/controllers/notification_list_feed.h"
#include "shared/services/coalesced_refetch.h"

#include "clock/manual_clock.h"

#include "fake_backend_client.h"
#include "test_latch.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QtTest>

#include <deque>
#include <stdexcept>

using namespace talvine;
using namespace talvine::supabase::testing;
using talvine::supabase::PostgresChangeEvent;
using talvine::supabase::PostgresChangePayload;

// Registers the payload type with Qt's metatype system, so the data-driven rows below can carry a
// whole change payload through addColumn and QFETCH.
Q_DECLARE_METATYPE(talvine::supabase::PostgresChangePayload)

namespace {

// The user the feed and the fake backend are bound to; kOther owns rows the feed must ignore, and
// kActor is the from_user whose profile the backend answers.
const QString kUser = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
const QString kOther = QStringLiteral("a0000000-0000-4000-8000-0000000000bb");
const QString kActor = QStringLiteral("c0000000-0000-4000-8000-0000000000cc");

// A one-row list whose id is the marker: a delivered list then shows which scripted step answered
// it.
QList<QJsonObject> listOf(const QString& marker)
{
    return {QJsonObject{{QStringLiteral("id"), marker}}};
}

// Fetches that finish when the test says, in an order of its choosing.
struct Script {
    // One scripted fetch: it waits until its latch is opened, then either returns its list or
    // throws.
    struct Step {
        std::unique_ptr<Latch> latch = std::make_unique<Latch>();
        QList<QJsonObject> list;
        bool fails = false;
    };
    // A deque, so the references that add returns stay valid when later steps are pushed to the
    // back.
    std::deque<Step> steps;
    // Counts the fetches started: the n-th fetch takes steps[n], and at() throws out_of_range if
    // more fetches start than were scripted.
    int calls = 0;

    // Returns the new step, so the test can hold it and open its latch later.
    Step& add(QList<QJsonObject> list, bool fails = false)
    {
        steps.push_back(Step{std::make_unique<Latch>(), std::move(list), fails});
        return steps.back();
    }
};

// The script is taken by shared_ptr value, so the coroutine keeps it alive while it is suspended
// on the latch.
QCoro::Task<QList<QJsonObject>> scriptedFetch(std::shared_ptr<Script> script)
{
    // The step is claimed before the wait: two fetches that overlap take different steps, in the
    // order they started.
    Script::Step& step = script->steps.at(script->calls++);
    co_await step.latch->wait();
    if (step.fails)
        throw std::runtime_error("the network went away");
    co_return step.list;
}

// What a stream delivered.
struct Received {
    // Every list the stream delivered, in order; errors counts the error callbacks.
    QList<QList<QJsonObject>> lists;
    int errors = 0;
    // Holding the subscription keeps the listening going for as long as this object lives; the
    // callbacks capture this, so a Received must not be moved or copied.
    talvine::state::StreamSubscription subscription;

    explicit Received(const talvine::state::Stream<QList<QJsonObject>>& stream)
    {
        subscription = stream.listen([this](const QList<QJsonObject>& list) { lists.append(list); },
                                     [this](const std::exception_ptr&) { ++errors; });
    }
};

// Lets the asked-for fetches settle and start.
void settle(ManualClock& clock)
{
    // Advancing by the settle interval makes the fetches asked for so far start; a refetch alone
    // starts nothing until then.
    clock.advance(CoalescedRefetch::kListSettleMs);
}

std::shared_ptr<NotificationListFeed> scriptedFeed(const std::shared_ptr<Script>& script)
{
    // A feed for kUser in which every fetch is the next scripted step.
    return NotificationListFeed::create(kUser, [script] { return scriptedFetch(script); });
}

PostgresChangePayload change(PostgresChangeEvent event, const QJsonObject& newRow, const QJsonObject& oldRow)
{
    PostgresChangePayload payload;
    payload.eventType = event;
    payload.newRecord = newRow;
    payload.oldRecord = oldRow;
    return payload;
}

// A row with id n1 owned by userId, as a change would carry it.
QJsonObject rowOf(const QString& userId)
{
    return QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}, {QStringLiteral("user_id"), userId}};
}

// Answers the notification select with `rows` (or fails it) and the profile select with one actor.
void answerWith(testing::FakeBackendClient& backend, QJsonArray rows, bool fail = false)
{
    // Routes by path suffix: the notification select answers rows, or a 500 whose message the
    // error tests look for; the profile select always answers kActor; any other path gets 404.
    backend.transport->handler = [rows, fail](const supabase::HttpRequest& request) {
        if (request.url.path().endsWith(QLatin1String("/rest/v1/notifications")))
            return fail ? jsonResponse(500, QJsonObject{{"message", "relation is unavailable"}, {"code", "XX000"}})
                        : jsonResponse(200, rows);
        if (request.url.path().endsWith(QLatin1String("/rest/v1/public_profiles")))
            return jsonResponse(
                200, QJsonArray{QJsonObject{{"id", kActor}, {"full_name", "Ada Actor"}, {"role", "company"}}});
        return status(404);
    };
}

// A full notification row with the eight base columns, sent by kActor to kUser.
QJsonObject notification(const QString& id, const QString& type, bool read, const QString& content = {})
{
    return QJsonObject{{"id", id},
                       {"user_id", kUser},
                       {"from_user", kActor},
                       {"type", type},
                       {"content", content},
                       {"payload", QJsonObject()},
                       {"is_read", read},
                       {"created_at", "2024-05-01T10:00:00+00:00"}};
}

}  // namespace

class TestNotificationProviders : public QObject {
    Q_OBJECT
private slots:
    void oneFetchRunsWithOneMoreBehindIt();
    void aFailedFirstFetchIsDeliveredALaterOneKeepsTheList();
    void changesThatFetchAgain_data();
    void changesThatFetchAgain();
    void deletesOnceAListArrived_data();
    void deletesOnceAListArrived();
    void aRowDeletedDuringAFetchIsLeftOutOfItsAnswer();
    void aClosedFeedDeliversNothing();
    void withoutAUserTheListNeverArrives();
    void theListIsNormalisedGroupedAndCounted();
    void aFailedFirstFetchShowsItsErrorToReaders();
};

// Two refetches before the settle coalesce into one fetch, and fifty changes heard while it runs
// fold into a single follow-up; that follow-up starts only after the first answer is delivered and
// the clock settles again.
void TestNotificationProviders::oneFetchRunsWithOneMoreBehindIt()
{
    ManualClock clock;
    auto script = std::make_shared<Script>();
    Script::Step& first = script->add(listOf("first"));
    Script::Step& second = script->add(listOf("second"));
    auto feed = scriptedFeed(script);
    Received received(feed->stream());
    feed->refetch();
    feed->refetch();
    settle(clock);
    QCOMPARE(feed->fetchesStarted(), quint64(1));
    // Fifty changes while it runs: one more fetch behind it.
    for (int i = 0; i < 50; ++i)
        feed->handleChange(change(PostgresChangeEvent::update, rowOf(kUser), rowOf(kUser)));
    settle(clock);
    QCOMPARE(feed->fetchesStarted(), quint64(1));
    first.latch->open();
    // The answer is delivered as soon as its latch opens, with no settle needed.
    QCOMPARE(received.lists, QList<QList<QJsonObject>>{listOf("first")});
    settle(clock);
    QCOMPARE(feed->fetchesStarted(), quint64(2));
    second.latch->open();
    QCOMPARE(received.lists.last(), listOf("second"));
    settle(clock);
    // Still two after the second answer: the fifty changes asked for one more fetch, not fifty.
    QCOMPARE(feed->fetchesStarted(), quint64(2));
    QCOMPARE(received.errors, 0);
}

void TestNotificationProviders::aFailedFirstFetchIsDeliveredALaterOneKeepsTheList()
{
    ManualClock clock;
    auto script = std::make_shared<Script>();
    // The latch is opened before the fetch exists, so the fetch finishes as soon as the settle
    // starts it.
    script->add({}, /*fails=*/true).latch->open();
    auto feed = scriptedFeed(script);
    Received received(feed->stream());
    feed->refetch();
    settle(clock);
    QCOMPARE(received.errors, 1);  // readers stop loading and can show it
    QVERIFY(received.lists.isEmpty());

    // Each later step is opened at once, so every refetch here settles within its own settle call.
    script->add(listOf("first")).latch->open();
    feed->refetch();
    settle(clock);
    QCOMPARE(received.lists, QList<QList<QJsonObject>>{listOf("first")});
    script->add({}, /*fails=*/true).latch->open();
    feed->refetch();
    settle(clock);
    QCOMPARE(received.errors, 1);  // logged only: the list stays
    QCOMPARE(received.lists.size(), 1);
}

// The user's inserts and updates fetch again, even an update that carries only the old row; a
// delete fetches nothing while no list has arrived, and neither does a row of another user or one
// without a user_id.
void TestNotificationProviders::changesThatFetchAgain_data()
{
    QTest::addColumn<PostgresChangePayload>("payload");
    QTest::addColumn<bool>("fetches");
    QTest::newRow("an insert of the user's row") << change(PostgresChangeEvent::insert, rowOf(kUser), {}) << true;
    QTest::newRow("an update of the user's row")
        << change(PostgresChangeEvent::update, rowOf(kUser), rowOf(kUser)) << true;
    QTest::newRow("an update with only the old row") << change(PostgresChangeEvent::update, {}, rowOf(kUser)) << true;
    QTest::newRow("a delete of a row not listed")
        << change(PostgresChangeEvent::delete_, {}, QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}}) << false;
    QTest::newRow("an insert of another user's row") << change(PostgresChangeEvent::insert, rowOf(kOther), {}) << false;
    QTest::newRow("an update without a user")
        << change(PostgresChangeEvent::update, QJsonObject{{"id", "n1"}}, {}) << false;
}

void TestNotificationProviders::changesThatFetchAgain()
{
    QFETCH(PostgresChangePayload, payload);
    QFETCH(bool, fetches);
    ManualClock clock;
    auto script = std::make_shared<Script>();
    script->add(listOf("again"));
    auto feed = scriptedFeed(script);
    // No listener is attached: the count of fetches started is checked on its own.
    feed->handleChange(payload);
    settle(clock);
    // The scripted step is never opened, so only whether a fetch started is checked, not what it
    // delivered.
    QCOMPARE(feed->fetchesStarted(), quint64(fetches ? 1 : 0));
}

void TestNotificationProviders::deletesOnceAListArrived_data()
{
    QTest::addColumn<QString>("deleted");
    QTest::addColumn<bool>("fetches");
    QTest::newRow("a listed row") << "n1" << true;
    QTest::newRow("a row not listed (another user's)") << "n9" << false;
}

void TestNotificationProviders::deletesOnceAListArrived()
{
    // Deletes are heard for every user's rows, by key alone: only a listed one fetches again.
    QFETCH(QString, deleted);
    QFETCH(bool, fetches);
    ManualClock clock;
    auto script = std::make_shared<Script>();
    // The first step is opened at once, so the first list (holding n1) arrives during the settle.
    script->add(listOf("n1")).latch->open();
    auto feed = scriptedFeed(script);
    Received received(feed->stream());
    feed->refetch();
    settle(clock);
    QCOMPARE(received.lists.size(), 1);
    // The fetches before the delete are taken off, so only the one the delete caused is counted.
    const quint64 before = feed->fetchesStarted();
    // A second step exists for the fetch a listed delete starts; it is never opened.
    script->add(listOf("again"));
    feed->handleChange(change(PostgresChangeEvent::delete_, {}, QJsonObject{{QStringLiteral("id"), deleted}}));
    settle(clock);
    QCOMPARE(feed->fetchesStarted() - before, quint64(fetches ? 1 : 0));
}

// A row deleted while a fetch runs may still come back in its answer: it is left out, and the
// list is fetched once more for the row that takes its place.
void TestNotificationProviders::aRowDeletedDuringAFetchIsLeftOutOfItsAnswer()
{
    ManualClock clock;
    auto script = std::make_shared<Script>();
    // This answer holds n1 and n2 and is kept waiting, so the delete of n2 arrives while it runs.
    Script::Step& answer = script->add({QJsonObject{{QStringLiteral("id"), QStringLiteral("n1")}},
                                        QJsonObject{{QStringLiteral("id"), QStringLiteral("n2")}}});
    // The follow-up is opened ahead of time and answers n1 alone.
    script->add(listOf("n1")).latch->open();
    auto feed = scriptedFeed(script);
    Received received(feed->stream());
    feed->refetch();
    settle(clock);
    feed->handleChange(
        change(PostgresChangeEvent::delete_, {}, QJsonObject{{QStringLiteral("id"), QStringLiteral("n2")}}));
    settle(clock);
    // The delete does not start a fetch beside the one already running.
    QCOMPARE(feed->fetchesStarted(), quint64(1));
    answer.latch->open();
    // n2 is dropped from the running fetch's answer even though the transport returned it.
    QCOMPARE(received.lists.first(), listOf("n1"));
    settle(clock);
    QCOMPARE(feed->fetchesStarted(), quint64(2));
}

// After close, a fetch that finishes late delivers nothing and a new refetch starts no fetch, so
// the count stays at the one started before closing.
void TestNotificationProviders::aClosedFeedDeliversNothing()
{
    ManualClock clock;
    auto script = std::make_shared<Script>();
    Script::Step& pending = script->add(listOf("late"));
    auto feed = scriptedFeed(script);
    Received received(feed->stream());
    feed->refetch();
    settle(clock);
    feed->close();
    pending.latch->open();
    QVERIFY(received.lists.isEmpty());
    feed->refetch();
    settle(clock);
    QCOMPARE(feed->fetchesStarted(), quint64(1));
}

void TestNotificationProviders::withoutAUserTheListNeverArrives()
{
    // Unlike the later tests, the backend is made without kUser, so the providers have no
    // signed-in user.
    testing::FakeBackendClient backend;
    answerWith(backend, QJsonArray{notification("n1", "message", false)});
    // The providers read the fake backend in place of the real client; every other provider is
    // left as it is.
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    QObject owner;
    int changes = 0;
    container.listen(notificationsProvider, &owner, [&](const state::AsyncValue<QList<QJsonObject>>&) { ++changes; });
    QCOMPARE(container.read(unreadNotificationsCountProvider), 0);
    // Lets queued work run; the list must still be loading with no select sent and no change
    // reported.
    QCoreApplication::processEvents();
    QVERIFY(container.read(notificationsProvider).isLoading());
    QVERIFY(container.read(groupedNotificationsProvider).isEmpty());
    QCOMPARE(changes, 0);
    QVERIFY(backend.transport->requestsTo(QStringLiteral("/rest/v1/notifications")).isEmpty());
}

// Four rows go in: three unread message_received and one read status change, so the unread count
// is 3, and grouping folds the three messages into one entry ahead of the status change, giving
// two entries.
void TestNotificationProviders::theListIsNormalisedGroupedAndCounted()
{
    testing::FakeBackendClient backend(kUser);
    answerWith(backend,
               QJsonArray{notification("m3", "message_received", false, "Hi"),
                          notification("m2", "message_received", false, "Two"),
                          notification("s1", "application_status_changed", true),
                          notification("m1", "message_received", false, "One")});
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    QObject owner;
    // The derived providers are listened to the way a reader would before the list is awaited;
    // their callbacks do nothing.
    container.listen(unreadNotificationsCountProvider, &owner, [](const int&) {});
    container.listen(groupedNotificationsProvider, &owner, [](const QList<QJsonObject>&) {});
    // Polls the event loop until the list has data or the QTRY time limit runs out.
    QTRY_VERIFY(container.read(notificationsProvider).hasData());

    const QList<QJsonObject> list = *container.read(notificationsProvider).value();
    QCOMPARE(list.size(), 4);
    // The actor's display name comes from the single profile the backend answers for kActor.
    QCOMPARE(list[0].value("display_actor_name").toString(), QStringLiteral("Ada Actor"));
    QCOMPARE(list[2].value("display_title").toString(), QStringLiteral("Applied"));
    QCOMPARE(container.read(unreadNotificationsCountProvider), 3);
    const QList<QJsonObject> grouped = container.read(groupedNotificationsProvider);
    QCOMPARE(grouped.size(), 2);
    QCOMPARE(grouped[0].value("display_title").toString(), QStringLiteral("3 new messages"));
    // The first message's content (Hi) is followed by a count of the other two.
    QCOMPARE(grouped[0].value("display_body").toString(), QStringLiteral("Hi +2 more"));

    // The newest 50 of the user's rows, with the eight base columns only.
    const supabase::HttpRequest select
        = backend.transport->requestsTo(QStringLiteral("/rest/v1/notifications")).first();
    QCOMPARE(queryValue(select, "select"),
             QStringLiteral("id,user_id,from_user,content,type,payload,is_read,created_at"));
    QCOMPARE(queryValue(select, "user_id"), QStringLiteral("eq.") + kUser);
    QCOMPARE(queryValue(select, "order"), QStringLiteral("created_at.desc"));
    QCOMPARE(queryValue(select, "limit"), QStringLiteral("50"));
    // One profile read for the one actor.
    QCOMPARE(backend.transport->requestsTo(QStringLiteral("/rest/v1/public_profiles")).size(), 1);
}

// The server's 500 message must reach the list's error text; the count and the grouping then fall
// back to 0 and empty.
void TestNotificationProviders::aFailedFirstFetchShowsItsErrorToReaders()
{
    testing::FakeBackendClient backend(kUser);
    answerWith(backend, {}, /*fail=*/true);
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    QObject owner;
    container.listen(notificationsProvider, &owner, [](const state::AsyncValue<QList<QJsonObject>>&) {});
    QTRY_VERIFY(container.read(notificationsProvider).hasError());
    QVERIFY2(container.read(notificationsProvider).errorMessage().contains(QStringLiteral("relation is unavailable")),
             qPrintable(container.read(notificationsProvider).errorMessage()));
    QCOMPARE(container.read(unreadNotificationsCountProvider), 0);
    QVERIFY(container.read(groupedNotificationsProvider).isEmpty());
}

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestNotificationProviders)
#include "tst_notification_providers.moc"
