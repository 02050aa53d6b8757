/*
 * Tests the English and Turkish translation tables. It covers key lookup and its fallbacks, each
 * typed getter against its key, canonical language codes, the delegate's support check, and how a
 * locale is resolved from a chosen locale and a system list. It also tests how setCurrent sends a
 * language change to widgets. cleanup makes English current again after each test function, so no
 * test depends on the locale another one left.
 */
#include "core/localization/app_localizations.h"
#include "core/localization/app_localizations_delegate.h"

#include <QApplication>
#include <QLabel>
#include <QTest>
#include <QWidget>
#include <optional>

using namespace talvine;

using Getter = QString (AppLocalizations::*)() const;
// Registers the getter's member-function-pointer type so that a data row can carry one.
Q_DECLARE_METATYPE(Getter)
Q_DECLARE_METATYPE(talvine::AppLocale)

namespace {

// Counts the language changes it hears and shows the current text of one key.
class Retranslating : public QLabel {
public:
    // retranslate runs once in the constructor, so the label has text before any change arrives.
    explicit Retranslating(QWidget* parent = nullptr) : QLabel(parent) { retranslate(); }
    // Read by the test to check that a repeated setCurrent sends no LanguageChange.
    int changes = 0;

protected:
    void changeEvent(QEvent* e) override
    {
        // Only LanguageChange is counted and retranslated; every event, this one included, still
        // reaches QLabel below.
        if (e->type() == QEvent::LanguageChange) {
            ++changes;
            retranslate();
        }
        QLabel::changeEvent(e);
    }

private:
    // of(this) reads the locale this widget sees, so the text follows setCurrent.
    void retranslate() { setText(AppLocalizations::of(this).welcomeBack()); }
};

}  // namespace

class TestAppLocalizations : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { AppLocalizations::setCurrent(AppLocale(QStringLiteral("en"))); }
    void translate_data();
    void translate();
    void gettersReadTheirKeys_data();
    void gettersReadTheirKeys();
    void canonicalCodes_data();
    void canonicalCodes();
    void delegate();
    void resolve_data();
    void resolve();
    void languageChangeReachesEveryWidgetAtOnce();
};

void TestAppLocalizations::translate_data()
{
    // Each row gives a language name, a key and the exact text translate must return.
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("text");
    // The Turkish rows cover non-ASCII letters, a dotted capital İ, an apostrophe inside a word
    // and a long text of several sentences.
    QTest::newRow("tr welcome_back") << "tr"
                                     << "welcome_back" << u"Tekrar Hoş Geldiniz"_qs;
    QTest::newRow("en welcome_back") << "en"
                                     << "welcome_back"
                                     << "Welcome Back";
    QTest::newRow("tr dotted capital") << "tr"
                                       << "english" << u"İngilizce"_qs;
    QTest::newRow("tr apostrophe") << "tr"
                                   << "choose_usage" << u"Talvine'yu nasıl kullanmak istediğinizi seçin"_qs;
    // A key can be in the table without any getter, and translate still reads it.
    QTest::newRow("tr key without getter") << "tr"
                                           << "logout" << u"Çıkış Yap"_qs;
    QTest::newRow("en last key") << "en"
                                 << "could_not_update_hiring"
                                 << "Could not update hiring status";
    QTest::newRow("tr long text")
        << "tr"
        << "delete_account_confirm_body"
        << u"Hesabınızı silmek istediğinizden emin misiniz? Bu işlem geri alınamaz ve tüm verileriniz kalıcı olarak silinecektir."_qs;
    // A key with no entry comes back as the key itself, in either language.
    QTest::newRow("en missing key") << "en"
                                    << "no_such_key"
                                    << "no_such_key";
    QTest::newRow("tr missing key") << "tr"
                                    << "no_such_key"
                                    << "no_such_key";
    // German has no table, so the English text is used.
    QTest::newRow("language without a table falls back to English") << "de"
                                                                    << "cancel"
                                                                    << "Cancel";
    // Only the language part counts, so tr_TR reads the Turkish table.
    QTest::newRow("country code is ignored") << "tr_TR"
                                             << "cancel" << u"İptal"_qs;
}

void TestAppLocalizations::translate()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    QFETCH(QString, text);
    // fromName parses names such as tr_TR; a fresh object is built for each row, so the current
    // locale plays no part here.
    QCOMPARE(AppLocalizations(AppLocale::fromName(language)).translate(key), text);
}

void TestAppLocalizations::gettersReadTheirKeys_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<Getter>("getter");
    // Each row is named after its key, so a failure names the key it concerns.
    auto row = [](const char* key, Getter g) { QTest::newRow(key) << QString::fromLatin1(key) << g; };
    // Each getter is paired with the snake_case key it should read; a getter added without a row
    // here goes untested.
    row("welcome_back", &AppLocalizations::welcomeBack);
    row("continue_with_google", &AppLocalizations::continueWithGoogle);
    row("sign_in_failed", &AppLocalizations::signInFailed);
    row("session_expired", &AppLocalizations::sessionExpired);
    row("sign_in_again", &AppLocalizations::signInAgain);
    row("connect_with_ambition", &AppLocalizations::connectWithAmbition);
    row("discover_ecosystem", &AppLocalizations::discoverEcosystem);
    row("preferred_platform", &AppLocalizations::preferredPlatform);
    row("terms_policy", &AppLocalizations::termsPolicy);
    row("language", &AppLocalizations::language);
    row("select_language", &AppLocalizations::selectLanguage);
    row("english", &AppLocalizations::english);
    row("turkish", &AppLocalizations::turkish);
    row("cancel", &AppLocalizations::cancel);
    row("profile", &AppLocalizations::profile);
    row("theme", &AppLocalizations::theme);
    row("dark_mode", &AppLocalizations::darkMode);
    row("light_mode", &AppLocalizations::lightMode);
    row("system", &AppLocalizations::system);
    row("account", &AppLocalizations::account);
    row("change_password", &AppLocalizations::changePassword);
    row("help_faq", &AppLocalizations::helpFaq);
    row("delete_account", &AppLocalizations::deleteAccount);
    row("delete_account_confirm_title", &AppLocalizations::deleteAccountConfirmTitle);
    row("delete_account_confirm_body", &AppLocalizations::deleteAccountConfirmBody);
    row("password_reset_sent", &AppLocalizations::passwordResetSent);
    row("welcome_back_comma", &AppLocalizations::welcomeBackComma);
    row("applications", &AppLocalizations::applications);
    row("interviews", &AppLocalizations::interviews);
    row("recent_applications", &AppLocalizations::recentApplications);
    row("error_loading_apps", &AppLocalizations::errorLoadingApps);
    row("no_applications_yet", &AppLocalizations::noApplicationsYet);
    row("overview", &AppLocalizations::overview);
    row("active_jobs", &AppLocalizations::activeJobs);
    row("candidates", &AppLocalizations::candidates);
    row("recent_applicants", &AppLocalizations::recentApplicants);
    row("error_loading_applicants", &AppLocalizations::errorLoadingApplicants);
    row("no_applicants_yet", &AppLocalizations::noApplicantsYet);
    row("applied_for", &AppLocalizations::appliedFor);
    row("chat", &AppLocalizations::chat);
    row("jobs", &AppLocalizations::jobs);
    row("all_jobs", &AppLocalizations::allJobs);
    row("saved", &AppLocalizations::saved);
    row("map", &AppLocalizations::map);
    row("search_jobs", &AppLocalizations::searchJobs);
    row("one_last_step", &AppLocalizations::oneLastStep);
    row("choose_usage", &AppLocalizations::chooseUsage);
    row("i_am_worker", &AppLocalizations::iAmWorker);
    row("worker_desc", &AppLocalizations::workerDesc);
    row("i_am_company", &AppLocalizations::iAmCompany);
    row("company_desc", &AppLocalizations::companyDesc);
    row("back_to_login", &AppLocalizations::backToLogin);
    row("profile_info", &AppLocalizations::profileInfo);
    row("full_name", &AppLocalizations::fullName);
    row("phone", &AppLocalizations::phone);
    row("city", &AppLocalizations::city);
    row("country", &AppLocalizations::country);
    row("email", &AppLocalizations::email);
    row("profession", &AppLocalizations::profession);
    row("skills", &AppLocalizations::skills);
    row("experience_level", &AppLocalizations::experienceLevel);
    row("expected_salary", &AppLocalizations::expectedSalary);
    row("work_auth", &AppLocalizations::workAuth);
    row("availability", &AppLocalizations::availability);
    row("location_pref", &AppLocalizations::locationPref);
    row("languages", &AppLocalizations::languages);
    row("driving_licenses", &AppLocalizations::drivingLicenses);
    row("flexibility", &AppLocalizations::flexibility);
    row("qualities", &AppLocalizations::qualities);
    row("portfolio_links", &AppLocalizations::portfolioLinks);
    row("passport_url", &AppLocalizations::passportUrl);
    row("id_card_url", &AppLocalizations::idCardUrl);
    row("birth_cert_url", &AppLocalizations::birthCertUrl);
    row("criminal_record_url", &AppLocalizations::criminalRecordUrl);
    row("school_diploma_url", &AppLocalizations::schoolDiplomaUrl);
    row("company_type", &AppLocalizations::companyType);
    row("industry", &AppLocalizations::industry);
    row("website", &AppLocalizations::website);
    row("contact_person", &AppLocalizations::contactPerson);
    row("registration_doc_url", &AppLocalizations::registrationDocUrl);
    row("actively_hiring", &AppLocalizations::activelyHiring);
    row("description", &AppLocalizations::description);
    row("company_details", &AppLocalizations::companyDetails);
    row("update_failed", &AppLocalizations::updateFailed);
    row("registration_doc_required", &AppLocalizations::registrationDocRequired);
    // The same key as a translate row above, checked here through its getter.
    row("could_not_update_hiring", &AppLocalizations::couldNotUpdateHiring);
}

void TestAppLocalizations::gettersReadTheirKeys()
{
    QFETCH(QString, key);
    QFETCH(Getter, getter);
    for (const char* language : {"en", "tr"}) {
        // Here AppLocale is built from the bare code, not parsed with fromName.
        const AppLocalizations l10n(AppLocale(QString::fromLatin1(language)));
        QCOMPARE((l10n.*getter)(), l10n.translate(key));
        // A missing key comes back as itself, so a text equal to the key means the key is absent
        // from that table.
        QVERIFY2((l10n.*getter)() != key, "every getter's key is in the table");
    }
    // Every key has its own Turkish text or at least a text of its own (no empty entries).
    QVERIFY(!AppLocalizations(AppLocale(QStringLiteral("tr"))).translate(key).trimmed().isEmpty());
}

void TestAppLocalizations::canonicalCodes_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("canonical");
    // Deprecated language codes are replaced by their current forms.
    QTest::newRow("in") << "in"
                        << "id";
    QTest::newRow("iw") << "iw"
                        << "he";
    QTest::newRow("ji") << "ji"
                        << "yi";
    QTest::newRow("jw") << "jw"
                        << "jv";
    QTest::newRow("mo") << "mo"
                        << "ro";
    // The replacement applies to a three-letter code as well.
    QTest::newRow("three letters") << "yuu"
                                   << "yug";
    // Codes without a replacement, known or unknown, pass through unchanged.
    QTest::newRow("en unchanged") << "en"
                                  << "en";
    QTest::newRow("tr unchanged") << "tr"
                                  << "tr";
    QTest::newRow("unknown unchanged") << "xx"
                                       << "xx";
}

void TestAppLocalizations::canonicalCodes()
{
    QFETCH(QString, code);
    QFETCH(QString, canonical);
    QCOMPARE(AppLocale(code).canonicalLanguageCode(), canonical);
}

void TestAppLocalizations::delegate()
{
    // Only English and Turkish have tables, so German is not supported.
    QVERIFY(AppLocalizationsDelegate::isSupported(AppLocale(QStringLiteral("en"))));
    // A country part does not affect support.
    QVERIFY(AppLocalizationsDelegate::isSupported(AppLocale(QStringLiteral("tr"), QStringLiteral("TR"))));
    QVERIFY(!AppLocalizationsDelegate::isSupported(AppLocale(QStringLiteral("de"))));
    // load gives a localizations object for the locale, read here through a getter.
    QCOMPARE(AppLocalizationsDelegate::load(AppLocale(QStringLiteral("tr"))).cancel(), u"İptal"_qs);
    QVERIFY(!AppLocalizationsDelegate::shouldReload());
}

void TestAppLocalizations::resolve_data()
{
    QTest::addColumn<AppLocale>("chosen");
    QTest::addColumn<QStringList>("system");
    QTest::addColumn<QString>("language");
    // A chosen locale wins even when the system list holds only English.
    QTest::newRow("chosen wins") << AppLocale(QStringLiteral("tr")) << QStringList{"en-US"} << "tr";
    // With no choice, the first system language that has a table wins: de-DE is skipped and tr-TR
    // is taken before en-US is reached.
    QTest::newRow("first supported system language") << AppLocale() << QStringList{"de-DE", "tr-TR", "en-US"} << "tr";
    QTest::newRow("no supported system language: English") << AppLocale() << QStringList{"de-DE", "fr"} << "en";
    // An empty system list also ends at English.
    QTest::newRow("no system languages: English") << AppLocale() << QStringList{} << "en";
}

void TestAppLocalizations::resolve()
{
    QFETCH(AppLocale, chosen);
    QFETCH(QStringList, system);
    QFETCH(QString, language);
    // Only the language code of the result is compared.
    QCOMPARE(AppLocalizations::resolve(chosen, system).languageCode, language);
}

void TestAppLocalizations::languageChangeReachesEveryWidgetAtOnce()
{
    QWidget window;
    // The label sits inside a child widget, so the change has to reach more than top-level
    // widgets.
    auto* nested = new Retranslating(new QWidget(&window));
    Retranslating otherWindow;  // a second top-level window
    // English is current at this point, as cleanup after the earlier tests left it.
    QCOMPARE(nested->text(), QStringLiteral("Welcome Back"));

    // Switching to Turkish must reach both the nested label and the second top-level label.
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
    // No event loop turn needed: the texts are already new.
    QCOMPARE(nested->text(), u"Tekrar Hoş Geldiniz"_qs);
    QCOMPARE(otherWindow.text(), u"Tekrar Hoş Geldiniz"_qs);
    // of() on a widget reflects the new current locale.
    QCOMPARE(AppLocalizations::of(nested).locale().languageCode, QStringLiteral("tr"));

    // Installing the same locale again tells nobody.
    const int before = nested->changes;
    // The same code again, compared with the count taken just before.
    AppLocalizations::setCurrent(AppLocale(QStringLiteral("tr")));
    QCOMPARE(nested->changes, before);
}

// QTEST_MAIN creates a QApplication, which the widgets in this test need.
QTEST_MAIN(TestAppLocalizations)
#include "tst_app_localizations.moc"
