/*
 * Backs the localisation class with an English and Turkish text table, built once from a static
 * row list. A single process-wide instance handles every lookup and locale change. translate
 * searches the instance's canonical language, then English, then returns the key itself.
 * setCurrent updates that instance, switches the toolkit's translations and sends a
 * language-change event to each top-level window. The table is read-only after its first use, so
 * setCurrent is the only code that changes shared state.
 */
#include "core/localization/app_localizations.h"

#include "core/localization/toolkit_translations.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

namespace talvine {
namespace {

// One table row; all three pointers point at string literals with static lifetime, so a row owns
// nothing.
struct Entry {
    // An ASCII key, read with fromLatin1 when the table is built.
    const char* key;
    // Every row supplies both texts, so every key lands in both language tables, and translate's
    // fallback to English only matters for languages other than these two.
    const char16_t* en;
    const char16_t* tr;
};

// The UI's vocabulary: key, English, Turkish.
const Entry kEntries[] = {
    {"welcome_back", u"Welcome Back", u"Tekrar Hoş Geldiniz"},
    {"continue_with_google", u"Continue with Google", u"Google ile Devam Et"},
    {"sign_in_failed", u"Sign in failed", u"Giriş başarısız"},
    {"google_sign_in_failed", u"Google sign in failed", u"Google giriş başarısız oldu"},
    {"session_expired", u"Session expired", u"Oturumun süresi doldu"},
    {"sign_in_again", u"Your session has ended. Please sign in again.",
     u"Oturumunuz sona erdi. Lütfen tekrar giriş yapın."},
    {"connect_with_ambition", u"Connect with Ambition.", u"Hırsla Bağlanın."},
    {"discover_ecosystem", u"Discover the ecosystem where global talent meets opportunity.",
     u"Küresel yeteneklerin fırsatlarla buluştuğu ekosistemi keşfedin."},
    {"preferred_platform", u"Continue with your preferred platform", u"Tercih ettiğiniz platformla devam edin"},
    {"terms_policy", u"By continuing, you agree to our Terms of Service and Privacy Policy.",
     u"Devam ederek, Hizmet Şartlarımızı ve Gizlilik Politikamızı kabul etmiş olursunuz."},
    {"settings", u"Settings", u"Ayarlar"},
    {"language", u"Language", u"Dil"},
    {"select_language", u"Select Language", u"Dil Seçin"},
    {"english", u"English", u"İngilizce"},
    {"turkish", u"Turkish", u"Türkçe"},
    {"choose_language", u"Choose your language", u"Dilinizi seçin"},
    {"get_started", u"Get Started", u"Başlayın"},
    {"save", u"Save", u"Kaydet"},
    {"cancel", u"Cancel", u"İptal"},
    {"logout", u"Logout", u"Çıkış Yap"},
    {"profile", u"Profile", u"Profil"},
    {"notifications", u"Notifications", u"Bildirimler"},
    {"theme", u"Theme", u"Tema"},
    {"dark_mode", u"Dark Mode", u"Karanlık Mod"},
    {"light_mode", u"Light Mode", u"Aydınlık Mod"},
    {"system", u"System", u"Sistem"},
    {"account", u"Account", u"Hesap"},
    {"change_password", u"Change Password", u"Şifreyi Değiştir"},
    {"help_faq", u"Help & FAQ", u"Yardım ve SSS"},
    {"sign_out", u"Sign Out", u"Oturumu Kapat"},
    {"delete_account", u"Delete Account", u"Hesabı Sil"},
    {"delete_account_confirm_title", u"Delete Account", u"Hesabı Sil"},
    {"delete_account_confirm_body",
     u"Are you sure you want to delete your account? This action cannot be undone and all your data will be "
     u"permanently removed.",
     u"Hesabınızı silmek istediğinizden emin misiniz? Bu işlem geri alınamaz ve tüm verileriniz kalıcı olarak "
     u"silinecektir."},
    {"password_reset_sent", u"Password reset link sent", u"Şifre sıfırlama bağlantısı gönderildi"},
    {"no_email_error", u"No email is attached to this account", u"Bu hesaba bağlı bir e-posta adresi bulunamadı"},
    {"welcome_back_comma", u"Welcome back,", u"Tekrar hoş geldin,"},
    {"applications", u"Applications", u"Başvurular"},
    {"interviews", u"Interviews", u"Mülakatlar"},
    {"recent_applications", u"Recent Applications", u"Son Başvurular"},
    {"error_loading_apps", u"Error loading applications", u"Başvurular yüklenirken hata oluştu"},
    {"no_applications_yet", u"No applications yet", u"Henüz başvuru yok"},
    {"overview", u"Overview", u"Genel Bakış"},
    {"active_jobs", u"Active Jobs", u"Aktif İlanlar"},
    {"candidates", u"Candidates", u"Adaylar"},
    {"recent_applicants", u"Recent Applicants", u"Son Başvuranlar"},
    {"error_loading_applicants", u"Error loading applicants", u"Başvuranlar yüklenirken hata oluştu"},
    {"no_applicants_yet", u"No applicants yet", u"Henüz başvuran yok"},
    {"applied_for", u"Applied for", u"Şu ilana başvurdu:"},
    {"chat", u"Chat", u"Sohbet"},
    {"jobs", u"Jobs", u"İş İlanları"},
    {"all_jobs", u"All Jobs", u"Tüm İlanlar"},
    {"saved", u"Saved", u"Kaydedilenler"},
    {"map", u"Map", u"Harita"},
    {"search_jobs", u"Search jobs...", u"İş ara..."},
    {"one_last_step", u"One Last Step", u"Son Bir Adım"},
    {"choose_usage", u"Choose how you want to use Talvine", u"Talvine'yu nasıl kullanmak istediğinizi seçin"},
    {"i_am_worker", u"I am a Worker", u"Ben bir Çalışanım"},
    {"worker_desc", u"Looking for global opportunities and ambition.", u"Küresel fırsatlar ve hırs arıyorum."},
    {"i_am_company", u"I am a Company", u"Ben bir Şirketim"},
    {"company_desc", u"Looking for global talent and growth.", u"Küresel yetenek ve büyüme arıyorum."},
    {"back_to_login", u"Back to Login", u"Giriş Ekranına Dön"},
    {"profile_info", u"Profile Information", u"Profil Bilgileri"},
    {"full_name", u"Full Name", u"Ad Soyad"},
    {"phone", u"Phone", u"Telefon"},
    {"city", u"City", u"Şehir"},
    {"country", u"Country", u"Ülke"},
    {"email", u"Email", u"E-posta"},
    {"profession", u"Profession", u"Meslek"},
    {"skills", u"Skills (comma-separated)", u"Yetenekler (virgülle ayırın)"},
    {"experience_level", u"Experience Level", u"Deneyim Seviyesi"},
    {"expected_salary", u"Expected Salary (amount)", u"Beklenen Maaş (tutar)"},
    {"work_auth", u"Work Authorization", u"Çalışma İzni"},
    {"availability", u"Availability", u"Uygunluk"},
    {"location_pref", u"Location Preference", u"Konum Tercihi"},
    {"languages", u"Languages (comma-separated)", u"Diller (virgülle ayırın)"},
    {"driving_licenses", u"Driving Licenses (comma-separated)", u"Ehliyetler (virgülle ayırın)"},
    {"flexibility", u"Flexibility (comma-separated)", u"Esneklik (virgülle ayırın)"},
    {"qualities", u"Qualities (comma-separated)", u"Nitelikler (virgülle ayırın)"},
    {"portfolio_links", u"Portfolio Links (comma-separated)", u"Portfolyo Linkleri (virgülle ayırın)"},
    {"passport_url", u"Passport URL", u"Pasaport URL"},
    {"id_card_url", u"ID Card URL", u"Kimlik Kartı URL"},
    {"birth_cert_url", u"Birth Certificate URL", u"Doğum Belgesi URL"},
    {"criminal_record_url", u"Criminal Record URL", u"Adli Sicil Kaydı URL"},
    {"school_diploma_url", u"School Diploma URL", u"Okul Diploması URL"},
    {"company_type", u"Company Type", u"Şirket Türü"},
    {"industry", u"Industry", u"Sektör"},
    {"website", u"Website", u"Web Sitesi"},
    {"contact_person", u"Contact Person", u"İlgili Kişi"},
    {"registration_doc_url", u"Registration Document URL", u"Kayıt Belgesi URL"},
    {"actively_hiring", u"Actively Hiring", u"Aktif Olarak İşe Alıyor"},
    {"description", u"Description", u"Açıklama"},
    {"company_details", u"Company Details", u"Şirket Detayları"},
    {"update_failed", u"Update failed", u"Güncelleme başarısız"},
    {"registration_doc_required", u"Registration document is required", u"Kayıt belgesi gereklidir"},
    {"could_not_update_hiring", u"Could not update hiring status", u"İşe alım durumu güncellenemedi"},
    {"sign_out_failed", u"Sign out failed", u"Oturum kapatılamadı"},
    {"account_not_deleted", u"Account not deleted", u"Hesap silinemedi"},
};

using TextTable = QHash<QString, QHash<QString, QString>>;

// Language code -> key -> text.
const TextTable& textTable()
{
    // Built on the first call and shared afterwards, with thread-safe static initialisation. A key
    // repeated in kEntries would keep its last row, since QHash::insert replaces the earlier
    // value.
    static const TextTable table = [] {
        QHash<QString, QString> en;
        QHash<QString, QString> tr;
        for (const Entry& e : kEntries) {
            const QString key = QString::fromLatin1(e.key);
            en.insert(key, QString::fromUtf16(e.en));
            tr.insert(key, QString::fromUtf16(e.tr));
        }
        // Keep these codes in step with supportedLanguageCodes: a code listed there but missing
        // here would resolve, yet show English.
        return TextTable{{QStringLiteral("en"), en}, {QStringLiteral("tr"), tr}};
    }();
    return table;
}

AppLocalizations& currentLocalizations()
{
    // Starts in English with no country until setCurrent runs; it lives until the process exits.
    static AppLocalizations current{AppLocale(QStringLiteral("en"))};
    return current;
}

}  // namespace

// Worked example: the locale tr_TR canonicalises to "tr", so "cancel" yields "İptal". The locale
// "fr" has no table and gets the English "Cancel". A key found nowhere, such as "nope", comes back
// as itself.
QString AppLocalizations::translate(const QString& key) const
{
    const TextTable& table = textTable();
    // The lookup uses only the canonical language code; the country code plays no part.
    const auto language = table.constFind(m_locale.canonicalLanguageCode());
    if (language != table.constEnd()) {
        const auto text = language->constFind(key);
        if (text != language->constEnd())
            return *text;
    }
    // The English table always exists, because it is built from the same rows as the Turkish one.
    const QHash<QString, QString>& english = table[QStringLiteral("en")];
    const auto text = english.constFind(key);
    return text != english.constEnd() ? *text : key;
}

// The widget argument is ignored: every widget gets the same instance.
const AppLocalizations& AppLocalizations::of(const QWidget*)
{
    return currentLocalizations();
}

void AppLocalizations::setCurrent(const AppLocale& locale)
{
    AppLocalizations& current = currentLocalizations();
    // Compares language and country as given, so switching "tr" to "tr_TR" is not a no-op and
    // notifies widgets even though the texts stay the same.
    if (current.m_locale == locale)
        return;
    // Stored before any event goes out, so changeEvent handlers that call of() already read the
    // new locale.
    current.m_locale = locale;
    // Qt's own texts change with the app's.
    ToolkitTranslations::use(locale.canonicalLanguageCode());
    // qobject_cast yields nullptr both without an application and for a non-widget
    // QCoreApplication, so those runs update the locale without touching any widget.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        return;
    // Sent, not posted: every widget has its new texts before anything paints again.
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget* window : windows) {
        // Each window gets a fresh stack event; sendEvent delivers it before returning, so the
        // event can go out of scope right after.
        QEvent change(QEvent::LanguageChange);
        QCoreApplication::sendEvent(window, &change);
    }
}

// Built from the rows, not from the hash, so a repeated key would be listed twice here.
QStringList AppLocalizations::keys()
{
    QStringList keys;
    for (const Entry& e : kEntries)
        keys.append(QString::fromLatin1(e.key));
    return keys;
}

QStringList AppLocalizations::supportedLanguageCodes()
{
    // English comes first because resolve falls back to the first entry.
    return {QStringLiteral("en"), QStringLiteral("tr")};
}

// Worked example: with no choice and system languages "de-DE", "tr-TR", "en-US", "de" is
// unsupported, "tr" matches, and AppLocale("tr") is returned without its country. An empty list
// gives "en".
AppLocale AppLocalizations::resolve(const AppLocale& chosen, const QStringList& systemLanguages)
{
    // A set choice is returned untouched, even when the table lacks its language; translate then
    // shows English.
    if (chosen.isSet())
        return chosen;
    const QStringList supported = supportedLanguageCodes();
    for (const QString& name : systemLanguages) {
        const QString code = AppLocale::fromName(name).canonicalLanguageCode();
        if (supported.contains(code))
            return AppLocale(code);
    }
    return AppLocale(supported.first());
}

}  // namespace talvine
