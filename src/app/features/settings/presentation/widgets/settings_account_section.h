#pragma once

#include "core/localization/localized_text.h"
#include "features/settings/presentation/widgets/settings_style.h"
#include "features/settings/settings_log.h"
#include "shared/widgets/app/async_action.h"
#include "shared/widgets/feedback/app_alert.h"

#include <QWidget>

#include <optional>

namespace talvine {

namespace state {
class ProviderContainer;
}

class AppButton;
class SettingsActionTile;

// The account actions of both roles: a password-reset e-mail to the account's own address, the
// help text, signing out and deleting the account after a confirmation. Signing out and deleting
// end the session; the gate and the session boundary take it from there. A failure of any of
// them is shown here, and the session stays when the account could not be deleted.
class SettingsAccountSection : public QWidget {
    Q_OBJECT
public:
    // The support address of the help text.
    static constexpr const char kSupportEmail[] = "support@talvine.app";
    // The change-password tile's chevron and spinner replace each other with a cross-fade this long.
    static constexpr int kTrailingCrossFadeMs = 180;

    SettingsAccountSection(state::ProviderContainer& container, const SettingsStyle& style, QWidget* parent = nullptr);

    void setStyle(const SettingsStyle& style);

    bool isSending() const { return m_sendReset.isRunning(); }
    // The alert's message in the language shown now, or none.
    std::optional<QString> message() const;
    AppAlertVariant messageVariant() const { return m_variant; }
    AppAlert* alert() const { return m_alert; }
    SettingsActionTile* changePasswordTile() const { return m_changePassword; }
    SettingsActionTile* helpTile() const { return m_help; }
    AppButton* logoutButton() const { return m_logout; }
    AppButton* deleteButton() const { return m_delete; }

    void sendPasswordResetEmail();
    void showDeleteAccountConfirmation();
    void signOut();
    void openHelp();

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    void showSending();
    void showMessage();
    void setMessage(AppAlertVariant variant, const LocalizedText& title, const LocalizedText& message);
    void deleteAccount();

    state::ProviderContainer& m_container;
    const SettingsStyle* m_style;
    // Kept by key where the text table has the words, so a change of language shows them anew.
    std::optional<LocalizedText> m_message;
    LocalizedText m_title = LocalizedText::verbatim(QString());
    AppAlertVariant m_variant = AppAlertVariant::info;
    QWidget* m_body = nullptr;
    AppAlert* m_alert = nullptr;
    QWidget* m_alertSlot = nullptr;
    SettingsActionTile* m_changePassword = nullptr;
    SettingsActionTile* m_help = nullptr;
    AppButton* m_logout = nullptr;
    AppButton* m_delete = nullptr;
    AsyncAction m_sendReset{this, lcSettings};
    AsyncAction m_signOut{this, lcSettings};
    AsyncAction m_confirmDelete{this, lcSettings};
    AsyncAction m_deleteAccount{this, lcSettings};
};

}  // namespace talvine
