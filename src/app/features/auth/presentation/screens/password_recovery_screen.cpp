#include "features/auth/presentation/screens/password_recovery_screen.h"

#include "core/routes/router_provider.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/auth/presentation/widgets/auth_icon_tile.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/auth/auth_alert_box.h"
#include "shared/widgets/auth/auth_glass_card.h"
#include "shared/widgets/auth/auth_hero_header.h"
#include "shared/widgets/auth/auth_page_scaffold.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/feedback/app_alert.h"
#include "shared/widgets/feedback/app_top_toast.h"
#include "shared/widgets/form/app_form.h"
#include "shared/widgets/form/app_text_field.h"
#include "shared/widgets/paint/kit_color.h"
#include "shared/widgets/paint/kit_font.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

#include <exception>

namespace talvine {
namespace {

constexpr int kMinimumLength = 8;

// The error's text form without its first "Exception: ".
QString messageOf(const std::exception_ptr& error)
{
    QString text;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        text = QString::fromUtf8(e.what());
    } catch (...) {
        text = QStringLiteral("Unknown error");
    }
    const qsizetype at = text.indexOf(QLatin1String("Exception: "));
    if (at >= 0)
        text.remove(at, 11);
    return text;
}

}  // namespace

PasswordRecoveryScreen::PasswordRecoveryScreen(QWidget* parent)
    : QWidget(parent), m_scope(ProviderScope::of(this)), m_form(new AppForm(this))
{
    setObjectName(QStringLiteral("PasswordRecoveryScreen"));
    auto* content = new QWidget;
    content->setAttribute(Qt::WA_TranslucentBackground);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 32, 0, 32);
    column->setSpacing(0);

    auto* header = new AuthHeroHeader(QStringLiteral("Create New Password"),
                                      QStringLiteral("Choose a strong password to secure your account."), false,
                                      new AuthIconTile(72, 36, AppIcon::material(QStringLiteral("lock_outline"))));
    header->setSubtitleStyle(kitFont(15), 1.5,
                             [](const QWidget* w) { return withAlpha(AppTheme::of(w).colorScheme.onSurface, 0.72); });
    column->addWidget(header);
    column->addSpacing(24);

    m_alert = new AppAlert(AppAlertVariant::destructive, AppIcon::material(QStringLiteral("error_outline")),
                           QStringLiteral("Error"), QString());
    m_alertBox = authAlertBox(m_alert);
    m_alertBox->hide();
    column->addWidget(m_alertBox);

    auto* card = new AuthGlassCard;
    m_password = new AppTextFormField(AppFieldStyle::Preset::password);
    m_password->setLabel(QStringLiteral("New Password"));
    m_password->setHint(QStringLiteral("At least 8 characters"));
    m_password->setAutofillHints({QStringLiteral("password")});
    m_password->setTextInputAction(AppTextInputAction::next);
    m_password->setValidator([this](const QString& text) { return _validatePassword(text); });
    m_confirm = new AppTextFormField(AppFieldStyle::Preset::password);
    m_confirm->setObjectName(QStringLiteral("password-recovery-confirm"));
    m_confirm->setLabel(QStringLiteral("Confirm Password"));
    m_confirm->setHint(QStringLiteral("Re-enter your password"));
    m_confirm->setAutofillHints({QStringLiteral("password")});
    m_confirm->setTextInputAction(AppTextInputAction::done);
    m_confirm->setValidator([this](const QString& text) { return _validateConfirmPassword(text); });
    m_form->addField(m_password);
    m_form->addField(m_confirm);
    m_update = new AppButton(QStringLiteral("Update Password"), AppButtonVariant::primary, AppButtonSize::md);
    m_update->setExpand(true);
    card->contentLayout()->addWidget(m_password);
    card->contentLayout()->addSpacing(16);
    card->contentLayout()->addWidget(m_confirm);
    card->contentLayout()->addSpacing(20);
    card->contentLayout()->addWidget(m_update);
    column->addWidget(card);
    column->addSpacing(16);

    m_back = new AppButton(QStringLiteral("Back to Sign In"), AppButtonVariant::ghost, AppButtonSize::md);
    column->addWidget(m_back, 0, Qt::AlignHCenter);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new AuthPageScaffold(content));

    connect(m_password, &AppTextFormField::submitted, this, [this] { m_confirm->setFocus(Qt::TabFocusReason); });
    connect(m_confirm, &AppTextFormField::submitted, this, [this] { _updatePassword(); });
    connect(m_update, &AppButton::clicked, this, [this] { _updatePassword(); });
    connect(m_back, &AppButton::clicked, this, [this] {
        if (m_scope && !m_busy)
            m_scope->container().read(appRouterProvider)->go(QStringLiteral("/login"));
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
    if (const std::optional<QString> error = _validatePassword(text))
        return error;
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

QCoro::Task<void> PasswordRecoveryScreen::_updatePassword()
{
    if (!m_form->validate() || m_busy || !m_scope)
        co_return;
    QPointer<PasswordRecoveryScreen> self(this);
    const QPointer<ProviderScope> scope = m_scope;
    setBusy(true);
    setError(std::nullopt);
    const std::shared_ptr<AuthRepository> repository = scope->container().read(authRepositoryProvider);
    const QString password = m_password->text().trimmed();
    std::exception_ptr failure;
    try {
        co_await repository->updatePassword(password);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    if (!failure) {
        AppToast::showSuccess(this, QStringLiteral("Your password has been updated"));
        setBusy(false);
        if (scope)
            scope->container().read(appRouterProvider)->go(QStringLiteral("/"));
        co_return;
    }
    setError(messageOf(failure));
    setBusy(false);
}

}  // namespace talvine
