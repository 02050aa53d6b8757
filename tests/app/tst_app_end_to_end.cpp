// The application root driven offscreen against the local backend: the gate's first start, the
// sign-in through the browser flow for each kind of account, a restart with the stored session and
// a password-recovery link.

#include "app_machine.h"
#include "core/utils/auth_redirect.h"

#include <QTest>

using namespace talvine;

namespace {

using Machine = testing::AppMachine;

constexpr int kTimeoutMs = 20000;

}  // namespace

class TestAppEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void firstStartAsksForTheLanguage();
    void signIn_data();
    void signIn();
    void restartWithTheStoredSessionGoesHome();
    void recoveryLinkHoldsTheUser();
};

void TestAppEndToEnd::firstStartAsksForTheLanguage()
{
    Machine machine(false);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/language-selection"), kTimeoutMs);
    // It stays there until a language is stored.
    machine.app->router()->go(QStringLiteral("/login"));
    QTRY_VERIFY_WITH_TIMEOUT(!machine.app->router()->isNavigating(), kTimeoutMs);
    QCOMPARE(machine.location(), QStringLiteral("/language-selection"));
    machine.plugins.preferences->values.insert("selected_locale", "tr");
    machine.app->router()->refresh();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
}

void TestAppEndToEnd::signIn_data()
{
    QTest::addColumn<QString>("email");
    QTest::addColumn<QString>("home");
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
    QVERIFY(machine.app->currentPage()->isVisible());
}

void TestAppEndToEnd::restartWithTheStoredSessionGoesHome()
{
    Machine machine(true);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    machine.signIn(testing::demo::companyAlpine.email);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);

    machine.stop();
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/company"), kTimeoutMs);
    QVERIFY2(!machine.visited.contains(QStringLiteral("/login")), qPrintable(machine.visited.join(", ")));
    QCOMPARE(machine.visited.first(), QStringLiteral("/company"));
}

void TestAppEndToEnd::recoveryLinkHoldsTheUser()
{
    const QString email = testing::demo::workerBlerim.email;
    Machine machine(true);
    machine.start();
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    testing::waitForTask(machine.repository()->resetPassword(email, AuthRedirect::passwordRecoveryRedirectTo()), kTimeoutMs);

    // The e-mail's link, opened in the browser, comes back to the app.
    const QUrl link = testing::latestOutboxLink(email);
    const supabase::HttpResponse answer = testing::rawRequest("GET", link);
    QVERIFY2(answer.status >= 300 && answer.status < 400, qPrintable(QString::number(answer.status)));
    const QUrl back(QString::fromUtf8(answer.header("Location")));
    QCOMPARE(back.scheme(), QStringLiteral("talvine"));
    QCOMPARE(back.path(), QStringLiteral("/password-recovery"));
    machine.backend->links.deliver(back);

    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/password-recovery"), kTimeoutMs);
    for (const char* elsewhere : {"/worker", "/login", "/worker/jobs"}) {
        machine.app->router()->go(QString::fromLatin1(elsewhere));
        QTRY_VERIFY_WITH_TIMEOUT(!machine.app->router()->isNavigating(), kTimeoutMs);
        QCOMPARE(machine.location(), QStringLiteral("/password-recovery"));
    }
}

QTEST_MAIN(TestAppEndToEnd)
#include "tst_app_end_to_end.moc"
