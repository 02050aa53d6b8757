// The account section on a faked backend: the change-password request (one at a time, its
// success and failure alerts), signing out (its failure shown), and deleting the account behind
// its confirmation, with the session kept when the backend refuses the deletion; the help sheet's
// support address.

#include "clock/manual_clock.h"
#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "settings_screen_host.h"
#include "shared/widgets/animation/motion_effect.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_action_tile.h"
#include "shared/widgets/settings/settings_row_parts.h"
#include "supabase/supabase_client.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

using namespace talvine;
using namespace talvine::testing;

namespace {

// Builds an error body in the auth server's shape: the status code repeated in the body, a fixed
// error_code, and the text under "msg". The tests expect that text to reach the alert unchanged.
// For example, 429 with "For security purposes, wait a minute" becomes the alert's message.
supabase::HttpResponse authFailure(int code, const QString& message)
{
    return supabase::testing::jsonResponse(
        code, QJsonObject{{"code", code}, {"error_code", "unexpected_failure"}, {"msg", message}});
}

// A settings screen on a worker profile whose faked transport answers through the answer callback.
// While answer is unset, every request gets an empty 204.
struct AccountHost {
    // Declared before account, so the screen exists when account reads s.screen: members are
    // initialised in declaration order.
    SettingsHost s{profileRow("worker")};
    SettingsAccountSection* account = s.screen->accountSection();
    // Each test assigns this after construction. The handler looks it up on every request, so an
    // assignment made before the first request still applies.
    std::function<supabase::HttpResponse(const supabase::HttpRequest&)> answer;

    AccountHost()
    {
        // The handler captures this and reads answer only when a request arrives. The tests'
        // callbacks capture their locals by reference, so the host must not outlive the test's
        // locals.
        s.host.gate.transport->handler
            = [this](const supabase::HttpRequest& r) { return answer ? answer(r) : supabase::testing::status(204); };
    }
    // The number of recorded requests that requestsTo matches for the suffix. For example,
    // sent("/recover") stays 1 after two taps on the change-password tile.
    int sent(const QString& suffix) const { return s.host.gate.transport->requestsTo(suffix).size(); }
    // True while the client's auth still holds a current user; the sign-out and deletion tests
    // watch this to tell whether the session ended.
    bool signedIn() const { return s.host.gate.client->auth().currentUser().has_value(); }
    // The open confirmation's button.
    QWidget* confirmButton(const char* name) const
    {
        // Every bottom sheet under the window is searched for a child with the object name, and
        // the first match is returned.
        for (AppBottomSheet* sheet : s.host.window->findChildren<AppBottomSheet*>()) {
            if (QWidget* button = sheet->findChild<QWidget*>(QLatin1String(name)))
                return button;
        }
        // Null until a sheet has built the button, which is why callers wait on it with
        // QTRY_VERIFY before clicking.
        return nullptr;
    }
};

// How opaque the end is drawn now: its fade's opacity, or -1 when it is drawn as it is.
qreal fadeOf(const QWidget* end)
{
    // qobject_cast gives null when there is no graphics effect or it is of another type; both read
    // as -1, "drawn as it is".
    const auto* effect = qobject_cast<const MotionEffect*>(end->graphicsEffect());
    return effect ? effect->opacity() : -1;
}

}  // namespace

class TestSettingsAccountSection : public QObject {
    Q_OBJECT
private slots:
    // The light theme is applied once for all the tests.
    void initTestCase() { AppTheme::apply(Brightness::light); }
    // Runs after every test, even one that stopped at a failed comparison, so a Turkish locale
    // switched on by theAlertFollowsTheLanguage cannot carry into later tests.
    void cleanup() { AppLocalizations::setCurrent(AppLocale(QStringLiteral("en"))); }

    // Each row gives the status the backend answers with, the alert variant it should produce
    // (stored as int for the test column), and the alert's title and message. For 429, the message
    // column is also the text authFailure sends.
    void passwordReset_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("variant");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("message");
        QTest::newRow("sent") << 200 << int(AppAlertVariant::success) << "Password reset link sent"
                              << "Password reset link sent to user-1@example.com";
        QTest::newRow("refused") << 429 << int(AppAlertVariant::destructive) << "Sign in failed"
                                 << "For security purposes, wait a minute";
    }
    void passwordReset()
    {
        QFETCH(int, status);
        QFETCH(int, variant);
        QFETCH(QString, title);
        QFETCH(QString, message);
        AccountHost a;
        // While the latch is set as the transport's gate, the request stays in flight until
        // held.open(). This is what lets the spinner and isSending be checked mid-request.
        Latch held;
        a.s.host.gate.transport->gate = &held;
        a.answer = [&](const supabase::HttpRequest&) {
            return status == 200 ? supabase::testing::jsonResponse(200, QJsonObject{}) : authFailure(status, message);
        };
        // Two quick taps send one request; the tile spins meanwhile.
        a.account->sendPasswordResetEmail();
        // The second tap goes to the tile's card while the first request is still held.
        QTest::mouseClick(a.account->changePasswordTile()->card(), Qt::LeftButton);
        // Waits until the transport has recorded the request, since sending is asynchronous.
        QTRY_COMPARE(a.sent("/recover"), 1);
        QVERIFY(a.account->isSending());
        QVERIFY(a.account->changePasswordTile()->trailing()->inherits("talvine::CircularSpinner"));
        // The request carries the profile's e-mail in its body and the password-recovery redirect
        // in its query.
        const supabase::HttpRequest request = a.s.host.gate.transport->requestsTo("/recover").first();
        QCOMPARE(supabase::testing::bodyOf(request).value("email").toString(), QStringLiteral("user-1@example.com"));
        QVERIFY(request.url.query(QUrl::FullyDecoded).contains("redirect_to=talvine://auth/password-recovery"));
        // The gate is cleared before the latch opens, so the transport keeps no pointer to a local
        // that goes away when the test ends.
        a.s.host.gate.transport->gate = nullptr;
        held.open();
        QTRY_VERIFY(a.account->alert());
        QVERIFY(!a.account->isSending());
        QCOMPARE(int(a.account->alert()->variant()), variant);
        QCOMPARE(a.account->alert()->title(), title);
        QCOMPARE(a.account->alert()->message(), message);
        // Still one request after the answer: the second tap was dropped, not queued.
        QCOMPARE(a.sent("/recover"), 1);
    }

    // The chevron fades into the spinner when a request starts, and back when it ends.
    void theChevronAndTheSpinnerCrossFade()
    {
        // The cross-fade is stepped with clock.advance below, so its progress is checked at exact
        // points instead of in real time.
        ManualClock clock;
        AccountHost a;
        Latch held;
        a.s.host.gate.transport->gate = &held;
        a.answer = [](const supabase::HttpRequest&) { return supabase::testing::jsonResponse(200, QJsonObject{}); };
        SettingsActionTile* tile = a.account->changePasswordTile();
        QWidget* chevron = tile->chevron();
        QCOMPARE(tile->trailing(), chevron);
        // Before any request, the chevron is the trailing widget and has no fade effect.
        QCOMPARE(fadeOf(chevron), -1.0);

        // The tile object stays the same; only its trailing widget changes.
        a.account->sendPasswordResetEmail();
        QCOMPARE(a.account->changePasswordTile(), tile);
        // A QPointer, so the test can later see the spinner being destroyed.
        QPointer<QWidget> spinner = tile->trailing();
        QVERIFY(spinner->inherits("talvine::CircularSpinner"));
        QVERIFY(tile->isCrossFading());
        // At the start of the fade, the chevron is fully opaque and the spinner fully transparent.
        QCOMPARE(fadeOf(chevron), 1.0);
        QCOMPARE(fadeOf(spinner), 0.0);
        // Halfway through the fade, the chevron is roughly half faded and the two opacities add up
        // to 1 within 0.01. For example, 0.5 and 0.5.
        clock.advance(SettingsAccountSection::kTrailingCrossFadeMs / 2);
        QVERIFY2(fadeOf(chevron) > 0.3 && fadeOf(chevron) < 0.7, qPrintable(QString::number(fadeOf(chevron))));
        QVERIFY(qAbs(fadeOf(chevron) + fadeOf(spinner) - 1.0) < 0.01);
        QVERIFY(chevron->isVisible() && spinner->isVisible());
        // After the full duration, the chevron is hidden and the spinner's effect is gone (-1).
        clock.advance(SettingsAccountSection::kTrailingCrossFadeMs / 2);
        QVERIFY(!tile->isCrossFading());
        QVERIFY(!chevron->isVisible());
        QVERIFY(spinner->isVisible());
        QCOMPARE(fadeOf(spinner), -1.0);

        a.s.host.gate.transport->gate = nullptr;
        held.open();
        QTRY_VERIFY(!a.account->isSending());
        QCOMPARE(a.account->changePasswordTile(), tile);
        QCOMPARE(tile->trailing(), chevron);
        // When sending ends, trailing points back to the chevron at once, while the fade back is
        // still running with the spinner visible.
        QVERIFY(tile->isCrossFading());
        QVERIFY(spinner && spinner->isVisible());
        clock.advance(SettingsAccountSection::kTrailingCrossFadeMs);
        QVERIFY(!tile->isCrossFading());
        // Waited for rather than checked at once, since the spinner goes away only after the fade
        // back has finished.
        QTRY_VERIFY(spinner.isNull());
        QVERIFY(chevron->isVisible());
        QCOMPARE(fadeOf(chevron), -1.0);
        QVERIFY(a.account->alert());
    }

    // Both rows expect the local session to end; logged marks the 500 case, where a warning is
    // expected.
    void signOut_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("logged");
        QTest::newRow("signed out") << 204 << false;
        QTest::newRow("the server fails: signed out here all the same") << 500 << true;
    }
    void signOut()
    {
        QFETCH(int, status);
        QFETCH(bool, logged);
        AccountHost a;
        a.answer = [&](const supabase::HttpRequest&) {
            return status == 204 ? supabase::testing::status(204) : authFailure(status, QStringLiteral("logout broke"));
        };
        // Registered before the click. QTest also fails the test if the expected warning is never
        // emitted.
        if (logged)
            QTest::ignoreMessage(QtWarningMsg,
                                 QRegularExpression(QStringLiteral("^Ending the session on the server failed")));
        // Held in a QPointer because the section may be destroyed once the user is signed out.
        QPointer<SettingsAccountSection> account = a.account;
        QTest::mouseClick(buttonLabelled(account, QStringLiteral("Logout")), Qt::LeftButton);
        QTRY_VERIFY(!a.signedIn());
        QTRY_COMPARE(a.sent("/logout"), 1);
        // Either the section is gone, or it shows no alert: a failed server logout does not
        // surface as an alert here.
        QVERIFY(!account || !account->alert());
    }

    // Each row gives whether the confirmation is accepted, the status the delete_user procedure
    // answers with, and whether the session should end.
    void deleteAccount_data()
    {
        QTest::addColumn<bool>("confirm");
        QTest::addColumn<int>("rpcStatus");
        QTest::addColumn<bool>("deleted");
        QTest::newRow("cancelled") << false << 204 << false;
        QTest::newRow("confirmed") << true << 204 << true;
        QTest::newRow("confirmed, refused by the backend") << true << 500 << false;
    }
    void deleteAccount()
    {
        QFETCH(bool, confirm);
        QFETCH(int, rpcStatus);
        QFETCH(bool, deleted);
        AccountHost a;
        // Only the procedure call takes the row's status. Every other request, the logout
        // included, gets an empty 204.
        a.answer = [&](const supabase::HttpRequest& r) {
            if (r.url.path().endsWith("/rpc/delete_user"))
                return rpcStatus == 204 ? supabase::testing::status(204)
                                        : refusal(rpcStatus, "P0001", QStringLiteral("the account is locked"));
            return supabase::testing::status(204);
        };
        QPointer<SettingsAccountSection> account = a.account;
        QTest::mouseClick(buttonLabelled(account, QStringLiteral("Delete Account")), Qt::LeftButton);
        // The confirmation sheet appears asynchronously; wait until the chosen button exists
        // before clicking it.
        QTRY_VERIFY(a.confirmButton(confirm ? "confirmAccept" : "confirmCancel"));
        QTest::mouseClick(a.confirmButton(confirm ? "confirmAccept" : "confirmCancel"), Qt::LeftButton);
        if (!confirm) {
            // Cancelling closes every sheet, sends no procedure call and keeps the user signed in.
            QTRY_VERIFY(a.s.host.window->findChildren<AppBottomSheet*>().isEmpty());
            QCOMPARE(a.sent("/rpc/delete_user"), 0);
            QVERIFY(a.signedIn());
            return;
        }
        // Confirming sends the procedure call exactly once.
        QTRY_COMPARE(a.sent("/rpc/delete_user"), 1);
        if (deleted) {
            // After a successful deletion the user is signed out, with one logout request.
            QTRY_VERIFY(!a.signedIn());
            QCOMPARE(a.sent("/logout"), 1);
            return;
        }
        // A refused deletion is shown with a fixed title and the backend's own message, keeps the
        // session and sends no logout.
        QTRY_VERIFY(account->alert());
        QCOMPARE(account->alert()->title(), QStringLiteral("Account not deleted"));
        QCOMPARE(account->alert()->message(), QStringLiteral("the account is locked"));
        QVERIFY(a.signedIn());
        QCOMPARE(a.sent("/logout"), 0);
    }

    // The alert shows anew in the language chosen while it shows: its title from the text table,
    // the server's words as they came.
    void theAlertFollowsTheLanguage_data()
    {
        // action picks the scenario; english and turkish are the expected titles; message is the
        // server's text, which must stay the same in both languages.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QString>("english");
        QTest::addColumn<QString>("turkish");
        QTest::addColumn<QString>("message");
        QTest::newRow("reset link sent") << "reset sent"
                                         << "Password reset link sent"
                                         << QString::fromUtf8("Şifre sıfırlama bağlantısı gönderildi")
                                         << "Password reset link sent to user-1@example.com";
        QTest::newRow("reset refused") << "reset refused"
                                       << "Sign in failed" << QString::fromUtf8("Giriş başarısız")
                                       << "For security purposes, wait a minute";
        QTest::newRow("deletion refused")
            << "deletion refused"
            << "Account not deleted" << QString::fromUtf8("Hesap silinemedi") << "the account is locked";
    }
    void theAlertFollowsTheLanguage()
    {
        QFETCH(QString, action);
        QFETCH(QString, english);
        QFETCH(QString, turkish);
        QFETCH(QString, message);
        AccountHost a;
        // The reset succeeds only for the "reset sent" row and is refused with 429 otherwise. The
        // deletion procedure is always refused with the row's message.
        a.answer = [&](const supabase::HttpRequest& r) {
            if (r.url.path().endsWith("/recover"))
                return action == QLatin1String("reset sent") ? supabase::testing::jsonResponse(200, QJsonObject{})
                                                             : authFailure(429, message);
            if (r.url.path().endsWith("/rpc/delete_user"))
                return refusal(500, "P0001", message);
            return supabase::testing::status(204);
        };
        // The deletion path goes through the confirmation sheet; both reset paths call the section
        // directly.
        if (action == QLatin1String("deletion refused")) {
            a.account->showDeleteAccountConfirmation();
            QTRY_VERIFY(a.confirmButton("confirmAccept"));
            QTest::mouseClick(a.confirmButton("confirmAccept"), Qt::LeftButton);
        } else {
            a.account->sendPasswordResetEmail();
        }
        QTRY_VERIFY(a.account->alert());
        QCOMPARE(a.account->alert()->title(), english);

        // Switching the locale retitles the alert already on screen without recreating the
        // request; cleanup restores English even if this fails.
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
        QCOMPARE(a.account->alert()->title(), turkish);
        QCOMPARE(a.account->alert()->message(), message);
        AppLocalizations::setCurrent(AppLocale(QStringLiteral("en")));
        QCOMPARE(a.account->alert()->title(), english);
        QCOMPARE(a.account->alert()->message(), message);
    }

    void helpSheetReadsAsTextAndLinksTheSupportAddress()
    {
        AccountHost a;
        // Clicking the help tile's card opens the help sheet.
        QTest::mouseClick(a.account->helpTile()->card(), Qt::LeftButton);
        QAbstractButton* link = nullptr;
        // The assignment inside the macro is wrapped in extra parentheses so that it is read as a
        // condition; link holds the found button afterwards.
        QTRY_VERIFY((link = a.s.host.window->findChild<QAbstractButton*>("supportEmailLink")));
        auto* sheet = a.s.host.window->findChild<AppBottomSheet*>();
        QVERIFY(sheet);
        // The first line reads as one line of text: the address right after "For support, contact "
        // on the same line, the full stop right after it; the sheet is as tall as its text.
        QWidget* line = link->parentWidget();
        // Only direct children count, so text nested deeper is not taken for the two parts around
        // the link.
        QList<AppText*> parts = line->findChildren<AppText*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(parts.size(), 2);
        // Waits for the panel to be visible so that geometries are laid out before they are
        // compared.
        QTRY_VERIFY(sheet->panel()->isVisible());
        auto* area = sheet->findChild<QAbstractScrollArea*>();
        // QRect::right() is left + width - 1, so right() + 1 == left() means the widgets touch
        // with no gap. For example, text ending at x 119 and the link starting at x 120.
        QCOMPARE(parts[0]->geometry().right() + 1, link->geometry().left());
        QCOMPARE(link->geometry().right() + 1, parts[1]->geometry().left());
        QVERIFY(std::abs(link->geometry().center().y() - parts[0]->geometry().center().y()) <= 2);
        QCOMPARE(line->height(), parts[0]->height());
        // A scroll range of 0 means the sheet shows all of its content without scrolling.
        QCOMPARE(area->verticalScrollBar()->maximum(), 0);
        // Below it the text's own lines: an empty one and the four of the questions.
        QList<AppText*> rest = line->parentWidget()->findChildren<AppText*>(QString(), Qt::FindDirectChildrenOnly);
        QCOMPARE(rest.size(), 1);
        // The single remaining text wraps to five lines at its own width: one empty line and four
        // question lines.
        QCOMPARE(rest[0]->lineCountForWidth(rest[0]->width()), 5);
        QTest::mouseClick(link, Qt::LeftButton);
        // The click goes through the faked URL launcher, which records exactly one mailto address.
        QTRY_COMPARE(a.s.host.gate.plugins->urlLauncher->launched.size(), 1);
        QCOMPARE(a.s.host.gate.plugins->urlLauncher->launched.first(),
                 QUrl(QStringLiteral("mailto:support@talvine.app")));
    }
};

QTEST_MAIN(TestSettingsAccountSection)
#include "tst_settings_account_section.moc"
