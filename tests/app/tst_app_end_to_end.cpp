// The application root driven offscreen against the local backend: the gate's first start, the
// sign-in through the browser flow for each kind of account, a restart with the stored session, a
// password-recovery link, and the desktop notification a signed-in worker gets.

#include "app_machine.h"
#include "backend_test_client.h"
#include "core/utils/auth_redirect.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "stored_notifications.h"
#include "supabase/realtime_channel.h"

#include <QSqlQuery>
#include <QTest>
#include <QUrlQuery>
#include <QUuid>

using namespace talvine;

namespace {

using Machine = testing::AppMachine;

// One 20-second limit for every wait, since each step goes through round trips to the local
// backend.
constexpr int kTimeoutMs = 20000;

// Removes the rows a test wrote on the demo data: the message with this content and its
// notification.
struct WrittenMessage {
    // A fresh UUID makes the content unique, so the destructor's delete by content removes only
    // this test's rows.
    QString content = QStringLiteral("End to end ") + QUuid::createUuid().toString(QUuid::WithoutBraces);
    // Runs whenever the object leaves scope, including after a failed check returns early, so the
    // demo data does not keep the test's rows.
    ~WrittenMessage()
    {
        for (const char* table : {"messages", "notifications"}) {
            QSqlQuery remove(testing::BackendTestClient::database());
            // The table name comes from the fixed list above; only the content is bound as a
            // value.
            remove.prepare(QStringLiteral("delete from public.%1 where content = ?").arg(QLatin1String(table)));
            remove.addBindValue(content);
            remove.exec();
        }
    }
};

}  // namespace

class TestAppEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void firstStartAsksForTheLanguage();
    void signIn_data();
    void signIn();
    void restartWithTheStoredSessionGoesHome();
    void recoveryLinkHoldsTheUser();
    void aSignedInWorkerIsNotifiedOnTheDesktop();
};

void TestAppEndToEnd::firstStartAsksForTheLanguage()
{
    Machine machine(false);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/language-selection"), kTimeoutMs);
    // It stays there until a language is stored.
    machine.app->router()->go(QStringLiteral("/login"));
    // Waits for navigation to end rather than for a location, since the location is expected not
    // to change.
    QTRY_VERIFY_WITH_TIMEOUT(!machine.app->router()->isNavigating(), kTimeoutMs);
    QCOMPARE(machine.location(), QStringLiteral("/language-selection"));
    // Storing the locale alone does not move the app; refresh() runs the routing again so the gate
    // can see it.
    machine.plugins.preferences->values.insert("selected_locale", "tr");
    machine.app->router()->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
}

void TestAppEndToEnd::signIn_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("home");
    // Each kind of account lands on its own home; an account with no role is sent to choose one.
    QTest::newRow("new account without a role") << testing::freshEmail("e2e-new") << "/role-selection";
    QTest::newRow("worker") << testing::demo::workerArta.email << "/worker";
    QTest::newRow("company") << testing::demo::companyDardania.email << "/company";
}

void TestAppEndToEnd::signIn()
{
    QFETCH(QString, email);
    QFETCH(QString, home);

    Machine machine(true);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    machine.signIn(email);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), home, kTimeoutMs);
    // The page must be shown, not only routed to.
    QVERIFY(machine.app->currentPage()->isVisible());
}

void TestAppEndToEnd::restartWithTheStoredSessionGoesHome()
{
    Machine machine(true);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    machine.signIn(testing::demo::companyAlpine.email);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);

    // Stopping and starting the same machine keeps the session it stored at sign-in.
    machine.stop();
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);
    // visited lists the locations since the restart; the failure message prints them all.
    QVERIFY2(!machine.visited.contains(QStringLiteral("/login")), qPrintable(machine.visited.join(", ")));
    QCOMPARE(machine.visited.first(), QStringLiteral("/company"));
}

void TestAppEndToEnd::recoveryLinkHoldsTheUser()
{
    const QString email = testing::demo::workerBlerim.email;
    Machine machine(true);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    // Asks the backend to mail a recovery link that redirects back to the app.
    testing::waitForTask(machine.repository()->resetPassword(email, AuthRedirect::passwordRecoveryRedirectTo()),
                         kTimeoutMs);

    // The e-mail's link, opened in the browser, comes back to the app.
    const QUrl link = testing::latestOutboxLink(email);
    const supabase::HttpResponse answer = testing::rawRequest("GET", link);
    // The link must answer with a redirect, whose Location header carries the app's own talvine:
    // address.
    QVERIFY2(answer.status >= 300 && answer.status < 400, qPrintable(QString::number(answer.status)));
    const QUrl back(QString::fromUtf8(answer.header("Location")));
    QCOMPARE(back.scheme(), QStringLiteral("talvine"));
    QCOMPARE(back.path(), QStringLiteral("/password-recovery"));
    // Hands the address to the app as if the desktop had opened it.
    machine.backend->links.deliver(back);

    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/password-recovery"), kTimeoutMs);
    // Each target, including the worker's home and the sign-in page, must settle back on
    // /password-recovery.
    for (const char* elsewhere : {"/worker", "/login", "/worker/jobs"}) {
        machine.app->router()->go(QString::fromLatin1(elsewhere));
        QTRY_VERIFY_WITH_TIMEOUT(!machine.app->router()->isNavigating(), kTimeoutMs);
        QCOMPARE(machine.location(), QStringLiteral("/password-recovery"));
    }
}

void TestAppEndToEnd::aSignedInWorkerIsNotifiedOnTheDesktop()
{
    const testing::DemoAccount worker = testing::demo::workerBlerim;
    const testing::DemoAccount company = testing::demo::companyAlpine;
    Machine machine(true);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    machine.signIn(worker.email);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kTimeoutMs);

    // The sign-in bound the notification service to the worker, whose feed is joined.
    const std::shared_ptr<NotificationService> service
        = ProviderScope::containerOf(machine.app)->read(notificationServiceProvider);
    QTRY_COMPARE_WITH_TIMEOUT(service->boundUserId(), std::optional<QString>(worker.id), kTimeoutMs);
    // Waits for the joined channel so the message below is not inserted before the feed listens
    // for it.
    QTRY_VERIFY_WITH_TIMEOUT(
        service->channel() && service->channel()->state() == supabase::RealtimeChannel::State::joined, kTimeoutMs);

    // Another demo user writes to the worker.
    WrittenMessage written;
    // A second client signed in as the company writes the message straight to the backend.
    testing::BackendClient other;
    other.signIn(company.email);
    testing::waitForTask(
        other->from(QStringLiteral("messages"))
            .insert(QJsonObject{{"sender_id", company.id}, {"receiver_id", worker.id}, {"content", written.content}})
            .execute());
    auto& shown = machine.plugins.notifications->shown;
    QTRY_COMPARE_WITH_TIMEOUT(shown.size(), 1, kTimeoutMs);
    QCOMPARE(shown[0].title, QStringLiteral("New message from Alpine Logistics"));
    QCOMPARE(shown[0].body, written.content);

    // Its click opens the conversation with the sender and marks the notification read.
    machine.plugins.notifications->activate(shown[0].payload);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/chat/") + company.id, kTimeoutMs);
    // The conversation's location carries the sender's name as a query item, compared fully
    // decoded.
    const QUrlQuery query(QUrl(machine.app->router()->currentLocation()));
    QCOMPARE(query.queryItemValue(QStringLiteral("name"), QUrl::FullyDecoded), QStringLiteral("Alpine Logistics"));
    // The conversation is opened above the worker's home, so there is a page to go back to.
    QVERIFY(machine.app->router()->canPop());
    QTRY_VERIFY_WITH_TIMEOUT(testing::notificationIsRead(shown[0].payload), kTimeoutMs);
    // Opening and marking it read must not show a second notification.
    QCOMPARE(shown.size(), 1);
}

QTEST_MAIN(TestAppEndToEnd)
#include "tst_app_end_to_end.moc"
