// Notifications against the local backend: rows the backend writes for messages and status
// changes reach the bound user's providers through the realtime feed and raise one desktop
// notification each (through a fake plugin, and once through the real plugin on a private session
// bus with a stand-in notification service); the newest 50; read markings and deletions followed
// by the count; after clearing the session and binding another user, the first user's rows raise
// nothing.
#include "core/di/supabase_client_provider.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/presentation/controllers/notification_controller.h"

#include "backend_test_client.h"
#include "fake_backend_client.h"
#include "local_backend.h"
#include "local_notifications_plugin.h"
#include "private_notification_bus.h"
#include "supabase/realtime_channel.h"

#include <optional>

#include <QJsonArray>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QtTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Drives the notification feature against a live local backend. Each test signs up fresh accounts,
// writes rows through the company's client or through direct SQL, and then polls providers, a fake
// desktop plugin or a fake notification server for the result. initTestCase creates one company
// account and one job, and every test uses them to send messages and move applications, so it must
// run first. Each test builds its own Account, Providers and NotificationService. waitUntilBound
// is called before anything is sent, so the channels the test watches are already joined. Every
// wait is bounded by kTimeoutMs.
constexpr int kTimeoutMs = 20000;
const QString kCompanyName = QStringLiteral("Northwind Freight");
const QString kJobTitle = QStringLiteral("Harbour Crane Operator");

// A fresh account with its `users` row.
struct Account {
    // Each account owns its own client, so two accounts in one test hold separate sessions; db()
    // dereferences it and is valid only while the Account lives.
    std::unique_ptr<BackendClient> backend = std::make_unique<BackendClient>();
    QString id;

    // Signs in with a fresh address, then upserts the users row with the given role and name, so a
    // row already present for this id is updated rather than rejected; the name written here is
    // what later shows as the notification's actor name.
    Account(const QString& prefix, const QString& role, const QString& name)
    {
        id = backend->signIn(freshEmail(prefix)).user->id();
        waitForTask(db().from(QStringLiteral("users"))
                        .upsert(QJsonObject{{"id", id}, {"role", role}, {"full_name", name}})
                        .execute());
    }
    supabase::SupabaseClient& db() { return *backend->client; }
};

// True only for a channel of exactly this name that has reached the joined state; a channel still
// joining counts as not joined, which is what the QTRY waits poll on.
bool isJoined(supabase::SupabaseClient& client, const QString& name)
{
    for (const supabase::RealtimeChannel* channel : client.realtime().channels()) {
        if (channel->name() == name && channel->state() == supabase::RealtimeChannel::State::joined)
            return true;
    }
    return false;
}

// Lists every channel name whatever its state, so a test can check that clearing the session left
// none and that binding again left exactly one.
QStringList channelNames(supabase::SupabaseClient& client)
{
    QStringList names;
    for (const supabase::RealtimeChannel* channel : client.realtime().channels())
        names.append(channel->name());
    return names;
}

// The bound user's providers, kept alive by listening.
struct Providers {
    // Reads the client from the override, so every provider in this container works with whichever
    // user that client is signed in as.
    state::ProviderContainer container;
    QObject owner;

    // The listeners ignore the values they get; owner ties their lifetime to this struct, so they
    // stop when Providers is destroyed.
    explicit Providers(supabase::SupabaseClient& client)
        : container(overriding({supabaseClientProvider.overrideWithValue(&client)}))
    {
        container.listen(unreadNotificationsCountProvider, &owner, [](const int&) {});
        container.listen(groupedNotificationsProvider, &owner, [](const QList<QJsonObject>&) {});
    }
    // valueOr({}) turns both loading and error into an empty list, so list() cannot tell loading
    // from empty; waitUntilBound checks hasData for that instead.
    QList<QJsonObject> list() { return container.read(notificationsProvider).valueOr({}); }
    QList<QJsonObject> grouped() { return container.read(groupedNotificationsProvider); }
    int unread() { return container.read(unreadNotificationsCountProvider); }
};

}  // namespace

class TestNotificationsBackend : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aMessageReachesTheProvidersAndTheDesktop();
    void aStatusChangeRaisesItsLabelAndJobTitle();
    void theNewest50AreListedAndCounted();
    void readMarkingsAndDeletionsMoveTheCount();
    void afterClearingTheFirstUsersRowsRaiseNothing();
    void theDesktopServiceOnAPrivateBusShowsEveryRow();

private:
    void send(const QString& receiverId, const QString& content);
    QString applyAndMoveToInterview(Account& worker);
    void waitUntilBound(Account& worker, NotificationService& service, Providers* providers);

    // Created once in initTestCase and shared by all tests as the sender of messages and the owner
    // of the job; it outlives every per-test account.
    std::unique_ptr<Account> m_company;
    // The job every application from applyAndMoveToInterview targets; initTestCase fails if the
    // insert gave back no id.
    QString m_jobId;
};

void TestNotificationsBackend::initTestCase()
{
    m_company = std::make_unique<Account>(QStringLiteral("notify-company"), QStringLiteral("company"), kCompanyName);
    // select("id").single() makes the insert return the new row as one object rather than an
    // array, which is why data is read with toObject.
    const QJsonValue job = waitForTask(m_company->db()
                                           .from(QStringLiteral("jobs"))
                                           .insert(QJsonObject{{"company_id", m_company->id}, {"title", kJobTitle}})
                                           .select(QStringLiteral("id"))
                                           .single()
                                           .execute())
                               .data;
    m_jobId = job.toObject().value("id").toString();
    QVERIFY(!m_jobId.isEmpty());
}

// Writes a message row as the shared company, and the backend writes the notification row for the
// receiver; waitForTask returns once the insert completes, not once the notification arrives.
void TestNotificationsBackend::send(const QString& receiverId, const QString& content)
{
    waitForTask(
        m_company->db()
            .from(QStringLiteral("messages"))
            .insert(QJsonObject{{"sender_id", m_company->id}, {"receiver_id", receiverId}, {"content", content}})
            .execute());
}

// The worker inserts the application through its own client, then the company sets its status to
// interview. The update filters on both the id and company_id, so it touches only this company's
// application. The status change is what raises the notification the tests wait for.
QString TestNotificationsBackend::applyAndMoveToInterview(Account& worker)
{
    const QString application
        = waitForTask(
              worker.db()
                  .from(QStringLiteral("applications"))
                  .insert(QJsonObject{{"job_id", m_jobId}, {"user_id", worker.id}, {"company_id", m_company->id}})
                  .select(QStringLiteral("id"))
                  .single()
                  .execute())
              .data.toObject()
              .value("id")
              .toString();
    waitForTask(m_company->db()
                    .from(QStringLiteral("applications"))
                    .update(QJsonObject{{"status", "interview"}})
                    .eq(QStringLiteral("id"), application)
                    .eq(QStringLiteral("company_id"), m_company->id)
                    .execute());
    return application;
}

void TestNotificationsBackend::waitUntilBound(Account& worker, NotificationService& service, Providers* providers)
{
    // The finished bind task is not taken as proof of a join, so the join of notifications:<id> is
    // polled separately.
    waitForTask(service.bindUser(worker.id));
    QTRY_VERIFY_WITH_TIMEOUT(isJoined(worker.db(), QStringLiteral("notifications:") + worker.id), kTimeoutMs);
    // With providers, it also waits for the first list load and for the notifications_stream_<id>
    // channel; passing null skips both for tests that only watch the desktop.
    if (providers) {
        QTRY_VERIFY_WITH_TIMEOUT(providers->container.read(notificationsProvider).hasData(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(isJoined(worker.db(), QStringLiteral("notifications_stream_") + worker.id),
                                 kTimeoutMs);
    }
}

void TestNotificationsBackend::aMessageReachesTheProvidersAndTheDesktop()
{
    Account worker(QStringLiteral("notify-worker"), QStringLiteral("worker"), QStringLiteral("Wren Walker"));
    Providers providers(worker.db());
    FakeLocalNotifications desktop;
    NotificationService service(&worker.db(), &desktop);
    waitUntilBound(worker, service, &providers);
    // A fresh account starts with no notifications, so every later count comes from this test's
    // own sends.
    QVERIFY(providers.list().isEmpty());

    send(worker.id, QStringLiteral("Is Monday at 10:00 fine?"));
    QTRY_COMPARE_WITH_TIMEOUT(providers.list().size(), 1, kTimeoutMs);
    const QJsonObject first = providers.list().first();
    QCOMPARE(first.value("type").toString(), QStringLiteral("message_received"));
    QCOMPARE(first.value("display_actor_name").toString(), kCompanyName);
    QCOMPARE(first.value("display_body").toString(), QStringLiteral("Is Monday at 10:00 fine?"));
    QCOMPARE(providers.unread(), 1);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.shown.size(), 1, kTimeoutMs);
    QCOMPARE(desktop.shown[0].title, QStringLiteral("New message from ") + kCompanyName);
    QCOMPARE(desktop.shown[0].body, QStringLiteral("Is Monday at 10:00 fine?"));
    // The desktop payload is the notification row's id, which is how a later click is mapped back
    // to its row.
    QCOMPARE(desktop.shown[0].payload, first.value("id").toString());

    // Two more within a second: one group in the list, three desktop notifications of their own.
    send(worker.id, QStringLiteral("Bring your certificates"));
    send(worker.id, QStringLiteral("See you then"));
    QTRY_COMPARE_WITH_TIMEOUT(providers.list().size(), 3, kTimeoutMs);
    // The list is newest first, so the last message sent heads it.
    QCOMPARE(providers.list().first().value("display_body").toString(), QStringLiteral("See you then"));
    QCOMPARE(providers.unread(), 3);
    // The three messages from one sender merge into one grouped entry whose title and
    // grouped_count both say three, while list() still holds all three rows.
    QCOMPARE(providers.grouped().size(), 1);
    QCOMPARE(providers.grouped().first().value("display_title").toString(), QStringLiteral("3 new messages"));
    QCOMPARE(providers.grouped().first().value("grouped_count").toInt(), 3);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.shown.size(), 3, kTimeoutMs);
    // Each desktop notification gets its own id, so none replaces another even though their rows
    // share a group.
    QVERIFY(desktop.shown[0].id != desktop.shown[1].id && desktop.shown[1].id != desktop.shown[2].id);

    // A click on a shown notification reports its row.
    QSignalSpy clicked(&service, &NotificationService::activated);
    desktop.activate(first.value("id").toString());
    QCOMPARE(clicked.size(), 1);
    QCOMPARE(clicked[0][0].value<QJsonObject>().value("id"), first.value("id"));
    // An id that was never shown emits nothing, so the spy stays at one.
    desktop.activate(QStringLiteral("not shown"));
    QCOMPARE(clicked.size(), 1);
}

void TestNotificationsBackend::aStatusChangeRaisesItsLabelAndJobTitle()
{
    Account worker(QStringLiteral("notify-status"), QStringLiteral("worker"), QStringLiteral("Sol Status"));
    Providers providers(worker.db());
    FakeLocalNotifications desktop;
    NotificationService service(&worker.db(), &desktop);
    waitUntilBound(worker, service, &providers);

    applyAndMoveToInterview(worker);
    QTRY_COMPARE_WITH_TIMEOUT(desktop.shown.size(), 1, kTimeoutMs);
    // The desktop title is the status label and the body is the application's job title, while the
    // list row names the company as actor.
    QCOMPARE(desktop.shown[0].title, QStringLiteral("Interview"));
    QCOMPARE(desktop.shown[0].body, kJobTitle);
    QTRY_COMPARE_WITH_TIMEOUT(providers.list().size(), 1, kTimeoutMs);
    QCOMPARE(providers.list().first().value("display_title").toString(), QStringLiteral("Interview"));
    QCOMPARE(providers.list().first().value("display_actor_name").toString(), kCompanyName);
}

void TestNotificationsBackend::theNewest50AreListedAndCounted()
{
    Account worker(QStringLiteral("notify-many"), QStringLiteral("worker"), QStringLiteral("Mo Many"));
    // Sixty rows go straight into the table through SQL, with row i created i minutes ago, so n1
    // is the newest and n60 the oldest; the providers are built afterwards, so they see these rows
    // only through their initial load.
    QSqlQuery insert(BackendTestClient::database());
    QVERIFY(insert.prepare(QStringLiteral("insert into public.notifications (user_id, type, content, created_at) "
                                          "select cast(? as uuid), 'general', 'n' || i, now() - make_interval(mins => "
                                          "i) from generate_series(1, 60) i")));
    insert.addBindValue(worker.id);
    QVERIFY2(insert.exec(), qPrintable(insert.lastError().text()));

    Providers providers(worker.db());
    QTRY_VERIFY_WITH_TIMEOUT(providers.container.read(notificationsProvider).hasData(), kTimeoutMs);
    // Only the 50 newest come back, n1 first and n50 last, and the unread count is also 50, not
    // the 60 unread rows in the table.
    QCOMPARE(providers.list().size(), 50);
    QCOMPARE(providers.unread(), 50);
    QCOMPARE(providers.list().first().value("display_body").toString(), QStringLiteral("n1"));
    QCOMPARE(providers.list().last().value("display_body").toString(), QStringLiteral("n50"));
    // None of the 50 rows are merged, so the grouped list has one entry per row.
    QCOMPARE(providers.grouped().size(), 50);
}

void TestNotificationsBackend::readMarkingsAndDeletionsMoveTheCount()
{
    Account worker(QStringLiteral("notify-marks"), QStringLiteral("worker"), QStringLiteral("Max Marks"));
    Providers providers(worker.db());
    FakeLocalNotifications desktop;
    NotificationService service(&worker.db(), &desktop);
    waitUntilBound(worker, service, &providers);

    send(worker.id, QStringLiteral("first"));
    send(worker.id, QStringLiteral("second"));
    applyAndMoveToInterview(worker);
    // Two messages and one status change give three unread.
    QTRY_COMPARE_WITH_TIMEOUT(providers.unread(), 3, kTimeoutMs);

    // The sender's messages only: the status change from the same company stays unread.
    waitForTask(service.markConversationNotificationsRead(m_company->id));
    QTRY_COMPARE_WITH_TIMEOUT(providers.unread(), 1, kTimeoutMs);
    // The loop keeps the last matching row, and this account has only one status change.
    QJsonObject status;
    for (const QJsonObject& row : providers.list()) {
        if (row.value("type").toString() == QLatin1String("application_status_changed"))
            status = row;
    }
    // toBool(true) defaults to true, so a row without is_read fails this comparison instead of
    // passing as unread.
    QCOMPARE(status.value("is_read").toBool(true), false);

    waitForTask(service.markRead(status.value("id").toString()));
    QTRY_COMPARE_WITH_TIMEOUT(providers.unread(), 0, kTimeoutMs);

    send(worker.id, QStringLiteral("third"));
    send(worker.id, QStringLiteral("fourth"));
    QTRY_COMPARE_WITH_TIMEOUT(providers.unread(), 2, kTimeoutMs);
    // Marks by user id, so it covers the two new messages at once.
    waitForTask(service.markAllRead(worker.id));
    QTRY_COMPARE_WITH_TIMEOUT(providers.unread(), 0, kTimeoutMs);
    // Marking read removes nothing: all five rows stay listed.
    QCOMPARE(providers.list().size(), 5);

    // Another user's notification cannot be marked: no row comes back, and that is a failure.
    QVERIFY_THROWS_EXCEPTION(
        std::exception,
        waitForTask(NotificationService(&m_company->db(), nullptr).markRead(status.value("id").toString())));

    // A deleted row reaches the client with its key alone; the list follows all the same.
    QSqlQuery remove(BackendTestClient::database());
    // The row is deleted through SQL, so only the realtime feed can tell the providers; the list
    // drops from five to four.
    QVERIFY(remove.prepare(QStringLiteral("delete from public.notifications where id = cast(? as uuid)")));
    remove.addBindValue(status.value("id").toString());
    QVERIFY2(remove.exec(), qPrintable(remove.lastError().text()));
    QTRY_COMPARE_WITH_TIMEOUT(providers.list().size(), 4, kTimeoutMs);
}

void TestNotificationsBackend::afterClearingTheFirstUsersRowsRaiseNothing()
{
    Account first(QStringLiteral("notify-first"), QStringLiteral("worker"), QStringLiteral("Fay First"));
    const QString secondEmail = freshEmail(QStringLiteral("notify-second"));
    FakeLocalNotifications desktop;
    NotificationService service(&first.db(), &desktop);
    // Bound without providers, because this test watches only the desktop.
    waitUntilBound(first, service, nullptr);

    // The same app signs the first user out and the second one in.
    waitForTask(service.clearSession());
    // clearSession leaves the client with no channels at all before the second user signs in on
    // the same client.
    QVERIFY(channelNames(first.db()).isEmpty());
    // The second user signs in on the first account's client, so first.db() now acts as the second
    // user, and it upserts that user's own users row.
    const QString secondId = first.backend->signIn(secondEmail).user->id();
    waitForTask(first.db()
                    .from(QStringLiteral("users"))
                    .upsert(QJsonObject{{"id", secondId}, {"role", "worker"}, {"full_name", "Sam Second"}})
                    .execute());
    waitForTask(service.bindUser(secondId));
    QTRY_VERIFY_WITH_TIMEOUT(isJoined(first.db(), QStringLiteral("notifications:") + secondId), kTimeoutMs);
    // Exactly one channel remains, the second user's; nothing of the first user's survived the
    // rebind.
    QCOMPARE(channelNames(first.db()), QStringList{QStringLiteral("notifications:") + secondId});

    // The first user's notification row is still written by the backend, but after the rebind it
    // must raise no desktop notification.
    send(first.id, QStringLiteral("for the first user"));
    send(secondId, QStringLiteral("for the second user"));
    // The second row arrives after the first would have.
    QTRY_COMPARE_WITH_TIMEOUT(desktop.shown.size(), 1, kTimeoutMs);
    QCOMPARE(desktop.shown[0].body, QStringLiteral("for the second user"));
    // A further row shows that the new binding keeps delivering after its first row.
    send(secondId, QStringLiteral("again"));
    QTRY_COMPARE_WITH_TIMEOUT(desktop.shown.size(), 2, kTimeoutMs);
    QCOMPARE(desktop.shown[1].body, QStringLiteral("again"));
}

void TestNotificationsBackend::theDesktopServiceOnAPrivateBusShowsEveryRow()
{
    // Starts a private session bus and publishes the fake server on it; the real plugin reaches
    // the server through that bus's client, and bus.error() explains a failed start.
    PrivateNotificationBus bus;
    QVERIFY2(bus.start(), qPrintable(bus.error()));
    FakeNotificationServer server;
    QVERIFY(bus.publish(server));
    desktop::LocalNotificationsPlugin plugin(bus.client());

    Account worker(QStringLiteral("notify-bus"), QStringLiteral("worker"), QStringLiteral("Bo Bus"));
    NotificationService service(&worker.db(), &plugin);
    waitUntilBound(worker, service, nullptr);

    // A body with markup and an ampersand; the lookup below matches it verbatim, so the text must
    // reach the server unchanged.
    send(worker.id, QStringLiteral("Hello <b>there</b> & bye"));
    send(worker.id, QStringLiteral("A second one"));
    QTRY_COMPARE_WITH_TIMEOUT(server.calls.size(), 2, kTimeoutMs);
    // The two rows arrive on their own and may be shown in either order.
    const auto shown = [&](const QString& body) -> std::optional<FakeNotificationServer::Call> {
        for (const auto& call : server.calls)
            if (call.body == body)
                return call;
        return std::nullopt;
    };
    const auto first = shown(QStringLiteral("Hello <b>there</b> & bye"));
    const auto second = shown(QStringLiteral("A second one"));
    QVERIFY(first && second);
    QCOMPARE(first->summary, QStringLiteral("New message from ") + kCompanyName);
    // Neither replaces the other.
    QCOMPARE(first->replacesId, 0u);
    QCOMPARE(second->replacesId, 0u);

    // A click on the desktop reports the row it showed.
    QSignalSpy clicked(&service, &NotificationService::activated);
    // Fires the server's action signal with the default action for the second notification's
    // server id; the plugin maps it back to the row, and the service emits activated with that
    // row.
    emit server.ActionInvoked(second->serverId, QStringLiteral("default"));
    QTRY_COMPARE_WITH_TIMEOUT(clicked.size(), 1, kTimeoutMs);
    QCOMPARE(clicked[0][0].value<QJsonObject>().value("display_body").toString(), QStringLiteral("A second one"));
    waitForTask(service.clearSession());
    bus.stop();
}

QTEST_MAIN(TestNotificationsBackend)
#include "tst_notifications_backend.moc"
