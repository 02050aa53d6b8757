/*
 * Tests for the password recovery screen in a GateScreenHost signed in as user-3 at
 * /password-recovery. They cover field validation, submitting with Return, a refused update, and
 * the back button while an update is pending. The fake transport answers the user update. The
 * tests count the requests to /auth/v1/user and read their JSON body to see what password was
 * sent. A successful update shows a toast and leads to "/". A failure keeps the typed text, the
 * route and an error alert.
 */
#include "clock/manual_clock.h"
#include "core/theme/app_theme.h"
#include "features/auth/presentation/screens/password_recovery_screen.h"
#include "gate_screen_host.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/form/app_text_field.h"

#include <QLineEdit>
#include <QTest>

using namespace talvine;
using supabase::testing::bodyOf;
using supabase::testing::jsonResponse;

namespace {

// The answer to a successful user update: a JSON user object for user-3.
supabase::HttpResponse userAnswer()
{
    return jsonResponse(200, QJsonObject{{"id", "user-3"}, {"email", "user-3@example.com"}});
}

}  // namespace

class TestPasswordRecoveryScreen : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void validation_data();
    void validation();
    void submittingTheConfirmationRunsTheUpdate();
    void failureKeepsTheUserOnTheScreen();
    void backIsInactiveWhileBusy();
};

void TestPasswordRecoveryScreen::validation_data()
{
    QTest::addColumn<QString>("password");
    QTest::addColumn<QString>("confirmation");
    QTest::addColumn<QString>("passwordError");
    QTest::addColumn<QString>("confirmationError");
    // A non-empty value is the password expected in the request body.
    QTest::addColumn<QString>("sent");  // empty: nothing sent
    QTest::newRow("both empty") << ""
                                << ""
                                << "Password is required"
                                << "Password is required"
                                << "";
    // Trimmed, the text has 7 characters, so it fails the 8-character rule even though it is 11
    // characters long raw.
    QTest::newRow("seven and spaces") << "  abcdefg  "
                                      << "  abcdefg  "
                                      << "Use at least 8 characters"
                                      << "Use at least 8 characters"
                                      << "";
    // The confirmation gets the length error, not a mismatch, so length is checked before the two
    // fields are compared.
    QTest::newRow("short confirmation reports the length") << "abcdefgh"
                                                           << "abc"
                                                           << ""
                                                           << "Use at least 8 characters"
                                                           << "";
    QTest::newRow("mismatch") << "abcdefgh"
                              << "abcdefgX"
                              << ""
                              << "Passwords do not match"
                              << "";
    // Both texts trim to "abcdefgh", so they match, and the trimmed value is what gets sent.
    QTest::newRow("trimmed texts match") << "abcdefgh "
                                         << " abcdefgh"
                                         << ""
                                         << ""
                                         << "abcdefgh";
}

void TestPasswordRecoveryScreen::validation()
{
    QFETCH(QString, password);
    QFETCH(QString, confirmation);
    QFETCH(QString, passwordError);
    QFETCH(QString, confirmationError);
    QFETCH(QString, sent);
    ManualClock clock;
    // Constructed with a user id and a starting route, so the screen has a signed-in user to
    // update.
    testing::GateScreenHost host(QStringLiteral("user-3"), QStringLiteral("/password-recovery"));
    host.transport->handler = [](const supabase::HttpRequest&) { return userAnswer(); };
    auto* screen = host.show<PasswordRecoveryScreen>();
    screen->newPasswordField()->setText(password);
    screen->confirmField()->setText(confirmation);
    QTest::mouseClick(screen->updateButton(), Qt::LeftButton);
    // errorText is optional, so an empty expected string stands for no error at all.
    const auto expected = [](const QString& e) { return e.isEmpty() ? std::nullopt : std::optional<QString>(e); };
    QCOMPARE(screen->newPasswordField()->errorText(), expected(passwordError));
    QCOMPARE(screen->confirmField()->errorText(), expected(confirmationError));
    // When nothing is expected to be sent, the check runs right after the click with no wait.
    if (sent.isEmpty()) {
        QVERIFY(host.transport->requestsTo(QStringLiteral("/auth/v1/user")).isEmpty());
        return;
    }
    // QTRY because the update request goes out asynchronously after the click.
    QTRY_COMPARE(host.transport->requestsTo(QStringLiteral("/auth/v1/user")).size(), 1);
    QCOMPARE(bodyOf(host.transport->requestsTo(QStringLiteral("/auth/v1/user")).at(0)).value("password").toString(),
             sent);
}

void TestPasswordRecoveryScreen::submittingTheConfirmationRunsTheUpdate()
{
    ManualClock clock;
    testing::GateScreenHost host(QStringLiteral("user-3"), QStringLiteral("/password-recovery"));
    host.transport->handler = [](const supabase::HttpRequest&) { return userAnswer(); };
    auto* screen = host.show<PasswordRecoveryScreen>();
    screen->newPasswordField()->setFocus();
    // Thirteen characters with an inner space, so it passes the length rule and shows the space is
    // kept in the body.
    QTest::keyClicks(screen->newPasswordField()->lineEdit(), QStringLiteral("correct horse"));
    // Submitting the first field moves on to the confirmation.
    QTest::keyClick(screen->newPasswordField()->lineEdit(), Qt::Key_Return);
    QVERIFY(screen->confirmField()->lineEdit()->hasFocus());
    QTest::keyClicks(screen->confirmField()->lineEdit(), QStringLiteral("correct horse"));
    // Typing both fields sends nothing; only submitting the confirmation does.
    QVERIFY(host.transport->requestsTo(QStringLiteral("/auth/v1/user")).isEmpty());
    QTest::keyClick(screen->confirmField()->lineEdit(), Qt::Key_Return);
    QTRY_COMPARE(host.transport->requestsTo(QStringLiteral("/auth/v1/user")).size(), 1);
    const supabase::HttpRequest update = host.transport->requestsTo(QStringLiteral("/auth/v1/user")).at(0);
    QCOMPARE(update.method, QByteArray("PUT"));
    QCOMPARE(bodyOf(update).value("password").toString(), QStringLiteral("correct horse"));
    // A successful update shows exactly one toast and then moves the router to "/".
    QTRY_COMPARE(host.toastMessages(), QStringList{QStringLiteral("Your password has been updated")});
    QTRY_COMPARE(host.router->currentLocation(), QStringLiteral("/"));
    QCOMPARE(screen->errorMessage(), std::nullopt);
}

void TestPasswordRecoveryScreen::failureKeepsTheUserOnTheScreen()
{
    testing::GateScreenHost host(QStringLiteral("user-3"), QStringLiteral("/password-recovery"));
    // Every request is refused with a 422 body whose msg is the server's text. The screen must
    // show that text without an "Exception: " prefix.
    host.transport->handler = [](const supabase::HttpRequest&) {
        return jsonResponse(422,
                            QJsonObject{{"code", 422},
                                        {"error_code", "same_password"},
                                        {"msg", "New password should be different from the old password."}});
    };
    auto* screen = host.show<PasswordRecoveryScreen>();
    screen->newPasswordField()->setText(QStringLiteral("abcdefgh"));
    screen->confirmField()->setText(QStringLiteral("abcdefgh"));
    QTest::mouseClick(screen->updateButton(), Qt::LeftButton);
    QTRY_VERIFY(screen->errorMessage().has_value());
    QVERIFY(!screen->errorMessage()->contains(QLatin1String("Exception: ")));
    QVERIFY(screen->errorMessage()->contains(QLatin1String("different from the old password")));
    QVERIFY(screen->errorAlert()->isVisible());
    QCOMPARE(screen->errorAlert()->title(), QStringLiteral("Error"));
    host.saveShot(QStringLiteral("screen-password-recovery-error"));
    // The typed password is kept so the user can correct it without typing it again.
    QCOMPARE(screen->newPasswordField()->text(), QStringLiteral("abcdefgh"));
    QCOMPARE(host.router->currentLocation(), QStringLiteral("/password-recovery"));
    QVERIFY(!screen->isBusy());
}

void TestPasswordRecoveryScreen::backIsInactiveWhileBusy()
{
    testing::GateScreenHost host(QStringLiteral("user-3"), QStringLiteral("/password-recovery"));
    Latch answered;
    // The transport holds each request on the latch until it opens. hasWaiters therefore shows the
    // update is in flight and the screen is busy.
    host.transport->gate = &answered;
    host.transport->handler = [](const supabase::HttpRequest&) { return userAnswer(); };
    auto* screen = host.show<PasswordRecoveryScreen>();
    screen->newPasswordField()->setText(QStringLiteral("abcdefgh"));
    screen->confirmField()->setText(QStringLiteral("abcdefgh"));
    QTest::mouseClick(screen->updateButton(), Qt::LeftButton);
    QTRY_VERIFY(answered.hasWaiters());
    // A back tap during the update must not navigate away.
    QTest::mouseClick(screen->backButton(), Qt::LeftButton);
    QCoreApplication::processEvents();
    QCOMPARE(host.router->currentLocation(), QStringLiteral("/password-recovery"));
    // Releasing the answer lets the update finish and the screen leave the busy state.
    answered.open();
    QTRY_VERIFY(!screen->isBusy());
}

QTEST_MAIN(TestPasswordRecoveryScreen)
#include "tst_password_recovery_screen.moc"
