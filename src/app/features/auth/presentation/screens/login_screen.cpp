/*
 * Builds the sign-in screen and starts the Google sign-in through the auth repository. The alert
 * has two sources: m_error, from this screen's own attempt, and the shared SignInNotice read from
 * its provider. updateAlert() merges the two into m_shown, and it runs again on every notice
 * change, every setError and every language change. Starting an attempt clears both sources, so
 * the alert is empty while the browser flow is open.
 */
#include "features/auth/presentation/screens/login_screen.h"

#include "core/localization/app_localizations.h"
#include "features/auth/auth_log.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/presentation/controllers/sign_in_notice.h"
#include "shared/widgets/auth/auth_alert_box.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/paint/app_text.h"

#include <QEvent>

namespace talvine {

using namespace layout;

LoginScreen::LoginScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_signIn(this, lcAuth)
{
    setObjectName(QStringLiteral("LoginScreen"));
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_header = new AuthHeroHeader(l10n.connectWithAmbition(), l10n.discoverEcosystem(), /*typewriter=*/true);
    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                           l10n.signInFailed(), QString());
    m_alertBox = authAlertBox(m_alert);  // shown only while there is an error
    m_alertBox->hide();
    m_welcome = new AppText(l10n.welcomeBack(), TextRole::cardHeading);
    m_platform = new AppText(l10n.preferredPlatform(), TextRole::body);
    m_google = new AppButton(l10n.continueWithGoogle(), AppButtonVariant::outline, AppButtonSize::md);
    m_google->setAppIcon(AppIcon::text(QStringLiteral("G")).withSize(32));
    m_google->setExpand(true);
    m_terms = new AppText(l10n.termsPolicy(), TextRole::finePrint, Qt::AlignHCenter);
    AuthPageScaffold::frame(
        this,
        {m_header, gap(AppSpacing::x4l), m_alertBox,
         new AuthGlassCard({m_welcome, gap(AppSpacing::sm), m_platform, gap(AppSpacing::xxl), m_google}),
         gap(AppSpacing::xxl), m_terms});
    connect(m_google, &AppButton::clicked, this, &LoginScreen::_signInWithGoogle);
    // This is read only after the alert exists, because updateAlert writes to it. The shared
    // pointer keeps the notice for as long as the screen holds it.
    m_notice = container.read(signInNoticeProvider);
    connect(m_notice.get(), &SignInNotice::changed, this, &LoginScreen::updateAlert);
    updateAlert();
}

void LoginScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_google->setLoading(busy);
}

void LoginScreen::setError(const std::optional<QString>& error)
{
    m_error = error;
    updateAlert();
}

// The attempt's own failure first, else what the notice holds.
void LoginScreen::updateAlert()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    QString title = l10n.signInFailed();
    // Worked case: with no own error and a sessionExpired notice, the title becomes
    // sessionExpired() and the message signInAgain(). A signInFailed notice keeps the signInFailed
    // title and shows its stored sentence.
    m_shown = m_error;
    const std::optional<SignInNotice::Notice>& notice = m_notice->current();
    if (!m_shown && notice) {
        if (notice->kind == SignInNotice::Kind::sessionExpired) {
            title = l10n.sessionExpired();
            m_shown = l10n.signInAgain();
        } else {
            m_shown = notice->message;
        }
    }
    m_alert->setTitle(title);
    m_alert->setMessage(m_shown.value_or(QString()));
    m_alertBox->setVisible(m_shown.has_value());
}

void LoginScreen::_signInWithGoogle()
{
    const std::shared_ptr<AuthRepository> repository = m_container.read(authRepositoryProvider);
    // Whether the page was launched is not used: the session arrives later by the app's link.
    m_signIn.run([repository] { return repository->signInWithGoogle(); },
                 {.busy =
                      [this](bool busy) {
                          if (busy) {
                              // Clearing the shared notice may emit changed, which runs
                              // updateAlert; setError then repaints again with m_error gone.
                              m_notice->clear();
                              setError(std::nullopt);
                          }
                          setBusy(busy);
                      },
                  .failed = [this](const std::exception_ptr&) { setError(QStringLiteral("Google sign in failed")); }});
}

void LoginScreen::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_header->setTexts(l10n.connectWithAmbition(), l10n.discoverEcosystem());
    // Rebuilds the title, and the session-expired message, in the current language.
    updateAlert();
    m_welcome->setText(l10n.welcomeBack());
    m_platform->setText(l10n.preferredPlatform());
    m_google->setLabel(l10n.continueWithGoogle());
    m_terms->setText(l10n.termsPolicy());
}

void LoginScreen::changeEvent(QEvent* event)
{
    // Texts are refreshed before the base handler runs.
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

}  // namespace talvine
