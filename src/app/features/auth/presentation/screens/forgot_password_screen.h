#pragma once

// The reset request screen ("/forgot-password"): asks the backend to e-mail a password-reset
// link to the address the user types. After a send it offers a resend and "Use Different Email".

#include "shared/widgets/app/async_action.h"
#include "shared/widgets/feedback/app_alert.h"

#include <QWidget>

#include <optional>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AppButton;
class AppForm;
class AppText;
class AppTextFormField;

class ForgotPasswordScreen : public QWidget {
    Q_OBJECT
public:
    explicit ForgotPasswordScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    bool isLinkSent() const { return m_linkSent; }
    std::optional<QString> statusMessage() const { return m_statusMessage; }
    AppAlertVariant statusVariant() const { return m_statusVariant; }

    AppTextFormField* emailField() const { return m_email; }
    AppButton* sendButton() const { return m_send; }
    AppButton* differentEmailButton() const { return m_different; }
    AppButton* backButton() const { return m_back; }
    AppAlert* statusAlert() const { return m_alert; }
    AppText* heading() const { return m_heading; }

private:
    void _sendResetLink();
    void _editEmail();
    void refresh();

    state::ProviderContainer& m_container;
    AsyncAction m_sending;
    bool m_busy = false;
    bool m_linkSent = false;
    std::optional<QString> m_statusMessage;
    AppAlertVariant m_statusVariant = AppAlertVariant::info;

    AppForm* m_form;
    AppText* m_heading;
    AppText* m_line;
    AppAlert* m_alert;
    QWidget* m_alertBox;
    AppTextFormField* m_email;
    AppButton* m_send;
    AppButton* m_different;
    AppButton* m_back;
};

}  // namespace talvine
