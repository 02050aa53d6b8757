// One window, two users, on the real application root against the local backend: a demo worker
// signs in, sees their conversations and their bell count, signs out; a demo company signs in in
// the same window and sees only its own conversations, bell count and jobs, and a message then
// written to the worker raises no desktop notification there.

#include "app_machine.h"
#include "backend_test_client.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/chat/presentation/widgets/chat_conversation_list.h"
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"
#include "features/dashboard/presentation/widgets/company/company_job_card.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/presentation/widgets/notification_bell_action.h"
#include "screen_lookup.h"
#include "shared/widgets/layout/keyed_tile_list.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "stored_notifications.h"
#include "supabase/realtime_channel.h"

#include <QJsonArray>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace talvine;
using namespace talvine::testing;

namespace {

constexpr int kTimeoutMs = kEndToEndTimeoutMs;

// A message written for the test, removed with its notification afterwards.
struct WrittenMessage {
    QString content = QStringLiteral("Session end to end ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    ~WrittenMessage()
    {
        for (const char* table : {"messages", "notifications"}) {
            QSqlQuery remove(BackendTestClient::database());
            remove.prepare(QStringLiteral("delete from public.%1 where content = ?").arg(QLatin1String(table)));
            remove.addBindValue(content);
            remove.exec();
        }
    }
};

QStringList sorted(QStringList ids)
{
    std::sort(ids.begin(), ids.end());
    return ids;
}

// The counterparts of the account's conversations, as the backend lists them for that account.
QStringList conversationPartnersOf(const DemoAccount& account)
{
    BackendClient client;
    client.signIn(account.email);
    const supabase::PostgrestResponse reply
        = waitForTask(client->rpc(QStringLiteral("list_chat_conversations")).execute());
    QStringList ids;
    for (const QJsonValue& row : reply.data.toArray())
        ids << row.toObject().value(QStringLiteral("other_user_id")).toString();
    return sorted(ids);
}

// The ids of the company's jobs, as the database holds them.
QStringList jobsOf(const QString& companyId)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("select id::text from public.jobs where company_id = cast(? as uuid)"));
    query.addBindValue(companyId);
    QStringList ids;
    if (query.exec())
        while (query.next())
            ids << query.value(0).toString();
    return sorted(ids);
}

// The jobs the company's jobs screen lists.
QStringList shownJobs(const CompanyJobsScreen* screen)
{
    QStringList ids;
    for (QWidget* tile : screen->list()->tiles())
        ids << static_cast<CompanyJobCard*>(tile)->job().value(QStringLiteral("id")).toString();
    return sorted(ids);
}

// The counterparts the conversation list shows.
QStringList shownPartners(const ChatScreen* screen)
{
    QStringList ids;
    for (const QJsonObject& row : screen->list()->rows())
        ids << row.value(QStringLiteral("other_id")).toString();
    return sorted(ids);
}

ChatScreen* visibleChatScreen(const AppMachine& machine)
{
    return machine.find<ChatScreen>();
}

QStringList channelNames(supabase::SupabaseClient& client)
{
    QStringList names;
    for (const supabase::RealtimeChannel* channel : client.realtime().channels())
        names << channel->name();
    return names;
}

// Opens the Chat tab of `side` and waits until it lists exactly `partners` and its bell shows the
// user's unread count.
void checkConversationsAndBell(AppMachine& machine, const QString& side, const QStringList& partners,
                               const QString& userId)
{
    machine.app->router()->go(side + QStringLiteral("/chat"));
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), side + QStringLiteral("/chat"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(visibleChatScreen(machine), kTimeoutMs);
    ChatScreen* chats = visibleChatScreen(machine);
    QTRY_COMPARE_WITH_TIMEOUT(shownPartners(chats), partners, kTimeoutMs);
    NotificationBellAction* bell = bellOf(chats->header());
    QVERIFY(bell);
    const int unread = unreadNotificationsOf(userId);
    QVERIFY(unread >= 0);
    QTRY_COMPARE_WITH_TIMEOUT(bell->unreadCount(), unread, kTimeoutMs);
}

}  // namespace

class TestSessionEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void aCompanyAfterAWorkerInOneWindowSeesOnlyItsOwn();
};

void TestSessionEndToEnd::aCompanyAfterAWorkerInOneWindowSeesOnlyItsOwn()
{
    const DemoAccount worker = demo::workerBlerim;
    const DemoAccount company = demo::companyDardania;
    // Dardania wrote to Dren first, so Dren may write back; Alpine writes to Blerim.
    const DemoAccount companysCorrespondent = demo::workerDren;
    const DemoAccount workersCorrespondent = demo::companyAlpine;
    const QStringList workerPartners = conversationPartnersOf(worker);
    const QStringList companyPartners = conversationPartnersOf(company);
    QVERIFY(!workerPartners.isEmpty());
    QVERIFY(!companyPartners.isEmpty());
    QVERIFY(workerPartners != companyPartners);

    AppMachine machine(true);
    machine.start();
    machine.root->resize(1280, 800);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    const std::shared_ptr<NotificationService> service
        = ProviderScope::containerOf(machine.app)->read(notificationServiceProvider);

    // The worker.
    machine.signIn(worker.email);
    QTRY_COMPARE_WITH_TIMEOUT(machine.boundary->generationKey(), QStringLiteral("session-1-") + worker.id, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);
    checkConversationsAndBell(machine, QStringLiteral("/worker"), workerPartners, worker.id);
    if (QTest::currentTestFailed())
        return;
    QTRY_COMPARE_WITH_TIMEOUT(service->boundUserId(), std::optional<QString>(worker.id), kTimeoutMs);

    // Signs out (as the account section does); the window returns to the sign-in.
    QPointer<TalvineApp> workersRoot = machine.app;
    machine.signOut();
    QTRY_COMPARE_WITH_TIMEOUT(machine.boundary->generationKey(), QStringLiteral("session-2-signed-out"), kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(!workersRoot, kTimeoutMs);
    QCOMPARE(service->boundUserId(), std::nullopt);
    QVERIFY(visibleChatScreen(machine) == nullptr);

    // The company, in the same window.
    machine.signIn(company.email);
    QTRY_COMPARE_WITH_TIMEOUT(machine.boundary->generationKey(), QStringLiteral("session-3-") + company.id, kTimeoutMs);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);
    checkConversationsAndBell(machine, QStringLiteral("/company"), companyPartners, company.id);
    if (QTest::currentTestFailed())
        return;
    // And its own jobs.
    const QStringList companyJobs = jobsOf(company.id);
    QVERIFY(!companyJobs.isEmpty());
    machine.app->router()->go(QStringLiteral("/company/jobs"));
    QTRY_VERIFY_WITH_TIMEOUT(machine.find<CompanyJobsScreen>(), kTimeoutMs);
    CompanyJobsScreen* jobs = machine.find<CompanyJobsScreen>();
    QTRY_COMPARE_WITH_TIMEOUT(jobs->face(), CompanyJobsScreen::Face::list, kTimeoutMs);
    QCOMPARE(shownJobs(jobs), companyJobs);

    // Its notification feed alone is joined.
    QTRY_COMPARE_WITH_TIMEOUT(service->boundUserId(), std::optional<QString>(company.id), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(
        service->channel() && service->channel()->state() == supabase::RealtimeChannel::State::joined, kTimeoutMs);
    const QStringList channels = channelNames(*machine.backend->client);
    QVERIFY2(channels.contains(QStringLiteral("notifications:") + company.id), qPrintable(channels.join(", ")));
    QVERIFY2(!channels.contains(QStringLiteral("notifications:") + worker.id), qPrintable(channels.join(", ")));

    // A message to the worker, then one to the company: only the second reaches the desktop.
    WrittenMessage toWorker;
    WrittenMessage toCompany;
    BackendClient workersSender;
    workersSender.signIn(workersCorrespondent.email);
    waitForTask(workersSender->from(QStringLiteral("messages"))
                    .insert(QJsonObject{{"sender_id", workersCorrespondent.id},
                                        {"receiver_id", worker.id},
                                        {"content", toWorker.content}})
                    .execute());
    BackendClient companysSender;
    companysSender.signIn(companysCorrespondent.email);
    waitForTask(companysSender->from(QStringLiteral("messages"))
                    .insert(QJsonObject{{"sender_id", companysCorrespondent.id},
                                        {"receiver_id", company.id},
                                        {"content", toCompany.content}})
                    .execute());
    auto& shown = machine.plugins.notifications->shown;
    QTRY_VERIFY_WITH_TIMEOUT(
        std::any_of(shown.cbegin(), shown.cend(),
                    [&](const FakeLocalNotifications::Shown& s) { return s.body == toCompany.content; }),
        kTimeoutMs);
    for (const FakeLocalNotifications::Shown& s : std::as_const(shown))
        QVERIFY2(s.body != toWorker.content, qPrintable(s.title));
}

QTEST_MAIN(TestSessionEndToEnd)
#include "tst_session_end_to_end.moc"
