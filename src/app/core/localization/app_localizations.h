/*
 * Declares the application's text lookup. A localisation object wraps one AppLocale and turns keys
 * into text through translate, with a named getter for many of the keys. Static members manage the
 * single shared instance: of() hands it out, setCurrent() replaces its locale and notifies
 * widgets, and resolve() picks the locale to install from a saved choice and the system's
 * languages. Each getter looks its text up at call time, so widgets show a new language only once
 * they read their texts again.
 */
#pragma once

// The UI text table (English and Turkish) and the current localisation of the application.
//
// Usage in a widget:
//   const AppLocalizations& l10n = AppLocalizations::of(this);
//   title->setText(l10n.welcomeBack());                  // a key with a getter
//   logout->setText(l10n.translate("logout"));           // a key read by itself
// When the language changes every widget receives QEvent::LanguageChange at once (synchronously,
// down from every top-level window): set your texts again in changeEvent().

#include "core/localization/app_locale.h"

#include <QString>
#include <QStringList>

class QWidget;

namespace talvine {

// A copy is a plain value that keeps its own locale and does not follow later setCurrent calls,
// while the reference returned by of() always reads the current locale.
class AppLocalizations {
public:
    // Any locale is accepted, including an empty or unsupported one; translate then falls back to
    // English.
    explicit AppLocalizations(AppLocale locale) : m_locale(std::move(locale)) {}

    // The locale as it was given, not canonicalised: a deprecated language code stays here, while
    // translate looks up the canonical one.
    const AppLocale& locale() const { return m_locale; }

    // The text of a key in the held locale's language, else the English text, else the key itself.
    QString translate(const QString& key) const;
    // Reads the key as UTF-8; the table's keys are plain ASCII, so they match exactly.
    QString translate(const char* key) const { return translate(QString::fromUtf8(key)); }

    // The localisation of the application, for the widgets under it.
    static const AppLocalizations& of(const QWidget* context);
    // Installs the application's locale and tells every widget (QEvent::LanguageChange).
    // Installing the locale already in place does nothing.
    static void setCurrent(const AppLocale& locale);

    // The keys of the table, in table order.
    static QStringList keys();
    // The language codes the table holds, in order: "en", "tr".
    static QStringList supportedLanguageCodes();
    // The locale the application uses: the chosen one (when set), else the first of the system's
    // preferred languages that the table holds, else English.
    static AppLocale resolve(const AppLocale& chosen, const QStringList& systemLanguages);

    // Each getter passes one fixed key to translate, so its text follows the current locale on
    // every call. If a key is renamed in the table but not in its getter, the getter shows the raw
    // key.
    QString welcomeBack() const { return translate(QStringLiteral("welcome_back")); }
    QString continueWithGoogle() const { return translate(QStringLiteral("continue_with_google")); }
    QString signInFailed() const { return translate(QStringLiteral("sign_in_failed")); }
    QString sessionExpired() const { return translate(QStringLiteral("session_expired")); }
    QString signInAgain() const { return translate(QStringLiteral("sign_in_again")); }
    QString connectWithAmbition() const { return translate(QStringLiteral("connect_with_ambition")); }
    QString discoverEcosystem() const { return translate(QStringLiteral("discover_ecosystem")); }
    QString preferredPlatform() const { return translate(QStringLiteral("preferred_platform")); }
    QString termsPolicy() const { return translate(QStringLiteral("terms_policy")); }
    // language() is the single "Language" label; languages() further down is the comma-separated
    // form field, a different key.
    QString language() const { return translate(QStringLiteral("language")); }
    QString selectLanguage() const { return translate(QStringLiteral("select_language")); }
    QString english() const { return translate(QStringLiteral("english")); }
    QString turkish() const { return translate(QStringLiteral("turkish")); }
    QString cancel() const { return translate(QStringLiteral("cancel")); }
    QString profile() const { return translate(QStringLiteral("profile")); }
    QString theme() const { return translate(QStringLiteral("theme")); }
    QString darkMode() const { return translate(QStringLiteral("dark_mode")); }
    QString lightMode() const { return translate(QStringLiteral("light_mode")); }
    // The text of the "system" key ("System" in English); it is only a label and plays no part in
    // resolve.
    QString system() const { return translate(QStringLiteral("system")); }
    QString account() const { return translate(QStringLiteral("account")); }
    QString changePassword() const { return translate(QStringLiteral("change_password")); }
    QString helpFaq() const { return translate(QStringLiteral("help_faq")); }
    // delete_account and delete_account_confirm_title hold the same texts in both languages but
    // are separate keys, so either can change without the other.
    QString deleteAccount() const { return translate(QStringLiteral("delete_account")); }
    QString deleteAccountConfirmTitle() const { return translate(QStringLiteral("delete_account_confirm_title")); }
    QString deleteAccountConfirmBody() const { return translate(QStringLiteral("delete_account_confirm_body")); }
    QString passwordResetSent() const { return translate(QStringLiteral("password_reset_sent")); }
    // Not the same text as welcomeBack: its rows end in a comma and differ in wording and case.
    QString welcomeBackComma() const { return translate(QStringLiteral("welcome_back_comma")); }
    QString applications() const { return translate(QStringLiteral("applications")); }
    QString interviews() const { return translate(QStringLiteral("interviews")); }
    QString recentApplications() const { return translate(QStringLiteral("recent_applications")); }
    QString errorLoadingApps() const { return translate(QStringLiteral("error_loading_apps")); }
    QString noApplicationsYet() const { return translate(QStringLiteral("no_applications_yet")); }
    QString overview() const { return translate(QStringLiteral("overview")); }
    QString activeJobs() const { return translate(QStringLiteral("active_jobs")); }
    QString candidates() const { return translate(QStringLiteral("candidates")); }
    QString recentApplicants() const { return translate(QStringLiteral("recent_applicants")); }
    QString errorLoadingApplicants() const { return translate(QStringLiteral("error_loading_applicants")); }
    QString noApplicantsYet() const { return translate(QStringLiteral("no_applicants_yet")); }
    // The English text has no trailing punctuation while the Turkish one ends in a colon, so any
    // text joined after it reads differently in each language.
    QString appliedFor() const { return translate(QStringLiteral("applied_for")); }
    QString chat() const { return translate(QStringLiteral("chat")); }
    QString jobs() const { return translate(QStringLiteral("jobs")); }
    QString allJobs() const { return translate(QStringLiteral("all_jobs")); }
    QString saved() const { return translate(QStringLiteral("saved")); }
    QString map() const { return translate(QStringLiteral("map")); }
    QString searchJobs() const { return translate(QStringLiteral("search_jobs")); }
    QString oneLastStep() const { return translate(QStringLiteral("one_last_step")); }
    QString chooseUsage() const { return translate(QStringLiteral("choose_usage")); }
    QString iAmWorker() const { return translate(QStringLiteral("i_am_worker")); }
    QString workerDesc() const { return translate(QStringLiteral("worker_desc")); }
    QString iAmCompany() const { return translate(QStringLiteral("i_am_company")); }
    QString companyDesc() const { return translate(QStringLiteral("company_desc")); }
    QString backToLogin() const { return translate(QStringLiteral("back_to_login")); }
    QString profileInfo() const { return translate(QStringLiteral("profile_info")); }
    QString fullName() const { return translate(QStringLiteral("full_name")); }
    QString phone() const { return translate(QStringLiteral("phone")); }
    QString city() const { return translate(QStringLiteral("city")); }
    QString country() const { return translate(QStringLiteral("country")); }
    QString email() const { return translate(QStringLiteral("email")); }
    QString profession() const { return translate(QStringLiteral("profession")); }
    // The label carries its comma-separated hint in both languages, as do the languages, driving
    // licenses, flexibility, qualities and portfolio links labels.
    QString skills() const { return translate(QStringLiteral("skills")); }
    QString experienceLevel() const { return translate(QStringLiteral("experience_level")); }
    QString expectedSalary() const { return translate(QStringLiteral("expected_salary")); }
    QString workAuth() const { return translate(QStringLiteral("work_auth")); }
    QString availability() const { return translate(QStringLiteral("availability")); }
    QString locationPref() const { return translate(QStringLiteral("location_pref")); }
    QString languages() const { return translate(QStringLiteral("languages")); }
    QString drivingLicenses() const { return translate(QStringLiteral("driving_licenses")); }
    QString flexibility() const { return translate(QStringLiteral("flexibility")); }
    QString qualities() const { return translate(QStringLiteral("qualities")); }
    QString portfolioLinks() const { return translate(QStringLiteral("portfolio_links")); }
    // These document getters return field labels ending in "URL"; they hold no addresses.
    QString passportUrl() const { return translate(QStringLiteral("passport_url")); }
    QString idCardUrl() const { return translate(QStringLiteral("id_card_url")); }
    QString birthCertUrl() const { return translate(QStringLiteral("birth_cert_url")); }
    QString criminalRecordUrl() const { return translate(QStringLiteral("criminal_record_url")); }
    QString schoolDiplomaUrl() const { return translate(QStringLiteral("school_diploma_url")); }
    QString companyType() const { return translate(QStringLiteral("company_type")); }
    QString industry() const { return translate(QStringLiteral("industry")); }
    QString website() const { return translate(QStringLiteral("website")); }
    QString contactPerson() const { return translate(QStringLiteral("contact_person")); }
    QString registrationDocUrl() const { return translate(QStringLiteral("registration_doc_url")); }
    QString activelyHiring() const { return translate(QStringLiteral("actively_hiring")); }
    QString description() const { return translate(QStringLiteral("description")); }
    QString companyDetails() const { return translate(QStringLiteral("company_details")); }
    QString updateFailed() const { return translate(QStringLiteral("update_failed")); }
    QString registrationDocRequired() const { return translate(QStringLiteral("registration_doc_required")); }
    // Keys without a getter, such as logout, settings, save, notifications, sign_out,
    // sign_out_failed and account_not_deleted, are read with translate(key).
    QString couldNotUpdateHiring() const { return translate(QStringLiteral("could_not_update_hiring")); }

private:
    // The only state. The shared instance that of() hands out has this field overwritten in place
    // by setCurrent.
    AppLocale m_locale;
};

}  // namespace talvine
