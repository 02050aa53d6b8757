#include "features/auth/presentation/screens/forgot_password_screen.h"

#include "core/error/auth_error_message.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "core/utils/auth_redirect.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/presentation/widgets/auth_icon_tile.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/auth/auth_alert_box.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_form.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>
#include <QPainterPath>
#include <QTimer>
#include <QVBoxLayout>

#include <exception>

namespace talvine {
namespace {

std::optional<QString> validateEmail(const QString& text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Email is required");
    if (!trimmed.contains(QLatin1Char('@')))
        return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

QColor primaryOf(const QWidget* w)
{
    return AppTheme::of(w).colorScheme.primary;
}

}  // namespace

ForgotPasswordScreen::ForgotPasswordScreen(QWidget* parent)
    : QWidget(parent), m_scope(ProviderScope::of(this)), m_form(new AppForm(this))
{
    setObjectName(QStringLiteral("ForgotPasswordScreen"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(0);

    auto* logo = new AppBrandLogo(50, true);
    column->addWidget(logo, 0, Qt::AlignHCenter);
    column->addSpacing(24);
    column->addWidget(new AuthIconTile(64, 30, AppIcon::material(QStringLiteral("lock_reset"))), 0, Qt::AlignHCenter);
    column->addSpacing(18);
    auto* title = new AppText(QStringLiteral("Reset password"), kitFont(26, 700), QColor(), Qt::AlignHCenter);
    title->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    column->addWidget(title);
    column->addSpacing(8);
    auto* subtitle = new AppText(QStringLiteral("We'll email you a reset link."), kitFont(14), QColor(), Qt::AlignHCenter, 1.4);
    subtitle->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    column->addWidget(subtitle);
    column->addSpacing(24);

    auto* card = new AuthGlassCard;
    QVBoxLayout* inner = card->contentLayout();
    m_heading = new AppText(QString(), kitFont(20, 700), QColor(), Qt::AlignLeft);
    m_heading->setColorFunction([](const QWidget* w) { return AppTheme::primaryTextColorOf(w); });
    m_line = new AppText(QString(), kitFont(14), QColor(), Qt::AlignLeft, 1.4);
    m_line->setColorFunction([](const QWidget* w) { return AppTheme::secondaryTextColorOf(w); });
    m_alert = new AppAlert(AppAlertVariant::info, AppIcon::material(QStringLiteral("info_outline")), QString(), QString());
    m_email = new AppTextFormField(AppFieldStyle::Preset::email);
    m_email->setObjectName(QStringLiteral("forgot-password-email"));
    m_email->setLabel(QStringLiteral("Email"));
    m_email->setHint(QStringLiteral("name@example.com"));
    m_email->setKeyboardType(AppKeyboardType::emailAddress);
    m_email->setAutofillHints({QStringLiteral("email")});
    m_email->setTextInputAction(AppTextInputAction::next);
    m_email->setValidator(validateEmail);
    m_form->addField(m_email);
    m_send = new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::md);
    m_send->setExpand(true);
    m_different = new AppButton(QStringLiteral("Use Different Email"), AppButtonVariant::ghost, AppButtonSize::md);
    inner->addWidget(m_heading);
    inner->addSpacing(6);
    inner->addWidget(m_line);
    inner->addSpacing(18);
    m_alertBox = authAlertBox(m_alert);
    inner->addWidget(m_alertBox);
    inner->addWidget(m_email);
    inner->addSpacing(18);
    inner->addWidget(m_send);
    inner->addSpacing(8);
    inner->addWidget(m_different, 0, Qt::AlignHCenter);
    column->addWidget(card);
    column->addSpacing(16);

    m_back = new AppButton(QStringLiteral("Back to Sign In"), AppButtonVariant::ghost, AppButtonSize::md);
    m_back->setAppIcon(AppIcon::material(QStringLiteral("arrow_back")));
    column->addWidget(m_back, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthPageScaffold(content));

    connect(m_send, &AppButton::clicked, this, [this] { _sendResetLink(); });
    connect(m_different, &AppButton::clicked, this, &ForgotPasswordScreen::_editEmail);
    connect(m_back, &AppButton::clicked, this, [this] {
        if (m_scope)
            m_scope->container().read(appRouterProvider)->go(QStringLiteral("/login"));
    });
    refresh();
}

void ForgotPasswordScreen::refresh()
{
    m_heading->setText(m_linkSent ? QStringLiteral("Link sent") : QStringLiteral("Enter your email"));
    m_line->setText(m_linkSent ? QStringLiteral("Need another email? Update the address below and send a new link.")
                               : QStringLiteral("We will send a secure password reset link."));
    m_send->setLabel(m_linkSent ? QStringLiteral("Resend Reset Link") : QStringLiteral("Send Reset Link"));
    m_send->setLoading(m_busy);
    m_different->setVisible(m_linkSent);
    m_different->setForegroundOverride(primaryOf(this));
    m_back->setForegroundOverride(primaryOf(this));

    const bool success = m_statusVariant == AppAlertVariant::success;
    m_alert->setVariant(m_statusVariant);
    m_alert->setIcon(AppIcon::material(success ? QStringLiteral("check_circle_outline") : QStringLiteral("error_outline")));
    m_alert->setTitle(success ? QStringLiteral("Email sent") : QStringLiteral("Could not send reset email"));
    m_alert->setMessage(m_statusMessage.value_or(QString()));
    m_alertBox->setVisible(m_statusMessage.has_value());
}

QCoro::Task<void> ForgotPasswordScreen::_sendResetLink()
{
    if (!m_form->validate() || m_busy || !m_scope)
        co_return;
    QPointer<ForgotPasswordScreen> self(this);
    const bool resend = m_linkSent;
    m_busy = true;
    m_statusMessage.reset();
    refresh();
    const std::shared_ptr<AuthRepository> repository = m_scope->container().read(authRepositoryProvider);
    const QString email = m_email->text().trimmed();
    std::exception_ptr failure;
    try {
        co_await repository->resetPassword(email, AuthRedirect::passwordRecoveryRedirectTo());
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        m_linkSent = true;
        m_statusVariant = AppAlertVariant::success;
        m_statusMessage = resend ? QStringLiteral("Reset link sent again. Check your inbox.")
                                 : QStringLiteral("Reset link sent. Check your inbox.");
    } else {
        m_statusVariant = AppAlertVariant::destructive;
        m_statusMessage = describeAuthError(failure);
    }
    m_busy = false;
    refresh();
}

void ForgotPasswordScreen::_editEmail()
{
    m_linkSent = false;
    m_statusMessage.reset();
    refresh();
    // After the next frame, once the field is laid out again.
    QTimer::singleShot(0, this, [this] { m_email->setFocus(Qt::OtherFocusReason); });
}

}  // namespace talvine
