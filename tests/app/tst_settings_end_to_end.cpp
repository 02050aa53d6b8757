// The settings screen on the real application root against the local backend, signed in through
// the real sign-in flow: a demo worker changes their city and finds it again after a restart,
// turns the window dark at once, switches the interface to Turkish and back and signs out; a demo
// company opens the visa guidance hub and a provider's page.

#include "app_machine.h"
#include "backend_test_client.h"
#include "core/theme/app_theme.h"
#include "dashboard_screen_host.h"
#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "features/settings/presentation/screens/language_selection_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "features/settings/presentation/widgets/company_visa_guidance_sheet.h"
#include "features/settings/presentation/widgets/settings_account_section.h"
#include "features/settings/presentation/widgets/settings_appearance_section.h"
#include "features/settings/presentation/widgets/settings_company_role_read_card.h"
#include "features/settings/presentation/widgets/settings_company_role_section.h"
#include "features/settings/presentation/widgets/settings_language_section.h"
#include "features/settings/presentation/widgets/settings_profile_info_section.h"
#include "features/settings/presentation/widgets/settings_role_section.h"
#include "screen_lookup.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/button/app_clickable.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/nav/app_screen_header.h"
#include "shared/widgets/nav/app_side_nav.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/settings/settings_action_tile.h"
#include "shared/widgets/settings/settings_editable_section.h"
#include "shared/widgets/settings/settings_form_actions.h"
#include "shared/widgets/settings/settings_form_card.h"

#include <QLineEdit>
#include <QScopeGuard>
#include <QSqlQuery>
#include <QTest>
#include <QUuid>

using namespace talvine;
using namespace talvine::testing;

namespace {

constexpr int kTimeoutMs = kEndToEndTimeoutMs;

class Machine : public DesktopMachine {
public:
    // Opens the Profile tab and waits for the profile; nullptr when it does not come.
    SettingsScreen* openSettings(const QString& side)
    {
        // Both the branch's location and its scaffold must be present before tab(4) is clicked; if
        // either is missing after kTimeoutMs, nullptr comes back and no tab is touched.
        if (!QTest::qWaitFor([&] { return location() == side && find<DashboardBranchScaffold>(); }, kTimeoutMs))
            return nullptr;
        // Index 4 is expected to lead to side plus "/profile", for example "/worker/profile"; the
        // wait below checks for exactly that location.
        tab(4);
        SettingsScreen* screen = nullptr;
        const bool shown = QTest::qWaitFor(
            [&] {
                // The pointer is taken again on every poll, so a SettingsScreen found before the
                // route changed is not kept, and it stays null while the location differs.
                screen = location() == side + QStringLiteral("/profile") ? find<SettingsScreen>() : nullptr;
                // A screen alone is not enough: the wait ends only once profile() is non-null, so
                // callers can read the sections straight away.
                return screen && screen->profile();
            },
            kTimeoutMs);
        // If the screen appears but its profile never does, the result is still nullptr.
        return shown ? screen : nullptr;
    }
};

// findChildren also returns hidden widgets, so the first visible AppClickable with that accessible
// name wins; with no match the result is nullptr.
AppClickable* visibleClickable(QWidget* root, const QString& name)
{
    for (AppClickable* item : root->findChildren<AppClickable*>()) {
        if (item->isVisible() && item->accessibleName() == name)
            return item;
    }
    return nullptr;
}

// Reads the database directly, not through the app; a failed query, a missing row and a null city
// all give an empty QString.
QString cityOf(const QString& userId)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("select city from public.users where id = cast(? as uuid)"));
    query.addBindValue(userId);
    return query.exec() && query.next() ? query.value(0).toString() : QString();
}

// The query result is not checked, so a failed restore passes silently.
void setCity(const QString& userId, const QString& city)
{
    QSqlQuery query(BackendTestClient::database());
    query.prepare(QStringLiteral("update public.users set city = ? where id = cast(? as uuid)"));
    query.addBindValue(city);
    query.addBindValue(userId);
    query.exec();
}

// Picks a language on the language screen and continues back to the settings.
void chooseLanguage(Machine& machine, SettingsScreen* screen, const QString& tile)
{
    // The language row leads to "/language-selection"; a tile is picked there, then Continue is
    // pressed.
    QTest::mouseClick(screen->languageSection()->row(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/language-selection"), kTimeoutMs);
    QTRY_VERIFY_WITH_TIMEOUT(machine.find<LanguageSelectionScreen>(), kTimeoutMs);
    QTest::mouseClick(visibleClickable(machine.find<LanguageSelectionScreen>(), tile), Qt::LeftButton);
    QTest::mouseClick(visibleButton(machine.find<LanguageSelectionScreen>(), QStringLiteral("Continue / Devam Et")),
                      Qt::LeftButton);
    // The return location is fixed to the worker's profile, so this helper fits only the worker
    // side.
    QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/worker/profile"), kTimeoutMs);
}

}  // namespace

class TestSettingsEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void workerKeepsTheCityThemeLanguageAndSignsOut()
    {
        // The city is read before anything changes, so the scope guard below can put it back even
        // when a QVERIFY returns early.
        const QString original = cityOf(demo::workerDren.id);
        // Id128 gives 32 hex digits and left(6) keeps six, for example "Peja 3f9a0c", so each run
        // saves a value the row did not hold before.
        const QString city = QStringLiteral("Peja ") + QUuid::createUuid().toString(QUuid::Id128).left(6);
        const auto restore = qScopeGuard([&] { setCity(demo::workerDren.id, original); });

        Machine machine;
        machine.signIn(demo::workerDren.email);
        SettingsScreen* screen = machine.openSettings(QStringLiteral("/worker"));
        QVERIFY(screen);
        SettingsProfileInfoSection* info = screen->infoSection();
        QTest::mouseClick(info->section()->editLink(), Qt::LeftButton);
        QTRY_VERIFY(info->form());
        // Field index 2 is the one the checks below read back as the city, both on screen and in
        // the database.
        info->fields()[2]->setText(city);
        QTest::mouseClick(info->form()->actions()->saveButton(), Qt::LeftButton);
        // The form must close first; only then are the shown text and the stored row compared.
        QTRY_VERIFY_WITH_TIMEOUT(!info->isEditing(), kTimeoutMs);
        QTRY_VERIFY_WITH_TIMEOUT(visibleTexts(info).contains(city), kTimeoutMs);
        QCOMPARE(cityOf(demo::workerDren.id), city);

        // The same machine starts again: the stored session, and the city from the backend.
        machine.stop();
        // After open() the old screen pointer belongs to the stopped root, so openSettings is
        // called again.
        machine.open();
        screen = machine.openSettings(QStringLiteral("/worker"));
        QVERIFY(screen);
        QTRY_VERIFY_WITH_TIMEOUT(visibleTexts(screen->infoSection()).contains(city), kTimeoutMs);

        // Dark at once, and back.
        QTest::mouseClick(screen->appearanceSection()->tiles()[2], Qt::LeftButton);
        // Tile 2 is expected to give dark and tile 1 light, as the two brightness checks assert.
        QTRY_COMPARE(AppTheme::brightnessOf(machine.root.get()), Brightness::dark);
        // Beyond the theme's flag, the window colour itself must turn dark: its lightness has to
        // fall below 0.5.
        QVERIFY(machine.root->palette().color(QPalette::Window).lightnessF() < 0.5);
        QTest::mouseClick(screen->appearanceSection()->tiles()[1], Qt::LeftButton);
        QTRY_COMPARE(AppTheme::brightnessOf(machine.root.get()), Brightness::light);

        // Turkish and back.
        chooseLanguage(machine, screen, QString::fromUtf8("Türkçe"));
        // The same screen pointer is kept across the language change, so its header text is
        // expected to change in place.
        QTRY_COMPARE(screen->header()->titleText()->text(), QStringLiteral("Profil"));
        QCOMPARE(screen->languageSection()->currentLanguageName(), QString::fromUtf8("Türkçe"));
        QVERIFY(visibleButton(screen, QString::fromUtf8("Çıkış Yap")));
        chooseLanguage(machine, screen, QStringLiteral("English"));
        QTRY_COMPARE(screen->header()->titleText()->text(), QStringLiteral("Profile"));

        // Signing out leads to the sign-in screen.
        QTest::mouseClick(visibleButton(screen, QStringLiteral("Logout")), Qt::LeftButton);
        // Pressing the logout button should end the session and lead back to the sign-in route.
        QTRY_COMPARE_WITH_TIMEOUT(machine.location(), QStringLiteral("/login"), kTimeoutMs);
    }

    void companyOpensTheVisaHubAndAProvider()
    {
        Machine machine;
        machine.signIn(demo::companyBosphorus.email);
        SettingsScreen* screen = machine.openSettings(QStringLiteral("/company"));
        QVERIFY(screen);
        // The cast gives null unless the role section holds the company variant, so this also
        // checks that the company side is shown.
        auto* company = qobject_cast<SettingsCompanyRoleSection*>(screen->roleSection()->section());
        QVERIFY(company);
        QTest::mouseClick(company->readCard()->visaTile()->card(), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(machine.find<CompanyVisaGuidanceSheet>(), kTimeoutMs);
        CompanyVisaGuidanceSheet* sheet = machine.find<CompanyVisaGuidanceSheet>();
        // Typing in lower case still matches "United Kingdom", so the search has to ignore case.
        QTest::keyClicks(sheet->searchField()->lineEdit(), "united");
        QCOMPARE(sheet->shownCountries(), QStringList{"United Kingdom"});
        QTest::mouseClick(visibleButton(sheet, QStringLiteral("Provider")), Qt::LeftButton);
        // The fake launcher records each launch; exactly one must happen before its address is
        // compared.
        QTRY_COMPARE_WITH_TIMEOUT(machine.plugins.urlLauncher->launched.size(), 1, kTimeoutMs);
        QCOMPARE(machine.plugins.urlLauncher->launched.first(), QUrl(QStringLiteral("https://www.vfsglobal.com")));
    }
};

QTEST_MAIN(TestSettingsEndToEnd)
#include "tst_settings_end_to_end.moc"
