/*
 * Tests for the sign-in screen shown alone in a GateScreenHost with a ManualClock: a failing and
 * then a held browser launch, texts that follow the current locale, app links that come back with
 * errors, and an expired session. Each test builds its own host and shows the screen. It drives
 * the screen with clicks, or delivers links through the fake app-links plugin, and then checks the
 * alert, the error message and the busy state. The error message outlives one screen instance. A
 * LoginScreen shown later on the same host still carries it until the next Google tap clears it.
 */
#include "clock/manual_clock.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "gate_screen_host.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"

#include <QJsonObject>
#include <QTest>

#include <stdexcept>

using namespace talvine;

class TestLoginScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void failedSignInShowsTheAlertAndTheNextAttemptClearsIt();
    void textsFollowTheLanguage();
    void failedLinksShowTheirMessage_data();
    void failedLinksShowTheirMessage();
    void anExpiredSessionIsSaidSo();
};

void TestLoginScreen::failedSignInShowsTheAlertAndTheNextAttemptClearsIt()
{
    ManualClock clock;
    testing::GateScreenHost host;
    Latch browserOpened;
    int attempts = 0;
    // The fake launcher throws on the first launch, so the first tap fails. Every later launch
    // waits on the latch, which keeps the screen busy until browserOpened.open() is called. That
    // window is what lets the test check the loading state and a repeated tap.
    host.plugins->urlLauncher->onLaunch = [&](QUrl) -> QCoro::Task<void> {
        ++attempts;
        if (attempts == 1)
            throw std::runtime_error("no browser");
        co_await browserOpened.wait();
    };
    auto* screen = host.show<LoginScreen>();
    AppButton* google = screen->googleButton();
    QCOMPARE(google->label(), QStringLiteral("Continue with Google"));
    QVERIFY(!screen->errorAlert()->isVisible());

    QTest::mouseClick(google, Qt::LeftButton);
    // QTRY because the failure reaches the screen only after the launch task has thrown.
    QTRY_COMPARE(screen->errorMessage(), std::optional<QString>(QStringLiteral("Google sign in failed")));
    QVERIFY(screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorAlert()->title(), QStringLiteral("Sign in failed"));
    QCOMPARE(screen->errorAlert()->message(), QStringLiteral("Google sign in failed"));
    QVERIFY(!screen->isBusy());
    QVERIFY(!google->isLoading());
    clock.advance(2000);  // the typed title complete
    host.saveShot(QStringLiteral("screen-login-failed"));

    // The next attempt clears the alert before it starts; a second tap while busy is ignored.
    QTest::mouseClick(google, Qt::LeftButton);
    // The count reaches 2 only once the second launch has actually started. The checks that follow
    // show the alert is already hidden by then.
    QTRY_COMPARE(attempts, 2);
    QVERIFY(!screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorMessage(), std::nullopt);
    QVERIFY(screen->isBusy());
    QVERIFY(google->isLoading());
    // This tap lands while the second launch still waits on the latch. processEvents lets any
    // queued handling run before the test confirms that no third launch happened.
    QTest::mouseClick(google, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(attempts, 2);
    // The launcher records a URL for the throwing call too, so both attempts are in the list.
    QCOMPARE(host.plugins->urlLauncher->launched.size(), 2);
    // The page opened: the sign-in of the PKCE flow with Google, returning to the app.
    const QUrl page = host.plugins->urlLauncher->launched.last();
    QVERIFY(page.path().endsWith(QLatin1String("/authorize")));
    QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    // redirect_to is read fully decoded because it is a URL nested inside the query string.
    QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded),
             QStringLiteral("talvine://auth"));

    // Releasing the latch ends the launch. The screen leaves the busy state without setting an
    // error.
    browserOpened.open();
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(screen->errorMessage(), std::nullopt);
    // The screen itself never navigates.
    QCOMPARE(host.router->currentLocation(), QStringLiteral("/login"));
}

void TestLoginScreen::textsFollowTheLanguage()
{
    ManualClock clock;
    testing::GateScreenHost host;
    auto* screen = host.show<LoginScreen>();
    // The locale is switched after the screen is built, so these checks show the screen
    // retranslates live.
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
    const AppLocalizations turkish(AppLocale(QStringLiteral("tr")));
    QCOMPARE(screen->googleButton()->label(), turkish.continueWithGoogle());
    // Guards against a false pass: if the Turkish and English texts were equal, the label
    // comparison would prove nothing.
    QVERIFY(turkish.continueWithGoogle() != AppLocalizations(AppLocale(QStringLiteral("en"))).continueWithGoogle());
    QCOMPARE(screen->findChild<AuthHeroHeader*>()->title(), turkish.connectWithAmbition());
    QCOMPARE(screen->errorAlert()->title(), turkish.signInFailed());
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
    QCOMPARE(screen->googleButton()->label(), QStringLiteral("Continue with Google"));
}

void TestLoginScreen::failedLinksShowTheirMessage_data()
{
    // In the expected messages, the description's plus signs become spaces. When there is no
    // description, the bare error code is shown.
    QTest::addColumn<QString>("link");  // as the browser hands it back
    QTest::addColumn<bool>("verifierStored");
    QTest::addColumn<QString>("message");
    // The error is carried in both the query and the fragment, and the message is taken from
    // error_description.
    QTest::newRow("access denied")
        << "talvine://auth?error=access_denied&error_code=access_denied&error_description=Sign+in+was+cancelled"
           "#error=access_denied&error_code=access_denied&error_description=Sign+in+was+cancelled&sb="
        << true << "Sign in was cancelled";
    QTest::newRow("an error without a description") << "talvine://auth?error=server_error" << true << "server_error";
    // A code arrives without a Google tap on this host, so no verifier exists to exchange it with.
    // The message shown is the client's own.
    QTest::newRow("no verifier for the code")
        << "talvine://auth?code=c-1" << false
        << "PKCE code verifier not found in storage. This can happen if the auth flow was initiated in another app "
           "or on another device.";
    QTest::newRow("the exchange refused")
        << "talvine://auth?code=c-2" << true << "invalid flow state, no valid flow state found";
}

void TestLoginScreen::failedLinksShowTheirMessage()
{
    QFETCH(QString, link);
    QFETCH(bool, verifierStored);
    QFETCH(QString, message);
    ManualClock clock;
    testing::GateScreenHost host;
    // The token exchange gets a 404 error body with a code, a message and an API-version header.
    // Every other request gets a bare 404.
    host.transport->handler = [](const supabase::HttpRequest& r) {
        if (r.url.path().endsWith(QLatin1String("/token")))
            return supabase::testing::jsonResponse(
                404,
                QJsonObject{{"code", "flow_state_not_found"},
                            {"message", "invalid flow state, no valid flow state found"}},
                {{"X-Supabase-Api-Version", "2024-01-01"}});
        return supabase::testing::status(404);
    };
    auto* screen = host.show<LoginScreen>();
    // Tapping Google first starts the flow from this screen, so a code in the delivered link has a
    // verifier to go with it.
    if (verifierStored) {
        // The page was opened from the screen.
        QTest::mouseClick(screen->googleButton(), Qt::LeftButton);
        QTRY_COMPARE(host.plugins->urlLauncher->launched.size(), 1);
        QTRY_VERIFY(!screen->isBusy());
    }
    QVERIFY(!screen->errorAlert()->isVisible());

    // The link arrives through the fake app-links plugin, the way a browser hands it back, and not
    // through the screen.
    host.plugins->appLinks->deliver(QUrl(link));
    QTRY_COMPARE(screen->errorMessage(), std::optional<QString>(message));
    QVERIFY(screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorAlert()->title(), QStringLiteral("Sign in failed"));
    QCOMPARE(screen->errorAlert()->message(), message);
    // A failed link must leave no session behind.
    QVERIFY(!host.client->auth().currentSession());

    // A screen built later (the sign-in screen of a new root) still says it, until the next try.
    screen = host.show<LoginScreen>();
    QCOMPARE(screen->errorMessage(), std::optional<QString>(message));
    // The next Google tap clears the carried message on the new screen as well.
    QTest::mouseClick(screen->googleButton(), Qt::LeftButton);
    QTRY_VERIFY(!screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorMessage(), std::nullopt);
}

void TestLoginScreen::anExpiredSessionIsSaidSo()
{
    ManualClock clock;
    testing::GateScreenHost host;
    auto* screen = host.show<LoginScreen>();
    // The signal is emitted directly on the client's auth, and the alert is checked without
    // waiting. The message shown is the screen's own text, not the reason passed with the signal.
    emit host.client->auth().sessionExpired(QStringLiteral("Invalid Refresh Token: Refresh Token Not Found"));
    QVERIFY(screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorAlert()->title(), QStringLiteral("Session expired"));
    QCOMPARE(screen->errorMessage(),
             std::optional<QString>(QStringLiteral("Your session has ended. Please sign in again.")));
    clock.advance(2000);
    host.saveShot(QStringLiteral("screen-login-session-expired"));

    // Switching the locale afterwards retranslates the session-expired title and message too.
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
    const AppLocalizations turkish(AppLocale(QStringLiteral("tr")));
    QCOMPARE(screen->errorAlert()->title(), turkish.sessionExpired());
    QCOMPARE(screen->errorAlert()->message(), turkish.signInAgain());
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
}

QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
