/*
 * Tests for the role selection screen in a GateScreenHost signed in as user-7. They cover saving a
 * role with one PATCH to /rest/v1/users, ignoring taps while a save runs, doing nothing without a
 * session, signing out through the back button, and live translation. A save counts only when the
 * update answers 200 with the written row. Then the user's entry in the session role cache is
 * cleared and the host's refreshes counter rises by one. A refused or empty answer changes
 * neither.
 */
#include "core/localization/app_localizations.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/screens/role_selection_screen.h"
#include "gate_screen_host.h"
#include "shared/widgets/button/app_button.h"

#include <QJsonArray>
#include <QTest>

using namespace talvine;
using supabase::testing::bodyOf;
using supabase::testing::status;

class TestRoleSelectionScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void choosingARole_data();
    void choosingARole();
    void optionsIgnoreTapsWhileSaving();
    void withoutASessionNothingIsSaved();
    void backToLoginSignsOut();
    void textsFollowTheLanguage();
};

void TestRoleSelectionScreen::choosingARole_data()
{
    // The object name of the option widget, looked up with findChild.
    QTest::addColumn<QString>("option");
    QTest::addColumn<int>("answer");
    // Whether a 200 answer carries the row in its array or leaves the array empty.
    QTest::addColumn<bool>("rowBack");  // the update answers the written row
    QTest::addColumn<QString>("storedRole");
    QTest::addColumn<bool>("refreshed");
    QTest::newRow("company saved") << "companyOption" << 200 << true << "company" << true;
    QTest::newRow("worker saved") << "workerOption" << 200 << true << "worker" << true;
    // A 403 answer: the body still asks for "company", but nothing counts as saved.
    QTest::newRow("refused update keeps the screen") << "companyOption" << 403 << false << "company" << false;
    // The row rules skipped the update: nothing was stored, so nothing moves on.
    QTest::newRow("no row written keeps the screen") << "workerOption" << 200 << false << "worker" << false;
}

void TestRoleSelectionScreen::choosingARole()
{
    QFETCH(QString, option);
    QFETCH(int, answer);
    QFETCH(bool, rowBack);
    QFETCH(QString, storedRole);
    QFETCH(bool, refreshed);
    testing::GateScreenHost host(QStringLiteral("user-7"), QStringLiteral("/role-selection"));
    // A 200 answer is an array holding the row or nothing. Any other status gets a
    // permission-denied error body with code 42501.
    host.transport->handler = [answer, rowBack, storedRole](const supabase::HttpRequest&) {
        if (answer == 200) {
            return supabase::testing::jsonResponse(
                200, rowBack ? QJsonArray{QJsonObject{{"id", "user-7"}, {"role", storedRole}}} : QJsonArray{});
        }
        return supabase::testing::jsonResponse(answer,
                                               QJsonObject{{"code", "42501"}, {"message", "permission denied"}});
    };
    auto* screen = host.show<RoleSelectionScreen>();
    const std::shared_ptr<SessionRoleCache> cache = host.scope->container().read(sessionRoleCacheProvider);
    // A stale role is seeded so the test can see whether a save empties the cache for this user.
    cache->write(QStringLiteral("user-7"), QStringLiteral("stale"));

    QTest::mouseClick(screen->findChild<QWidget*>(option), Qt::LeftButton);
    QTRY_VERIFY(!screen->isBusy());
    const QList<supabase::HttpRequest> updates = host.transport->requestsTo(QStringLiteral("/rest/v1/users"));
    // Exactly one request in every row, so a refused update is not retried.
    QCOMPARE(updates.size(), 1);
    QCOMPARE(updates[0].method, QByteArray("PATCH"));
    QCOMPARE(bodyOf(updates[0]), (QJsonObject{{"role", storedRole}}));
    // The row filter uses PostgREST's operator form, eq. followed by the user id.
    QCOMPARE(supabase::testing::queryValue(updates[0], QStringLiteral("id")), QStringLiteral("eq.user-7"));
    // The update asks for the written row back.
    QByteArray prefer;
    // Header names are compared case-insensitively, since HTTP header names are not
    // case-sensitive.
    for (const auto& [name, value] : updates[0].headers) {
        if (name.compare("Prefer", Qt::CaseInsensitive) == 0)
            prefer = value;
    }
    QVERIFY(prefer.contains("return=representation"));
    // After a save the cache is emptied and the gate asked again; a failure changes neither.
    QCOMPARE(cache->readRole(QStringLiteral("user-7")).has_value(), !refreshed);
    // QTRY because the gate refresh may follow the save asynchronously.
    QTRY_COMPARE(host.refreshes, refreshed ? 1 : 0);
}

void TestRoleSelectionScreen::optionsIgnoreTapsWhileSaving()
{
    testing::GateScreenHost host(QStringLiteral("user-7"), QStringLiteral("/role-selection"));
    Latch saved;
    // Holding the update on the latch keeps the screen busy while the further taps and the Return
    // key arrive.
    host.transport->gate = &saved;
    host.transport->handler = [](const supabase::HttpRequest&) {
        return supabase::testing::jsonResponse(200, QJsonArray{QJsonObject{{"id", "user-7"}, {"role", "worker"}}});
    };
    auto* screen = host.show<RoleSelectionScreen>();
    QTest::mouseClick(screen->workerOption(), Qt::LeftButton);
    QTRY_VERIFY(saved.hasWaiters());
    QVERIFY(screen->isBusy());
    QTest::mouseClick(screen->companyOption(), Qt::LeftButton);
    QTest::mouseClick(screen->workerOption(), Qt::LeftButton);
    screen->companyOption()->setFocus();
    QTest::keyClick(screen->companyOption(), Qt::Key_Return);
    // None of the taps or the Return key during the save adds a request.
    QCOMPARE(host.transport->requestsTo(QStringLiteral("/rest/v1/users")).size(), 1);
    saved.open();
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(bodyOf(host.transport->requestsTo(QStringLiteral("/rest/v1/users")).at(0)),
             (QJsonObject{{"role", "worker"}}));
    // Usable again afterwards.
    QTest::mouseClick(screen->companyOption(), Qt::LeftButton);
    // After the save finishes, a tap starts a second update.
    QTRY_COMPARE(host.transport->requestsTo(QStringLiteral("/rest/v1/users")).size(), 2);
}

void TestRoleSelectionScreen::withoutASessionNothingIsSaved()
{
    // An empty user id gives a host without a session. The tap returns to idle without any request
    // to the users table.
    testing::GateScreenHost host(QString(), QStringLiteral("/role-selection"));
    auto* screen = host.show<RoleSelectionScreen>();
    QTest::mouseClick(screen->companyOption(), Qt::LeftButton);
    QTRY_VERIFY(!screen->isBusy());
    QVERIFY(host.transport->requestsTo(QStringLiteral("/rest/v1/users")).isEmpty());
}

void TestRoleSelectionScreen::backToLoginSignsOut()
{
    testing::GateScreenHost host(QStringLiteral("user-7"), QStringLiteral("/role-selection"));
    // Every request, the logout included, gets a bare 204.
    host.transport->handler = [](const supabase::HttpRequest&) { return status(204); };
    auto* screen = host.show<RoleSelectionScreen>();
    host.saveShot(QStringLiteral("screen-role-selection"));
    QCOMPARE(screen->backButton()->label(), QStringLiteral("Back to Login"));
    QVERIFY(screen->backButton()->variant() == AppButtonVariant::ghost);
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    QTRY_COMPARE(host.transport->requestsTo(QStringLiteral("/auth/v1/logout")).size(), 1);
    // Signing out clears the current user.
    QTRY_VERIFY(!host.client->auth().currentUser());
}

void TestRoleSelectionScreen::textsFollowTheLanguage()
{
    testing::GateScreenHost host(QStringLiteral("user-7"), QStringLiteral("/role-selection"));
    auto* screen = host.show<RoleSelectionScreen>();
    const AppLocalizations turkish(AppLocale(QStringLiteral("tr")));
    // The locale is set after the screen is shown, so the label and the accessible name are
    // retranslated live.
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
    QCOMPARE(screen->backButton()->label(), turkish.backToLogin());
    QCOMPARE(screen->companyOption()->accessibleName(), turkish.iAmCompany());
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
    QCOMPARE(screen->companyOption()->accessibleName(), QStringLiteral("I am a Company"));
}

QTEST_MAIN(TestRoleSelectionScreen)
#include "tst_role_selection_screen.moc"
