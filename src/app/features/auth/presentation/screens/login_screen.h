#pragma once

// The sign-in screen ("/login"): the hero header, the alert of a failed attempt (or of the sign-in
// notice: a sign-in link that came back failed, a session that expired), and the card with the
// one way to sign in, Google through the system browser. The screen does not navigate: the
// signed-in event refreshes the router, whose gate moves the user on.

#include "shared/widgets/app/async_action.h"

#include <QWidget>

#include <memory>
#include <optional>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AppAlert;
class AppButton;
class AppText;
class AuthHeroHeader;
class SignInNotice;

class LoginScreen : public QWidget {
    Q_OBJECT
public:
    explicit LoginScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The message the alert shows, if any.
    std::optional<QString> errorMessage() const { return m_shown; }
    AppButton* googleButton() const { return m_google; }
    AppAlert* errorAlert() const { return m_alert; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _signInWithGoogle();
    void setBusy(bool busy);
    void setError(const std::optional<QString>& error);
    void updateAlert();
    void retranslate();

    state::ProviderContainer& m_container;
    AsyncAction m_signIn;
    bool m_busy = false;
    std::optional<QString> m_error;  // of the last attempt here
    std::optional<QString> m_shown;
    std::shared_ptr<SignInNotice> m_notice;
    AuthHeroHeader* m_header;
    AppAlert* m_alert;
    QWidget* m_alertBox;
    AppText* m_welcome;
    AppText* m_platform;
    AppButton* m_google;
    AppText* m_terms;
};

}  // namespace talvine
