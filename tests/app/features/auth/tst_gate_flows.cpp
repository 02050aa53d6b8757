// The screens of the redirect gate end to end: the real application root offscreen, on the local
// backend of the LocalBackend fixture, driven by clicks and typing as a user would.
#include "app.h"
#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "core/localization/locale_keys.h"
#include "core/theme/app_theme.h"
#include "fake_plugins_test_case.h"
#include "features/auth/presentation/screens/forgot_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/password_recovery_screen.h"
#include "features/auth/presentation/screens/role_selection_screen.h"
#include "features/settings/presentation/screens/language_selection_screen.h"
#include "local_backend.h"
#include "shared/widgets/app/session_boundary.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_text_field.h"
#include "state/provider_container.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QLineEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

using namespace talvine;

namespace {

constexpr int kStepMs = 20000;

// The application offscreen in a window, on `client`.
struct AppWindow {
    std::unique_ptr<QWidget> window = std::make_unique<QWidget>();
    QWidget* root = nullptr;

    explicit AppWindow(supabase::SupabaseClient* client)
    {
        state::ContainerOptions options;
        options.overrides = {supabaseClientProvider.overrideWithValue(client)};
        root = createApplicationRoot(std::move(options));
        auto* layout = new QVBoxLayout(window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(root);
        window->resize(900, 900);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get()))
            qWarning("the window was not exposed");
        window->activateWindow();
    }
    // The application root of the signed-in user; none while a change of the user replaces it.
    TalvineApp* app() const
    {
        auto* boundary = window->findChild<SessionBoundary*>();
        if (!boundary || boundary->isHandlingChange())
            return nullptr;
        return qobject_cast<TalvineApp*>(boundary->child());
    }
    QString location() const
    {
        TalvineApp* a = app();
        return a && a->router() ? a->router()->matchedLocation() : QString();
    }
    // The screen of type S once it is the page shown.
    template <class S> S* waitFor()
    {
        S* screen = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                TalvineApp* a = app();
                screen = a ? qobject_cast<S*>(a->currentPage()) : nullptr;
                if (!screen && a && a->currentPage())
                    screen = a->currentPage()->findChild<S*>();
                return screen && screen->isVisible();
            },
            kStepMs);
        return shown ? screen : nullptr;
    }
};

// Opens an e-mailed link as a browser would and hands the address it leads to back to the app.
void openEmailLink(testing::BackendClient& backend, const QUrl& link)
{
    const supabase::HttpResponse answer = testing::rawRequest("GET", link);
    const QUrl back(QString::fromUtf8(answer.header("Location")));
    QVERIFY2(answer.status >= 300 && answer.status < 400 && back.scheme() == QLatin1String("talvine"),
             qPrintable(QStringLiteral("%1 %2").arg(answer.status).arg(back.toString())));
    backend.links.deliver(back);
}

}  // namespace

class TestGateFlows : public testing::FakePluginsTestCase {
    Q_OBJECT
private slots:
    void initTestCase() { AppTheme::apply(Brightness::light); }
    void languageSignInRoleAndHome();
    void resetLinkRecoveryAndHome();
};

void TestGateFlows::languageSignInRoleAndHome()
{
    testing::BackendClient backend;
    const QString email = testing::freshEmail(QStringLiteral("gate"));
    backend.loginHint = email;
    AppWindow app(backend.client.get());

    // First start: no language yet.
    auto* language = app.waitFor<LanguageSelectionScreen>();
    QVERIFY(language);
    QCOMPARE(app.location(), QStringLiteral("/language-selection"));
    QVERIFY(!language->continueButton()->isEnabled());
    QTest::mouseClick(language->englishTile(), Qt::LeftButton);
    QCOMPARE(plugins().preferences->getString(QString::fromLatin1(LocaleKeys::kSelectedLocale)),
             std::optional<QString>(QStringLiteral("en")));
    QTest::mouseClick(language->continueButton(), Qt::LeftButton);

    // No session: the sign-in screen; Google through the (fake) browser with PKCE.
    auto* login = app.waitFor<LoginScreen>();
    QVERIFY(login);
    QCOMPARE(app.location(), QStringLiteral("/login"));
    QTest::mouseClick(login->googleButton(), Qt::LeftButton);

    // A new account has no role yet.
    auto* role = app.waitFor<RoleSelectionScreen>();
    QVERIFY2(role, qPrintable(app.location()));
    QVERIFY(backend.client->auth().currentSession().has_value());
    QCOMPARE(backend.client->auth().currentUser()->email(), email);
    QVERIFY(!backend.browserReturns.isEmpty());
    QVERIFY(backend.browserReturns.last().toString().startsWith(QLatin1String("talvine://auth")));
    QTest::mouseClick(role->companyOption(), Qt::LeftButton);

    // The role is stored and the gate leads to the company's home.
    QTRY_COMPARE_WITH_TIMEOUT(app.location(), QStringLiteral("/company"), kStepMs);
    supabase::PostgrestBuilder query = backend.client->from(QStringLiteral("users"));
    query.select(QStringLiteral("role")).eq(QStringLiteral("id"), backend.client->auth().currentUser()->id());
    const supabase::PostgrestResponse row = testing::waitForTask(query.execute());
    QCOMPARE(row.data.toArray().at(0).toObject().value(QStringLiteral("role")).toString(), QStringLiteral("company"));
}

void TestGateFlows::resetLinkRecoveryAndHome()
{
    // An account with a role, made by its own sign-in and then signed out.
    const QString email = testing::freshEmail(QStringLiteral("recovery"));
    {
        testing::BackendClient setup;
        const supabase::Session session = setup.signIn(email);
        supabase::PostgrestBuilder upsert = setup->from(QStringLiteral("users"));
        upsert.upsert(QJsonObject{{"id", session.user->id()}, {"email", email}, {"role", "worker"}});
        testing::waitForTask(upsert.execute());
        testing::waitForTask(setup->auth().signOut());
    }
    plugins().preferences->setString(QString::fromLatin1(LocaleKeys::kSelectedLocale), QStringLiteral("en"));

    testing::BackendClient backend;
    AppWindow app(backend.client.get());
    QVERIFY(app.waitFor<LoginScreen>());
    app.app()->router()->go(QStringLiteral("/forgot-password"));
    auto* forgot = app.waitFor<ForgotPasswordScreen>();
    QVERIFY(forgot);
    forgot->emailField()->setFocus();
    QTest::keyClicks(forgot->emailField()->lineEdit(), QStringLiteral(" ") + email + QStringLiteral(" "));
    QTest::mouseClick(forgot->sendButton(), Qt::LeftButton);
    QTRY_VERIFY_WITH_TIMEOUT(forgot->isLinkSent(), kStepMs);
    QCOMPARE(forgot->statusMessage(), std::optional<QString>(QStringLiteral("Reset link sent. Check your inbox.")));

    // The e-mailed link signs the user in for the recovery; the gate holds them on its screen.
    openEmailLink(backend, testing::latestOutboxLink(email));
    auto* recovery = app.waitFor<PasswordRecoveryScreen>();
    QVERIFY2(recovery, qPrintable(app.location()));
    app.app()->router()->go(QStringLiteral("/login"));
    QVERIFY(app.waitFor<PasswordRecoveryScreen>());  // still held there
    recovery = app.waitFor<PasswordRecoveryScreen>();

    const QString password = QStringLiteral("fresh-password-42");
    recovery->newPasswordField()->setFocus();
    QTest::keyClicks(recovery->newPasswordField()->lineEdit(), password);
    QTest::keyClick(recovery->newPasswordField()->lineEdit(), Qt::Key_Return);
    QTest::keyClicks(recovery->confirmField()->lineEdit(), password);
    QTest::keyClick(recovery->confirmField()->lineEdit(), Qt::Key_Return);

    // The toast of the update (shown for three seconds), then the home of the account's role.
    AppToaster* toaster = AppToaster::find(app.app());
    QVERIFY(toaster);
    const auto toastShown = [toaster] {
        for (AppToastView* toast : toaster->toasts())
            if (toast->message() == QLatin1String("Your password has been updated"))
                return true;
        return false;
    };
    QTRY_VERIFY_WITH_TIMEOUT(toastShown(), kStepMs);
    QTRY_COMPARE_WITH_TIMEOUT(app.location(), QStringLiteral("/worker"), kStepMs);
    // The new password signs in.
    const supabase::HttpResponse grant
        = testing::rawTokenGrant(QStringLiteral("password"), QJsonObject{{"email", email}, {"password", password}});
    QCOMPARE(grant.status, 200);
}

QTEST_MAIN(TestGateFlows)
#include "tst_gate_flows.moc"
