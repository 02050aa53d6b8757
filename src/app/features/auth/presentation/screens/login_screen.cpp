#include "features/auth/presentation/screens/login_screen.h"

#include "core/localization/app_localizations.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/auth/auth_alert_box.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_font.h"

#include <QEvent>
#include <QPointer>
#include <QVBoxLayout>

namespace talvine {

LoginScreen::LoginScreen(QWidget* parent) : QWidget(parent), m_scope(ProviderScope::of(this))
{
    setObjectName(QStringLiteral("LoginScreen"));
    const AppLocalizations& l10n = AppLocalizations::of(this);

    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(0);

    m_header = new AuthHeroHeader(l10n.connectWithAmbition(), l10n.discoverEcosystem(), /*typewriter=*/true);
    column->addWidget(m_header);
    column->addSpacing(28);

    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                           l10n.signInFailed(), QString());
    // The alert and the gap under it exist only while there is an error.
    m_alertBox = authAlertBox(m_alert);
    m_alertBox->hide();
    column->addWidget(m_alertBox);

    auto* card = new AuthGlassCard;
    m_welcome = new AppText(l10n.welcomeBack(), kitFont(20, 700), QColor(), Qt::AlignLeft);
    m_welcome->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_platform = new AppText(l10n.preferredPlatform(), kitFont(14), QColor(), Qt::AlignLeft, 1.4);
    m_platform->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    m_google = new AppButton(l10n.continueWithGoogle(), AppButtonVariant::outline, AppButtonSize::md);
    m_google->setAppIcon(AppIcon::text(QStringLiteral("G")).withSize(32));
    m_google->setExpand(true);
    card->contentLayout()->addWidget(m_welcome);
    card->contentLayout()->addSpacing(6);
    card->contentLayout()->addWidget(m_platform);
    card->contentLayout()->addSpacing(20);
    card->contentLayout()->addWidget(m_google);
    column->addWidget(card);
    column->addSpacing(20);

    m_terms = new AppText(l10n.termsPolicy(), kitFont(12), QColor(), Qt::AlignHCenter, 1.4);
    m_terms->setColorFunction([](const QWidget* w) { return AppTheme::subtleTextColorOf(w); });
    column->addWidget(m_terms);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthPageScaffold(content));

    connect(m_google, &AppButton::clicked, this, [this] { _signInWithGoogle(); });
}

void LoginScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_google->setLoading(busy);
}

void LoginScreen::setError(const std::optional<QString>& error)
{
    m_error = error;
    m_alert->setMessage(error.value_or(QString()));
    m_alertBox->setVisible(error.has_value());
}

QCoro::Task<void> LoginScreen::_signInWithGoogle()
{
    if (m_busy || !m_scope)
        co_return;
    QPointer<LoginScreen> self(this);
    setBusy(true);
    setError(std::nullopt);
    const std::shared_ptr<AuthRepository> repository = m_scope->container().read(authRepositoryProvider);
    bool failed = false;
    try {
        // Whether the page was launched is not used: the session arrives later by the app's link.
        co_await repository->signInWithGoogle();
    } catch (...) {
        failed = true;
    }
    if (!self)
        co_return;
    if (failed)
        setError(QStringLiteral("Google sign in failed"));
    setBusy(false);
}

void LoginScreen::retranslate()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    m_header->setTexts(l10n.connectWithAmbition(), l10n.discoverEcosystem());
    m_alert->setTitle(l10n.signInFailed());
    m_welcome->setText(l10n.welcomeBack());
    m_platform->setText(l10n.preferredPlatform());
    m_google->setLabel(l10n.continueWithGoogle());
    m_terms->setText(l10n.termsPolicy());
}

void LoginScreen::changeEvent(QEvent* event)
{
    if (event->type() == QEvent::LanguageChange)
        retranslate();
    QWidget::changeEvent(event);
}

}  // namespace talvine
