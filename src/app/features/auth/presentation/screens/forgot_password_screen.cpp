/*
 * Shows the reset-request form and sends the reset e-mail through the auth repository. The
 * constructor builds the widgets once and wires the buttons. Every later change updates m_busy,
 * m_linkSent, m_statusVariant and m_statusMessage, and refresh() repaints the heading, line,
 * button label and alert from those four fields. A send runs in an AsyncAction: its busy callback
 * clears the old status and repaints, while done and failed only set the new status without
 * repainting themselves. _editEmail returns the screen to its first-send state and keeps the typed
 * address.
 */
#include "features/auth/presentation/screens/forgot_password_screen.h"

#include "core/error/auth_error_message.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "core/utils/auth_redirect.h"
#include "features/auth/auth_log.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/presentation/widgets/auth_icon_tile.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "shared/widgets/auth/auth_alert_box.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/brand/app_brand_logo.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/form/app_form.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/paint/app_text.h"

#include <QTimer>

namespace talvine {
namespace {

std::optional<QString> validateEmail(const QString& text)
{
    // The text is trimmed first, so an address of only spaces counts as missing. The only format
    // check is an '@' somewhere, so "a@" passes.
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Email is required");
    if (!trimmed.contains(QLatin1Char('@')))
        return QStringLiteral("Enter a valid email");
    return std::nullopt;
}

AppTextFormField* makeEmailField()
{
    auto* email = new AppTextFormField(AppFieldStyle::Preset::email);
    email->setObjectName(QStringLiteral("forgot-password-email"));
    email->setLabel(QStringLiteral("Email"));
    email->setHint(QStringLiteral("name@example.com"));
    email->setKeyboardType(AppKeyboardType::emailAddress);
    email->setAutofillHints({QStringLiteral("email")});
    email->setTextInputAction(AppTextInputAction::next);
    email->setValidator(validateEmail);
    return email;
}

}  // namespace

using namespace layout;

ForgotPasswordScreen::ForgotPasswordScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_sending(this, lcAuth), m_form(new AppForm(this))
{
    setObjectName(QStringLiteral("ForgotPasswordScreen"));
    m_heading = new AppText(QString(), TextRole::cardHeading);
    m_line = new AppText(QString(), TextRole::body);
    m_alert
        = new AppAlert(AppAlertVariant::info, AppIcon::material(QStringLiteral("info_outline")), QString(), QString());
    // refresh() shows or hides this box, not the alert inside it; the alert's variant, icon and
    // title are reset on every refresh.
    m_alertBox = authAlertBox(m_alert);
    m_form->addField(m_email = makeEmailField());
    m_send = new AppButton(QString(), AppButtonVariant::primary, AppButtonSize::md);
    m_send->setExpand(true);
    m_different = new AppButton(QStringLiteral("Use Different Email"), AppButtonVariant::ghost, AppButtonSize::md);
    m_back = new AppButton(QStringLiteral("Back to Sign In"), AppButtonVariant::ghost, AppButtonSize::md);
    m_back->setAppIcon(AppIcon::material(QStringLiteral("arrow_back")));
    const AuthStyle& s = authStyle().of(this);
    AuthPageScaffold::frame(
        this,
        {aligned(new AppBrandLogo(s.logoHeight, true), Qt::AlignHCenter), gap(s.logoGap),
         aligned(new AuthIconTile(resetPasswordTileStyle(), AppIcon::material(QStringLiteral("lock_reset"))),
                 Qt::AlignHCenter),
         gap(s.tileGap), new AppText(QStringLiteral("Reset password"), TextRole::heading, Qt::AlignHCenter),
         gap(AppSpacing::md),
         new AppText(QStringLiteral("We'll email you a reset link."), TextRole::body, Qt::AlignHCenter),
         gap(AppSpacing::x3l),
         new AuthGlassCard({m_heading, gap(AppSpacing::sm), m_line, gap(s.fieldGap), m_alertBox, m_email,
                            gap(s.fieldGap), m_send, gap(AppSpacing::md), aligned(m_different, Qt::AlignHCenter)}),
         gap(AppSpacing::xl), aligned(m_back, Qt::AlignHCenter)});
    connect(m_send, &AppButton::clicked, this, &ForgotPasswordScreen::_sendResetLink);
    connect(m_different, &AppButton::clicked, this, &ForgotPasswordScreen::_editEmail);
    connect(m_back, &AppButton::clicked, this,
            [this] { m_container.read(appRouterProvider)->go(QStringLiteral("/login")); });
    // The heading, the line and the send label start empty; this first call fills them for the
    // not-yet-sent state.
    refresh();
}

void ForgotPasswordScreen::refresh()
{
    const QColor primary = AppTheme::of(this).colorScheme.primary;
    m_heading->setText(m_linkSent ? QStringLiteral("Link sent") : QStringLiteral("Enter your email"));
    m_line->setText(m_linkSent ? QStringLiteral("Need another email? Update the address below and send a new link.")
                               : QStringLiteral("We will send a secure password reset link."));
    m_send->setLabel(m_linkSent ? QStringLiteral("Resend Reset Link") : QStringLiteral("Send Reset Link"));
    m_send->setLoading(m_busy);
    m_different->setVisible(m_linkSent);
    m_different->setForegroundOverride(primary);
    m_back->setForegroundOverride(primary);

    // Any variant other than success (info at start, destructive after a failure) gets the error
    // icon and title. These are only seen while a message exists, because the box is hidden
    // otherwise.
    const bool success = m_statusVariant == AppAlertVariant::success;
    m_alert->setVariant(m_statusVariant);
    m_alert->setIcon(
        AppIcon::material(success ? QStringLiteral("check_circle_outline") : QStringLiteral("error_outline")));
    m_alert->setTitle(success ? QStringLiteral("Email sent") : QStringLiteral("Could not send reset email"));
    m_alert->setMessage(m_statusMessage.value_or(QString()));
    m_alertBox->setVisible(m_statusMessage.has_value());
}

void ForgotPasswordScreen::_sendResetLink()
{
    // An invalid address, or a click while a send is still running, returns without starting
    // another request.
    if (!m_form->validate() || m_sending.isRunning())
        return;
    // Read now because done sets m_linkSent to true; reading it there would always give the resend
    // text.
    const bool resend = m_linkSent;
    const std::shared_ptr<AuthRepository> repository = m_container.read(authRepositoryProvider);
    // The trimmed address is sent, which is the same form that validateEmail checked.
    const QString email = m_email->text().trimmed();
    m_sending.run(
        [repository, email] { return repository->resetPassword(email, AuthRedirect::passwordRecoveryRedirectTo()); },
        {.busy =
             [this](bool busy) {
                 m_busy = busy;
                 // Starting a new attempt hides the previous success or error message while the
                 // request runs.
                 if (busy)
                     m_statusMessage.reset();
                 refresh();
             },
         .done =
             [this, resend] {
                 // This flag switches the screen to its sent state: the "Link sent" heading, the
                 // "Resend Reset Link" label and a visible "Use Different Email" button.
                 m_linkSent = true;
                 m_statusVariant = AppAlertVariant::success;
                 m_statusMessage = resend ? QStringLiteral("Reset link sent again. Check your inbox.")
                                          : QStringLiteral("Reset link sent. Check your inbox.");
             },
         .failed =
             [this](const std::exception_ptr& error) {
                 m_statusVariant = AppAlertVariant::destructive;
                 // On failure, m_linkSent is left as it was, so a failed resend still offers "Use
                 // Different Email".
                 m_statusMessage = describeAuthError(error);
             }});
}

void ForgotPasswordScreen::_editEmail()
{
    // Only the sent flag and the status are reset; the address in the field stays so it can be
    // edited.
    m_linkSent = false;
    m_statusMessage.reset();
    refresh();
    // After the next frame, once the field is laid out again.
    QTimer::singleShot(0, this, [this] { m_email->setFocus(Qt::OtherFocusReason); });
}

}  // namespace talvine
