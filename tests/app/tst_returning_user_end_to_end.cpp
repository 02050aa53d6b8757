// A returning user on the real application root against the local backend: signed in once, the
// app started again with the stored session goes straight to the role's home with its
// statistics and recent rows, and the profile the gate read to decide is the one the home shows:
// the `users` row is read once, the read that makes sure it exists serving as the profile's, and
// not again for the home; the home's own reads do not wait for that read, as the role the user
// was last led to is remembered.

#include "app_machine.h"
#include "features/dashboard/presentation/screens/company/company_home_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"
#include "shared/widgets/loading/app_skeletonizer.h"

#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// The visible widgets named `name` inside `screen`.
int visibleNamed(QWidget* screen, const QString& name)
{
    int n = 0;
    for (QWidget* w : screen->findChildren<QWidget*>(name))
        n += w->isVisible() ? 1 : 0;
    return n;
}

// Whether a skeleton still shows inside `screen`.
bool loading(QWidget* screen)
{
    for (AppSkeletonizer* s : screen->findChildren<AppSkeletonizer*>()) {
        if (s->isVisible())
            return true;
    }
    return false;
}

}  // namespace

class TestReturningUserEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void theHomeShowsTheGatesProfileRead_data()
    {
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("screen");
        QTest::addColumn<QString>("row");
        QTest::addColumn<QString>("statistics");  // the table the home's statistics are read from
        QTest::newRow("worker") << demo::workerArta.email << QStringLiteral("/worker")
                                << QStringLiteral("WorkerHomeScreen") << QStringLiteral("recentApplicationCard")
                                << QStringLiteral("applications");
        QTest::newRow("company") << demo::companyDardania.email << QStringLiteral("/company")
                                 << QStringLiteral("CompanyHomeScreen") << QStringLiteral("recentApplicantCard")
                                 << QStringLiteral("jobs");
    }

    void theHomeShowsTheGatesProfileRead()
    {
        QFETCH(QString, email);
        QFETCH(QString, home);
        QFETCH(QString, screen);
        QFETCH(QString, row);
        QFETCH(QString, statistics);
        DesktopMachine machine;
        machine.signIn(email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), home, kEndToEndTimeoutMs);
        machine.stop();

        // The next start, with the session the first one stored.
        auto recording = std::make_shared<RecordingTransport>();
        machine.transport = recording;
        machine.open();
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), home, kEndToEndTimeoutMs);
        QWidget* shown = nullptr;
        QTRY_VERIFY_WITH_TIMEOUT((shown = machine.root->findChild<QWidget*>(screen)) && shown->isVisible(),
                                 kEndToEndTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(!loading(shown) && visibleNamed(shown, row) > 0, kEndToEndTimeoutMs);
        QCOMPARE(recording->count("GET", QStringLiteral("users")), 1);
        QVERIFY(recording->sentBeforeAnswerTo("GET", statistics, QStringLiteral("users")));
        machine.transport.reset();
    }

    // The remembered role is only a head start: a user whose role is no longer the one
    // remembered still goes to the home of the role the `users` row holds, and that role is
    // remembered from then on.
    void aRoleRememberedWrongStillLeadsToTheRowsRole()
    {
        DesktopMachine machine;
        machine.signIn(demo::workerArta.email);
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kEndToEndTimeoutMs);
        machine.stop();
        const QString key = QStringLiteral("home_role_") + demo::workerArta.id;
        QCOMPARE(machine.plugins.preferences->values.value(key), QStringLiteral("worker"));
        machine.plugins.preferences->values.insert(key, QStringLiteral("company"));

        machine.open();
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker"), kEndToEndTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(machine.root->findChild<QWidget*>(QStringLiteral("WorkerHomeScreen")),
                                 kEndToEndTimeoutMs);
        QCOMPARE(machine.plugins.preferences->values.value(key), QStringLiteral("worker"));
    }
};

QTEST_MAIN(TestReturningUserEndToEnd)
#include "tst_returning_user_end_to_end.moc"
