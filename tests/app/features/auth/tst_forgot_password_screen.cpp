/*
 * Drives ForgotPasswordScreen inside a GateScreenHost opened at /forgot-password, with the host's
 * fake transport answering /recover. Validation rows check the error shown and that nothing is
 * sent for bad input, while valid input is sent trimmed with the app's recovery redirect. A Latch
 * gate holds a request open to observe the loading state and check that a click while busy is
 * ignored. After success the heading, button label and status change, and another click resends.
 * Other tests cover the failure message, returning to the first state and going back to sign in.
 */
#include "core/theme/app_theme.h"
#include "features/auth/presentation/screens/forgot_password_screen.h"
#include "gate_screen_host.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/paint/app_text.h"

#include <QLineEdit>
#include <QTest>

using namespace talvine;
using supabase::testing::bodyOf;
using supabase::testing::jsonResponse;
using supabase::testing::queryValue;
using supabase::testing::status;

class TestForgotPasswordScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void emailValidation_data();
    void emailValidation();
    void sendThenResend();
    void failureShowsTheAuthSentence();
    void useDifferentEmailRestoresTheFirstState();
    void backGoesToSignIn();
};

void TestForgotPasswordScreen::emailValidation_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("error");  // empty: valid, and sent trimmed
    QTest::newRow("empty") << ""
                           << "Email is required";
    QTest::newRow("spaces only") << "   "
                                 << "Email is required";
    QTest::newRow("no at sign") << "ada.example.com"
                                << "Enter a valid email";
    QTest::newRow("spaces around a valid address") << "  ada@example.com "
                                                   << "";
    // Only the at sign is checked, so "a@b" passes without a dot.
    QTest::newRow("an at sign is enough") << "a@b"
                                          << "";
}

void TestForgotPasswordScreen::emailValidation()
{
    QFETCH(QString, typed);
    QFETCH(QString, error);
    testing::GateScreenHost host(QString(), QStringLiteral("/forgot-password"));
    host.transport->handler = [](const supabase::HttpRequest&) { return jsonResponse(200, QJsonObject{}); };
    auto* screen = host.show<ForgotPasswordScreen>();
    screen->emailField()->setText(typed);
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    if (!error.isEmpty()) {
        QCOMPARE(screen->emailField()->errorText(), std::optional<QString>(error));
        QVERIFY(host.transport->requestsTo(QStringLiteral("/recover")).isEmpty());
        return;
    }
    QTRY_VERIFY(screen->isLinkSent());
    const QList<supabase::HttpRequest> sent = host.transport->requestsTo(QStringLiteral("/recover"));
    QCOMPARE(sent.size(), 1);
    QCOMPARE(bodyOf(sent[0]).value(QStringLiteral("email")).toString(), typed.trimmed());
    QCOMPARE(queryValue(sent[0], QStringLiteral("redirect_to")), QStringLiteral("talvine://auth/password-recovery"));
}

void TestForgotPasswordScreen::sendThenResend()
{
    testing::GateScreenHost host(QString(), QStringLiteral("/forgot-password"));
    Latch answered;
    // With the gate set, a request waits at the latch; hasWaiters turns true once it is waiting,
    // which is when the button should be loading.
    host.transport->gate = &answered;
    host.transport->handler = [](const supabase::HttpRequest&) { return jsonResponse(200, QJsonObject{}); };
    auto* screen = host.show<ForgotPasswordScreen>();
    QCOMPARE(screen->heading()->text(), QStringLiteral("Enter your email"));
    QCOMPARE(screen->sendButton()->label(), QStringLiteral("Send Reset Link"));
    QVERIFY(!screen->differentEmailButton()->isVisible());
    screen->emailField()->setText(QStringLiteral("ada@example.com"));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    QTRY_VERIFY(answered.hasWaiters());
    QVERIFY(screen->sendButton()->isLoading());
    // The count of one after the latch opens shows this click sent nothing.
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);  // ignored while busy
    answered.open();
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(host.transport->requestsTo(QStringLiteral("/recover")).size(), 1);
    QVERIFY(screen->isLinkSent());
    QCOMPARE(screen->heading()->text(), QStringLiteral("Link sent"));
    QCOMPARE(screen->sendButton()->label(), QStringLiteral("Resend Reset Link"));
    QCOMPARE(screen->statusMessage(), std::optional<QString>(QStringLiteral("Reset link sent. Check your inbox.")));
    QCOMPARE(screen->statusAlert()->title(), QStringLiteral("Email sent"));
    QVERIFY(screen->differentEmailButton()->isVisible());
    host.saveShot(QStringLiteral("screen-forgot-password-sent"));

    // Clicking again after success resends; the status text changes to "sent again" while the
    // screen stays in its sent state.
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    QTRY_COMPARE(host.transport->requestsTo(QStringLiteral("/recover")).size(), 2);
    QTRY_VERIFY(!screen->isBusy());
    QCOMPARE(screen->statusMessage(),
             std::optional<QString>(QStringLiteral("Reset link sent again. Check your inbox.")));
    QVERIFY(screen->isLinkSent());
}

void TestForgotPasswordScreen::failureShowsTheAuthSentence()
{
    testing::GateScreenHost host(QString(), QStringLiteral("/forgot-password"));
    host.transport->handler = [](const supabase::HttpRequest&) {
        return jsonResponse(429,
                            QJsonObject{{"code", 429},
                                        {"error_code", "over_email_send_rate_limit"},
                                        {"msg", "  email rate limit exceeded  "}});
    };
    auto* screen = host.show<ForgotPasswordScreen>();
    screen->emailField()->setText(QStringLiteral("ada@example.com"));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    // The auth message is shown trimmed in the destructive style, and the typed email stays in the
    // field.
    QTRY_VERIFY(screen->statusMessage().has_value());
    QCOMPARE(screen->statusVariant(), AppAlertVariant::destructive);
    QCOMPARE(*screen->statusMessage(), QStringLiteral("email rate limit exceeded"));
    QCOMPARE(screen->statusAlert()->title(), QStringLiteral("Could not send reset email"));
    QVERIFY(!screen->isLinkSent());
    QCOMPARE(screen->emailField()->text(), QStringLiteral("ada@example.com"));
}

void TestForgotPasswordScreen::useDifferentEmailRestoresTheFirstState()
{
    testing::GateScreenHost host(QString(), QStringLiteral("/forgot-password"));
    host.transport->handler = [](const supabase::HttpRequest&) { return jsonResponse(200, QJsonObject{}); };
    auto* screen = host.show<ForgotPasswordScreen>();
    screen->emailField()->setText(QStringLiteral("ada@example.com"));
    QTest::mouseClick(screen->sendButton(), Qt::LeftButton);
    QTRY_VERIFY(screen->isLinkSent());
    // Focus is moved to the send button first, so the later check shows that the different-email
    // action puts focus on the email field's line edit.
    screen->sendButton()->setFocus();
    QTest::mouseClick(screen->differentEmailButton(), Qt::LeftButton);
    QCOMPARE(screen->sendButton()->label(), QStringLiteral("Send Reset Link"));
    QCOMPARE(screen->heading()->text(), QStringLiteral("Enter your email"));
    QVERIFY(!screen->statusAlert()->isVisible());
    QVERIFY(!screen->differentEmailButton()->isVisible());
    QTRY_VERIFY(screen->emailField()->lineEdit()->hasFocus());
}

void TestForgotPasswordScreen::backGoesToSignIn()
{
    testing::GateScreenHost host(QString(), QStringLiteral("/forgot-password"));
    auto* screen = host.show<ForgotPasswordScreen>();
    QCOMPARE(screen->backButton()->label(), QStringLiteral("Back to Sign In"));
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    // QTRY waits because the route change may not be applied before the click returns.
    QTRY_COMPARE(host.router->currentLocation(), QStringLiteral("/login"));
}

QTEST_MAIN(TestForgotPasswordScreen)
#include "tst_forgot_password_screen.moc"
