/*
 * Declares the recovery screen. Its public accessors expose its state and widgets. Its private
 * methods hold the validation, busy and error handling that the constructor wires to the fields
 * and buttons.
 */
#pragma once

// The recovery screen ("/password-recovery"), where the gate holds a user who opened the
// password-reset link until a new password is set.

#include "shared/widgets/app/async_action.h"

#include <QWidget>

#include <optional>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AppAlert;
class AppButton;
class AppForm;
class AppTextFormField;

class PasswordRecoveryScreen : public QWidget {
    Q_OBJECT
public:
    explicit PasswordRecoveryScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The last failure message shown in the alert, or none once a new attempt starts.
    std::optional<QString> errorMessage() const { return m_error; }
    AppTextFormField* newPasswordField() const { return m_password; }
    AppTextFormField* confirmField() const { return m_confirm; }
    AppButton* updateButton() const { return m_update; }
    AppButton* backButton() const { return m_back; }
    AppAlert* errorAlert() const { return m_alert; }

private:
    void _updatePassword();
    std::optional<QString> _validatePassword(const QString& text) const;
    std::optional<QString> _validateConfirmPassword(const QString& text) const;
    void setBusy(bool busy);
    void setError(const std::optional<QString>& error);

    state::ProviderContainer& m_container;
    AsyncAction m_updating;
    // Mirrors the running update; while it is true, Back does nothing and is disabled.
    bool m_busy = false;
    std::optional<QString> m_error;
    AppForm* m_form;
    AppAlert* m_alert;
    QWidget* m_alertBox;
    AppTextFormField* m_password;
    AppTextFormField* m_confirm;
    AppButton* m_update;
    AppButton* m_back;
};

}  // namespace talvine
