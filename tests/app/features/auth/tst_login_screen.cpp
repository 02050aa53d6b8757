#include "clock/manual_clock.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "gate_screen_host.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"

#include <QTest>

#include <stdexcept>

using namespace talvine;

class TestLoginScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void failedSignInShowsTheAlertAndTheNextAttemptClearsIt();
    void textsFollowTheLanguage();
};

void TestLoginScreen::failedSignInShowsTheAlertAndTheNextAttemptClearsIt()
{
    ManualClock clock;
    testing::GateScreenHost host;
    Latch browserOpened;
    int attempts = 0;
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
    QTRY_COMPARE(attempts, 2);
    QVERIFY(!screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorMessage(), std::nullopt);
    QVERIFY(screen->isBusy());
    QVERIFY(google->isLoading());
    QTest::mouseClick(google, Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(attempts, 2);
    QCOMPARE(host.plugins->urlLauncher->launched.size(), 2);
    // The page opened: the sign-in of the PKCE flow with Google, returning to the app.
    const QUrl page = host.plugins->urlLauncher->launched.last();
    QVERIFY(page.path().endsWith(QLatin1String("/authorize")));
    QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("provider")), QStringLiteral("google"));
    QCOMPARE(QUrlQuery(page).queryItemValue(QStringLiteral("redirect_to"), QUrl::FullyDecoded),
             QStringLiteral("talvine://auth"));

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
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
    const AppLocalizations turkish(AppLocale(QStringLiteral("tr")));
    QCOMPARE(screen->googleButton()->label(), turkish.continueWithGoogle());
    QVERIFY(turkish.continueWithGoogle() != AppLocalizations(AppLocale(QStringLiteral("en"))).continueWithGoogle());
    QCOMPARE(screen->findChild<AuthHeroHeader*>()->title(), turkish.connectWithAmbition());
    QCOMPARE(screen->errorAlert()->title(), turkish.signInFailed());
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
    QCOMPARE(screen->googleButton()->label(), QStringLiteral("Continue with Google"));
}

QTEST_MAIN(TestLoginScreen)
#include "tst_login_screen.moc"
