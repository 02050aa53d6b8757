/*
 * Builds the account part of settings and runs its four actions through separate AsyncAction
 * members: the password-reset e-mail, signing out, the delete confirmation and the deletion
 * itself. rebuild() creates the whole body anew on construction, on a new style and on a language
 * change, and reconnects every tile and button. Each outcome is kept as LocalizedText in
 * m_variant, m_title and m_message and drawn by showMessage() into the alert slot, so a rebuild
 * shows the last message again in the current language. showSending() keeps the change-password
 * tile's tappability and trailing spinner in step with the running reset request.
 */
#include "features/settings/presentation/widgets/settings_account_section.h"

#include "core/di/app_plugins.h"
#include "core/error/auth_error_message.h"
#include "core/localization/app_localizations.h"
#include "core/logging/background_task.h"
#include "core/theme/app_spacing.h"
#include "core/utils/auth_redirect.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "features/settings/settings_log.h"
#include "plugins/url_launcher.h"
#include "shared/widgets/button/app_button.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/glass_card.h"
#include "shared/widgets/glass/glass_confirm_dialog.h"
#include "shared/widgets/layout/layout_builders.h"
#include "shared/widgets/paint/app_text.h"
#include "shared/widgets/paint/circular_spinner.h"
#include "shared/widgets/settings/settings_action_tile.h"
#include "shared/widgets/settings/settings_row_parts.h"
#include "state/provider_container.h"

#include <QEvent>
#include <QLayout>
#include <QUrl>

namespace talvine {

using namespace layout;

namespace {

// Opens the address through the URL launcher plugin if one is registered; with no plugin the
// coroutine ends without doing anything.
QCoro::Task<void> openMail(QUrl address)
{
    if (plugins::UrlLauncher* launcher = AppPlugins::get<plugins::UrlLauncher>())
        co_await launcher->launch(address);
}

}  // namespace

SettingsAccountSection::SettingsAccountSection(state::ProviderContainer& container, const SettingsStyle& style,
                                               QWidget* parent)
    : QWidget(parent), m_container(container), m_style(&style)
{
    // The column layout has to exist before rebuild(), which adds the new body to layout().
    setObjectName(QStringLiteral("SettingsAccountSection"));
    layout::setColumn(this, {});
    rebuild();
}

void SettingsAccountSection::setStyle(const SettingsStyle& style)
{
    // Styles are compared by address: passing the same object again does not rebuild, while a
    // different object with equal values does.
    if (&style == m_style)
        return;
    m_style = &style;
    rebuild();
}

void SettingsAccountSection::changeEvent(QEvent* event)
{
    QWidget::changeEvent(event);
    // A language change rebuilds the body, so every label is read again from AppLocalizations and
    // the stored message is rendered in the new language.
    if (event->type() == QEvent::LanguageChange)
        rebuild();
}

std::optional<QString> SettingsAccountSection::message() const
{
    // The stored text is resolved against the current localization on every call, so a key-based
    // message follows a language change; verbatim text is returned as given.
    return m_message ? std::optional<QString>(m_message->in(AppLocalizations::of(this))) : std::nullopt;
}

void SettingsAccountSection::setMessage(AppAlertVariant variant, const LocalizedText& title,
                                        const LocalizedText& message)
{
    // Each call replaces the previous message, and showMessage() removes the old alert before
    // adding the new one.
    m_variant = variant;
    m_title = title;
    m_message = message;
    showMessage();
}

void SettingsAccountSection::sendPasswordResetEmail()
{
    // A second tap while a reset request runs is ignored, so at most one reset request is in
    // flight.
    if (m_sendReset.isRunning())
        return;
    const std::shared_ptr<AuthRepository> repository = m_container.read(authRepositoryProvider);
    const std::optional<supabase::User> user = repository->currentUser();
    // The address is trimmed; no signed-in user and a blank address both end in the no-email
    // error, and no request is made.
    const QString email = user ? user->email().trimmed() : QString();
    if (email.isEmpty()) {
        setMessage(AppAlertVariant::destructive, LocalizedText::key("sign_in_failed"),
                   LocalizedText::key("no_email_error"));
        return;
    }
    // The repository and the address are captured by value, so the request itself does not reach
    // back into the section.
    m_sendReset.run(
        [repository, email] { return repository->resetPassword(email, AuthRedirect::passwordRecoveryRedirectTo()); },
        AsyncActionSteps<void>{.busy =
                                   [this](bool busy) {
                                       // When the request starts, the previous result is cleared
                                       // so no stale alert shows beside the spinner; when it ends,
                                       // only the tile changes here and the done or failed step
                                       // sets the message.
                                       if (busy) {
                                           m_message.reset();
                                           showMessage();
                                       }
                                       showSending();
                                   },
                               .done =
                                   [this, email] {
                                       // The title is kept by key and follows language changes;
                                       // the body, with the address appended, is verbatim and
                                       // stays as written.
                                       setMessage(AppAlertVariant::success, LocalizedText::key("password_reset_sent"),
                                                  LocalizedText::verbatim(QStringLiteral("Password reset link sent to ")
                                                                          + email));
                                   },
                               .failed =
                                   [this](const std::exception_ptr& error) {
                                       setMessage(AppAlertVariant::destructive, LocalizedText::key("sign_in_failed"),
                                                  LocalizedText::verbatim(describeAuthError(error)));
                                   }});
}

void SettingsAccountSection::signOut()
{
    const std::shared_ptr<AuthRepository> repository = m_container.read(authRepositoryProvider);
    // Only a failure has a step: it is logged and shown, while a successful sign-out leaves the
    // rest to the session handling.
    m_signOut.run([repository] { return repository->signOut(); },
                  AsyncActionSteps<void>{.failed = [this](const std::exception_ptr& error) {
                      qCWarning(lcSettings).noquote() << "Signing out failed:" << errorMessageOf(error);
                      setMessage(AppAlertVariant::destructive, LocalizedText::key("sign_out_failed"),
                                 LocalizedText::verbatim(errorMessageOf(error)));
                  }});
}

void SettingsAccountSection::showDeleteAccountConfirmation()
{
    // While a deletion is running, no new confirmation is opened.
    if (m_deleteAccount.isRunning())
        return;
    // The dialog texts are read now and captured by value, so the dialog does not depend on the
    // localization object later.
    const AppLocalizations& l10n = AppLocalizations::of(this);
    // The question first; the account is deleted only on a yes while the section is still there.
    m_confirmDelete.run([this, title = l10n.deleteAccountConfirmTitle(), body = l10n.deleteAccountConfirmBody(),
                         confirm = l10n.deleteAccount(),
                         cancel = l10n.cancel()] { return showGlassConfirmDialog(this, title, body, confirm, cancel); },
                        AsyncActionSteps<bool>{.done = [this](bool confirmed) {
                            // A cancel or dismissal gives false and nothing else happens.
                            if (confirmed)
                                deleteAccount();
                        }});
}

void SettingsAccountSection::deleteAccount()
{
    const std::shared_ptr<AuthRepository> repository = m_container.read(authRepositoryProvider);
    // Only a failure is handled; it is logged with the error text and shown as a destructive
    // alert.
    m_deleteAccount.run([repository] { return repository->deleteAccount(); },
                        AsyncActionSteps<void>{.failed = [this](const std::exception_ptr& error) {
                            // The account and the session are still there.
                            qCWarning(lcSettings).noquote() << "Deleting the account failed:" << errorMessageOf(error);
                            setMessage(AppAlertVariant::destructive, LocalizedText::key("account_not_deleted"),
                                       LocalizedText::verbatim(errorMessageOf(error)));
                        }});
}

void SettingsAccountSection::openHelp()
{
    const QString helpTitle = AppLocalizations::of(this).helpFaq();
    // The builder captures the style by reference, so this SettingsStyle object must still exist
    // when the sheet calls the builder.
    const SettingsStyle& style = *m_style;
    AppBottomSheet::open(this, [helpTitle, &style](AppBottomSheet*) -> QWidget* {
        auto* title = new AppText(helpTitle, style.sheetTitle);
        auto line = [&style](const QString& text) { return new AppText(text, style.helpLine); };
        const QString address = QString::fromLatin1(kSupportEmail);
        auto* mail = new SettingsLinkText(address, style.helpLink.font(), style.choice);
        mail->setObjectName(QStringLiteral("supportEmailLink"));
        mail->setAccessibleName(address);
        // The connection's context is the link itself, so the handler goes away with it; the mail
        // client is opened through runInBackground with lcSettings and a description of the task.
        QObject::connect(mail, &QAbstractButton::clicked, mail, [address] {
            const QUrl url(QStringLiteral("mailto:") + address);
            runInBackground([url] { return openMail(url); }, lcSettings, "Opening the support address");
        });
        // The sentence is built as a row so the address link sits inline, vertically centred, and
        // the trailing stretch keeps the three pieces together on the left.
        QWidget* first = row({line(QStringLiteral("For support, contact ")), aligned(mail, Qt::AlignVCenter),
                              line(QStringLiteral(".")), stretch()});
        QWidget* rest = line(QStringLiteral("\nCommon questions:\n- How to update my profile?\n- How to change my "
                                            "password?\n- How to contact support?"));
        return new AppBottomSheetScrollableContent(title, column({first, rest}));
    });
}

// The complete new body is built first; only then is the old one removed and every member pointer
// moved to the new widgets.
void SettingsAccountSection::rebuild()
{
    const AppLocalizations& l10n = AppLocalizations::of(this);
    const SettingsStyle& c = *m_style;
    auto* heading = new AppText(l10n.account(), c.groupTitle);
    auto* changePassword = new SettingsActionTile(AppIcon::material(QStringLiteral("lock_outline")),
                                                  l10n.changePassword(), c.primaryText, c.mutedIcon, c.secondaryText);
    changePassword->card()->setAccessibleName(l10n.changePassword());
    changePassword->setTrailingCrossFade(kTrailingCrossFadeMs);
    connect(changePassword, &SettingsActionTile::tapped, this, &SettingsAccountSection::sendPasswordResetEmail);
    auto* alertSlot = new QWidget;
    layout::setColumn(alertSlot, {}, {.padding = c.alertPadding});
    auto* help = new SettingsActionTile(AppIcon::material(QStringLiteral("help_outline")), l10n.helpFaq(),
                                        c.primaryText, c.mutedIcon, c.secondaryText);
    connect(help, &SettingsActionTile::tapped, this, &SettingsAccountSection::openHelp);
    auto* logout = new AppButton(l10n.translate("logout"), AppButtonVariant::secondary, AppButtonSize::md);
    logout->setExpand(true);
    connect(logout, &AppButton::clicked, this, &SettingsAccountSection::signOut);
    auto* remove = new AppButton(l10n.deleteAccount(), AppButtonVariant::destructive, AppButtonSize::md);
    remove->setExpand(true);
    connect(remove, &AppButton::clicked, this, &SettingsAccountSection::showDeleteAccountConfirmation);

    // The order is heading, a medium gap, the change-password tile and the alert slot, then help,
    // logout and delete, each preceded by a large gap.
    std::vector<Item> items{heading, gap(AppSpacing::md), changePassword, alertSlot};
    for (QWidget* w : std::initializer_list<QWidget*>{help, logout, remove}) {
        items.push_back(gap(AppSpacing::lg));
        items.push_back(w);
    }
    QWidget* body = column(items);
    // The old body is hidden at once and deleted later, so none of its widgets is destroyed while
    // an event or signal for it may still be handled.
    if (m_body) {
        m_body->hide();
        m_body->deleteLater();
    }
    m_body = body;
    // The old alert belonged to the old body, which is already going away, so the pointer is only
    // dropped and showMessage() builds a fresh alert in the new slot.
    m_alert = nullptr;
    m_alertSlot = alertSlot;
    m_changePassword = changePassword;
    m_help = help;
    m_logout = logout;
    m_delete = remove;
    // Applied to the new tile so a reset request that is still running keeps its spinner and stays
    // untappable across a rebuild.
    showSending();
    showMessage();
    layout()->addWidget(body);
}

void SettingsAccountSection::showSending()
{
    // While a request runs the tile does nothing: its end spins instead of pointing on.
    const bool sending = m_sendReset.isRunning();
    m_changePassword->card()->setTappable(!sending);
    // Any trailing widget other than the chevron counts as the spinner; a widget is set only when
    // the state actually changes, so repeated calls do not replace a running spinner.
    const bool spinning = m_changePassword->trailing() != m_changePassword->chevron();
    if (sending != spinning)
        m_changePassword->setTrailingWidget(
            sending ? new CircularSpinner(m_style->actionSpinnerSize, m_style->spinnerStroke, m_style->secondaryText)
                    : nullptr);
}

void SettingsAccountSection::showMessage()
{
    // The current alert is removed first, so the slot holds at most one alert.
    if (m_alert) {
        m_alert->hide();
        m_alert->deleteLater();
        m_alert = nullptr;
    }
    if (m_message) {
        const AppLocalizations& l10n = AppLocalizations::of(this);
        // Only the success variant gets the check icon; every other variant shows the error icon.
        const bool success = m_variant == AppAlertVariant::success;
        m_alert = new AppAlert(
            m_variant, AppIcon::material(success ? QStringLiteral("check_circle") : QStringLiteral("error_outline")),
            m_title.in(l10n), m_message->in(l10n));
        m_alertSlot->layout()->addWidget(m_alert);
    }
    // The slot, with its padding, is hidden while there is no message, so it takes no space in the
    // column.
    m_alertSlot->setVisible(m_alert != nullptr);
}

}  // namespace talvine
