// The notification service without a backend: binding and clearing in the order they were called,
// the one-time set-up (also without a notification service on the desktop), the ids of desktop
// notifications and the requests of the three read markings.
#include "features/notifications/data/datasources/notification_service.h"

#include "fake_backend_client.h"
#include "plugins/local_notifications.h"
#include "supabase/realtime_channel.h"
#include "test_latch.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QtTest>

#include <stdexcept>
#include <vector>

using namespace talvine;
using namespace talvine::supabase::testing;
using talvine::testing::FakeBackendClient;
using talvine::testing::waitForTask;

namespace {

// Two users to bind in turn, a message sender, and a notification id for the read markings.
const QString kUserA = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
const QString kUserB = QStringLiteral("a0000000-0000-4000-8000-0000000000bb");
const QString kSender = QStringLiteral("c0000000-0000-4000-8000-0000000000cc");
const QString kNotification = QStringLiteral("f0000000-0000-4000-8000-0000000000ff");

// A notifications plugin whose set-up the test controls: it may wait for a latch, fail, or answer
// that nothing can be shown.
class ScriptedNotifications final : public plugins::LocalNotifications {
public:
    struct Shown {
        int id;
        QString title, body, payload;
    };
    // What a successful initialize answers; false stands for a desktop that cannot show
    // notifications.
    bool canShow = true;
    // How many initialize calls throw before one succeeds.
    int failuresLeft = 0;
    // When set, initialize waits for this latch; the plugin does not own it.
    Latch* gate = nullptr;
    // Counted before the wait and the throw, so failed and still-waiting set-ups are included.
    int initializations = 0;
    // Each shown notification, in the order show was called.
    QList<Shown> shown;

    QCoro::Task<bool> initialize() override
    {
        ++initializations;
        if (gate)
            co_await gate->wait();
        if (failuresLeft > 0) {
            --failuresLeft;
            throw std::runtime_error("the notification daemon crashed");
        }
        co_return canShow;
    }
    QCoro::Task<void> show(int id, QString title, QString body, QString payload) override
    {
        shown.append({id, title, body, payload});
        co_return;
    }
    // Activations are ignored: no test here clicks a notification.
    void listenActivations(QObject*, std::function<void(const QString&)>) override {}
};

// The names of every channel the client's realtime layer holds, used to check that exactly the
// expected channel exists.
QStringList channelNames(supabase::SupabaseClient& client)
{
    QStringList names;
    for (const supabase::RealtimeChannel* channel : client.realtime().channels())
        names.append(channel->name());
    return names;
}

}  // namespace

class TestNotificationService : public QObject {
    Q_OBJECT
private slots:
    void bindingTheSameUserTwiceKeepsOneChannel();
    void bindingAnotherUserReplacesTheChannel();
    void bindAndClearTakeEffectInCallOrder_data();
    void bindAndClearTakeEffectInCallOrder();
    void aDesktopWithoutNotificationsStillBinds_data();
    void aDesktopWithoutNotificationsStillBinds();
    void aFailedSetUpFailsTheBindAndIsTriedAgain();
    void desktopNotificationsNeverShareAnId();
    void readMarkings_data();
    void readMarkings();
    void markReadFailsWhenNoRowWasMarked_data();
    void markReadFailsWhenNoRowWasMarked();
    void conversationMarkingNeedsASignedInUser();
};

void TestNotificationService::bindingTheSameUserTwiceKeepsOneChannel()
{
    FakeBackendClient backend(kUserA);
    ScriptedNotifications plugin;
    NotificationService service(backend.get(), &plugin);
    waitForTask(service.bindUser(kUserA));
    supabase::RealtimeChannel* first = service.channel();
    // A leading space on the same id: the service treats it as the user already bound, so the
    // channel is not replaced and set-up does not run again.
    waitForTask(service.bindUser(QStringLiteral(" ") + kUserA));
    QCOMPARE(service.channel(), first);
    QCOMPARE(channelNames(*backend.get()), QStringList{QStringLiteral("notifications:") + kUserA});
    QCOMPARE(service.boundUserId(), std::optional<QString>(kUserA));
    QCOMPARE(plugin.initializations, 1);
}

void TestNotificationService::bindingAnotherUserReplacesTheChannel()
{
    FakeBackendClient backend(kUserA);
    ScriptedNotifications plugin;
    NotificationService service(backend.get(), &plugin);
    waitForTask(service.bindUser(kUserA));
    // A QPointer, so the check below also passes if the old channel object was deleted rather than
    // closed.
    QPointer<supabase::RealtimeChannel> first = service.channel();
    waitForTask(service.bindUser(kUserB));
    QCOMPARE(channelNames(*backend.get()), QStringList{QStringLiteral("notifications:") + kUserB});
    QVERIFY(!first || first->state() == supabase::RealtimeChannel::State::closed);
    QCOMPARE(service.boundUserId(), std::optional<QString>(kUserB));

    waitForTask(service.clearSession());
    QVERIFY(channelNames(*backend.get()).isEmpty());
    QCOMPARE(service.boundUserId(), std::nullopt);
    // A second clear with nothing bound must complete without error and leave nothing bound.
    waitForTask(service.clearSession());  // nothing bound: only forgets
    QCOMPARE(service.boundUserId(), std::nullopt);
}

void TestNotificationService::bindAndClearTakeEffectInCallOrder_data()
{
    QTest::addColumn<QStringList>("calls");  // a user id binds, "clear" clears
    QTest::addColumn<QString>("bound");  // "" for none
    // Each row gives the calls in order and the user that must be bound at the end: the last call
    // always wins.
    QTest::newRow("a sign-out during the first set-up") << QStringList{kUserA, "clear"} << QString();
    QTest::newRow("a change of user during the first set-up") << QStringList{kUserA, "clear", kUserB} << kUserB;
    QTest::newRow("a change of user, then a sign-out") << QStringList{kUserA, "clear", kUserB, "clear"} << QString();
    QTest::newRow("back to the first user") << QStringList{kUserA, kUserB, kUserA} << kUserA;
}

void TestNotificationService::bindAndClearTakeEffectInCallOrder()
{
    QFETCH(QStringList, calls);
    QFETCH(QString, bound);

    FakeBackendClient backend(kUserA);
    Latch setUp;
    ScriptedNotifications plugin;
    plugin.gate = &setUp;
    NotificationService service(backend.get(), &plugin);
    // Every call is made while the first set-up still waits on the desktop.
    std::vector<QCoro::Task<void>> pending;
    for (const QString& call : calls)
        pending.push_back(call == QLatin1String("clear") ? service.clearSession() : service.bindUser(call));
    // Confirms that the first set-up is really waiting on the gate before it is released.
    QVERIFY(setUp.hasWaiters());
    setUp.open();
    // Awaited in call order; the final binding, channel list and channel must all match the last
    // call.
    for (QCoro::Task<void>& task : pending)
        waitForTask(std::move(task));

    QCOMPARE(service.boundUserId().value_or(QString()), bound);
    const QStringList expected
        = bound.isEmpty() ? QStringList() : QStringList{QStringLiteral("notifications:") + bound};
    QCOMPARE(channelNames(*backend.get()), expected);
    QCOMPARE(service.channel() != nullptr, !bound.isEmpty());
}

void TestNotificationService::aDesktopWithoutNotificationsStillBinds_data()
{
    QTest::addColumn<bool>("withPlugin");
    QTest::newRow("the plugin answers that it cannot show") << true;
    QTest::newRow("no plugin at all") << false;
}

// Whether the plugin answers false or is absent, binding still completes and the service counts as
// initialised; showing then does nothing, and set-up ran once with a plugin and never without one.
void TestNotificationService::aDesktopWithoutNotificationsStillBinds()
{
    QFETCH(bool, withPlugin);
    FakeBackendClient backend(kUserA);
    ScriptedNotifications plugin;
    plugin.canShow = false;
    NotificationService service(backend.get(), withPlugin ? &plugin : nullptr);
    waitForTask(service.bindUser(kUserA));
    QVERIFY(service.isInitialized());
    QCOMPARE(service.boundUserId(), std::optional<QString>(kUserA));
    waitForTask(service.showInstant(QStringLiteral("New message"), QStringLiteral("Hi"), kNotification));
    QVERIFY(plugin.shown.isEmpty());
    QCOMPARE(plugin.initializations, withPlugin ? 1 : 0);  // set up once, not again on every show
}

// The first set-up throws: the bind rethrows it and leaves nothing bound and no channel; the next
// bind runs set-up again, so initialize is counted twice.
void TestNotificationService::aFailedSetUpFailsTheBindAndIsTriedAgain()
{
    FakeBackendClient backend(kUserA);
    ScriptedNotifications plugin;
    plugin.failuresLeft = 1;
    NotificationService service(backend.get(), &plugin);
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, waitForTask(service.bindUser(kUserA)));
    QVERIFY(!service.isInitialized());
    QCOMPARE(service.boundUserId(), std::nullopt);
    QVERIFY(channelNames(*backend.get()).isEmpty());

    waitForTask(service.bindUser(kUserA));
    QCOMPARE(plugin.initializations, 2);
    QVERIFY(service.isInitialized());
    QCOMPARE(service.boundUserId(), std::optional<QString>(kUserA));
}

void TestNotificationService::desktopNotificationsNeverShareAnId()
{
    FakeBackendClient backend(kUserA);
    ScriptedNotifications plugin;
    NotificationService service(backend.get(), &plugin);
    // A second service over the same plugin; its ids must still follow the first service's.
    NotificationService other(backend.get(), &plugin);
    // Within one second, from two instances: each shows under an id of its own.
    waitForTask(service.showInstant(QStringLiteral("New message"), QStringLiteral("one"), QStringLiteral("n1")));
    waitForTask(service.showInstant(QStringLiteral("New message"), QStringLiteral("two"), QStringLiteral("n2")));
    waitForTask(other.showInstant(QStringLiteral("Offer"), QStringLiteral("three"), QString()));
    QCOMPARE(plugin.shown.size(), 3);
    // Ids grow strictly across both services, and the body and payload pass through unchanged, an
    // empty payload included.
    QVERIFY(plugin.shown[0].id < plugin.shown[1].id);
    QVERIFY(plugin.shown[1].id < plugin.shown[2].id);
    QCOMPARE(plugin.shown[1].body, QStringLiteral("two"));
    QCOMPARE(plugin.shown[1].payload, QStringLiteral("n2"));
    QCOMPARE(plugin.shown[2].payload, QString());
}

void TestNotificationService::readMarkings_data()
{
    QTest::addColumn<QString>("operation");
    QTest::addColumn<QStringList>("filters");  // name=value of the query, in any order
    // Marking one notification filters by its id and asks for id back, so the answer shows whether
    // a row was marked.
    QTest::newRow("one notification") << "markRead" << QStringList{"id=eq." + kNotification, "select=id"};
    QTest::newRow("all of the user's") << "markAllRead" << QStringList{"user_id=eq." + kUserA, "is_read=eq.false"};
    QTest::newRow("one sender's messages")
        << "markConversation"
        << QStringList{"from_user=eq." + kSender, "user_id=eq." + kUserA, "is_read=eq.false",
                       "type=in.(\"message_received\",\"message\")"};
}

void TestNotificationService::readMarkings()
{
    QFETCH(QString, operation);
    QFETCH(QStringList, filters);

    FakeBackendClient backend(kUserA);
    // Every request is answered with one row, so each marking sees a row come back.
    backend.transport->handler = [](const supabase::HttpRequest&) {
        return jsonResponse(200, QJsonArray{QJsonObject{{QStringLiteral("id"), kNotification}}});
    };
    NotificationService service(backend.get(), nullptr);
    // Requests made while building the service are dropped, so only the marking's requests are
    // counted.
    backend.transport->requests.clear();
    if (operation == QLatin1String("markRead"))
        waitForTask(service.markRead(kNotification));
    else if (operation == QLatin1String("markAllRead"))
        waitForTask(service.markAllRead(kUserA));
    else
        waitForTask(service.markConversationNotificationsRead(kSender));

    const QList<supabase::HttpRequest> sent = backend.transport->requestsTo(QStringLiteral("/rest/v1/notifications"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(sent[0].method, QByteArray("PATCH"));
    QCOMPARE(bodyOf(sent[0]), (QJsonObject{{QStringLiteral("is_read"), true}}));
    // The query is decoded into name=value pairs and sorted like the expected filters, so their
    // order does not matter.
    QStringList query;
    for (const auto& [name, value] : QUrlQuery(sent[0].url).queryItems(QUrl::FullyDecoded))
        query.append(name + QLatin1Char('=') + value);
    query.sort();
    filters.sort();
    QCOMPARE(query, filters);
}

void TestNotificationService::markReadFailsWhenNoRowWasMarked_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("requests");
    // A row that comes back empty makes markRead throw after its one request; an id that is not a
    // UUID throws before any request is sent.
    QTest::newRow("a row the rules hide (no row comes back)") << kNotification << 1;
    QTest::newRow("an id that is no UUID") << QStringLiteral("1 or 1=1") << 0;
}

void TestNotificationService::markReadFailsWhenNoRowWasMarked()
{
    QFETCH(QString, id);
    QFETCH(int, requests);
    FakeBackendClient backend(kUserA);
    // Any request gets an empty array: no row was marked.
    backend.transport->handler = [](const supabase::HttpRequest&) { return jsonResponse(200, QJsonArray()); };
    NotificationService service(backend.get(), nullptr);
    backend.transport->requests.clear();
    QVERIFY_THROWS_EXCEPTION(std::exception, waitForTask(service.markRead(id)));
    QCOMPARE(backend.transport->requestsTo(QStringLiteral("/rest/v1/notifications")).size(), requests);
}

void TestNotificationService::conversationMarkingNeedsASignedInUser()
{
    // Made without a user: marking a conversation must finish without throwing and send no
    // request.
    FakeBackendClient backend;
    NotificationService service(backend.get(), nullptr);
    backend.transport->requests.clear();
    waitForTask(service.markConversationNotificationsRead(kSender));
    QVERIFY(backend.transport->requestsTo(QStringLiteral("/rest/v1/notifications")).isEmpty());
}

QTEST_GUILESS_MAIN(TestNotificationService)
#include "tst_notification_service.moc"
