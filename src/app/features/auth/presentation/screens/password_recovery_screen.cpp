/*
 * Shows the new-password form and sends the new password through the auth repository. Both fields
 * carry validators, which m_form->validate() runs before a send. The confirmation reuses the
 * password rules and then compares itself with the first field. An update runs in an AsyncAction:
 * starting it clears the error and marks the screen busy, which also disables Back. On success it
 * shows a toast and goes to "/"; on failure it shows the text from errorMessageOf in the alert.
 */
#include "features/auth/presentation/screens/password_recovery_screen.h"

#include "core/error/error_message.h"
#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/auth/auth_log.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/presentation/widgets/auth_icon_tile.h"
#include "features/auth/presentation/widgets/auth_style.h"
#include "shared/widgets/auth/auth_alert_box.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_form.h"
#include "shared/widgets/form/app_text_field.h"

namespace talvine {
namespace {

// Counted on the trimmed text in UTF-16 units. For example, "abc defg" (8 with the inner space)
// passes, but "  abcdefg " trims to 7 and fails.
constexpr int kMinimumLength = 8;

AppTextFormField* passwordField(const char* label, const char* hint, AppTextInputAction action)
{
    auto* field = new AppTextFormField(AppFieldStyle::Preset::password);
    field->setLabel(QString::fromLatin1(label));
    field->setHint(QString::fromLatin1(hint));
    field->setAutofillHints({QStringLiteral("password")});
    field->setTextInputAction(action);
    return field;
}

}  // namespace

using namespace layout;

PasswordRecoveryScreen::PasswordRecoveryScreen(state::ProviderContainer& container, QWidget* parent)
    : QWidget(parent), m_container(container), m_updating(this, lcAuth), m_form(new AppForm(this))
{
    setObjectName(QStringLiteral("PasswordRecoveryScreen"));
    auto* header = new AuthHeroHeader(
        QStringLiteral("Create New Password"), QStringLiteral("Choose a strong password to secure your account."),
        false, new AuthIconTile(newPasswordTileStyle(), AppIcon::material(QStringLiteral("lock_outline"))));
    // The subtitle font comes from the light style, while its colour is looked up for each widget
    // through authStyle().of.
    const AppTextStyle& subtitle = authStyle().light.recoverySubtitle;
    header->setSubtitleStyle(subtitle.font(), subtitle.lineHeight,
                             [](const QWidget* w) { return authStyle().of(w).recoverySubtitleColor; });
    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                           QStringLiteral("Error"), QString());
    m_alertBox = authAlertBox(m_alert);
    m_alertBox->hide();
    m_password = passwordField("New Password", "At least 8 characters", AppTextInputAction::next);
    m_password->setValidator([this](const QString& text) { return _validatePassword(text); });
    m_confirm = passwordField("Confirm Password", "Re-enter your password", AppTextInputAction::done);
    m_confirm->setObjectName(QStringLiteral("password-recovery-confirm"));
    m_confirm->setValidator([this](const QString& text) { return _validateConfirmPassword(text); });
    m_form->addField(m_password);
    m_form->addField(m_confirm);
    m_update = new AppButton(QStringLiteral("Update Password"), AppButtonVariant::primary, AppButtonSize::md);
    m_update->setExpand(true);
    m_back = new AppButton(QStringLiteral("Back to Sign In"), AppButtonVariant::ghost, AppButtonSize::md);
    AuthPageScaffold::frame(
        this,
        {header, gap(AppSpacing::x3l), m_alertBox,
         new AuthGlassCard({m_password, gap(AppSpacing::xl), m_confirm, gap(AppSpacing::xxl), m_update}),
         gap(AppSpacing::xl), aligned(m_back, Qt::AlignHCenter)});
    // Enter in the first field moves focus to the confirmation instead of submitting. Enter in the
    // confirmation submits, just as the button does.
    connect(m_password, &AppTextFormField::submitted, this, [this] { m_confirm->setFocus(Qt::TabFocusReason); });
    connect(m_confirm, &AppTextFormField::submitted, this, &PasswordRecoveryScreen::_updatePassword);
    connect(m_update, &AppButton::clicked, this, &PasswordRecoveryScreen::_updatePassword);
    connect(m_back, &AppButton::clicked, this, [this] {
        // Back is ignored while an update is running, in addition to being disabled by setBusy.
        if (!m_busy)
            m_container.read(appRouterProvider)->go(QStringLiteral("/login"));
    });
}

std::optional<QString> PasswordRecoveryScreen::_validatePassword(const QString& text) const
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QStringLiteral("Password is required");
    if (trimmed.size() < kMinimumLength)
        return QStringLiteral("Use at least 8 characters");
    return std::nullopt;
}

std::optional<QString> PasswordRecoveryScreen::_validateConfirmPassword(const QString& text) const
{
    // The confirmation must pass the length rules first, so an empty confirmation shows "Password
    // is required" rather than a mismatch.
    if (const std::optional<QString> error = _validatePassword(text))
        return error;
    // Both sides are compared trimmed, so "secret123 " and "secret123" match.
    if (text.trimmed() != m_password->text().trimmed())
        return QStringLiteral("Passwords do not match");
    return std::nullopt;
}

void PasswordRecoveryScreen::setBusy(bool busy)
{
    m_busy = busy;
    m_update->setLoading(busy);
    m_back->setEnabled(!busy);
}

void PasswordRecoveryScreen::setError(const std::optional<QString>& error)
{
    m_error = error;
    m_alert->setMessage(error.value_or(QString()));
    m_alertBox->setVisible(error.has_value());
}

void PasswordRecoveryScreen::_updatePassword()
{
    if (!m_form->validate() || m_updating.isRunning())
        return;
    const std::shared_ptr<AuthRepository> repository = m_container.read(authRepositoryProvider);
    // The password is sent trimmed, so leading or trailing spaces are never part of the new
    // password.
    const QString password = m_password->text().trimmed();
    m_updating.run([repository, password] { return repository->updatePassword(password); },
                   {.busy =
                        [this](bool busy) {
                            if (busy)
                                setError(std::nullopt);
                            setBusy(busy);
                        },
                    .done =
                        [this] {
                            AppToast::showSuccess(this, QStringLiteral("Your password has been updated"));
                            // Cleared here, before the router moves on, so the button stops
                            // loading and Back is enabled again.
                            setBusy(false);
                            // Navigation to the root happens only when the provider returns a
                            // router.
                            if (router::Router* router = m_container.read(appRouterProvider))
                                router->go(QStringLiteral("/"));
                        },
                    .failed = [this](const std::exception_ptr& error) { setError(errorMessageOf(error)); }});
}

}  // namespace talvine
