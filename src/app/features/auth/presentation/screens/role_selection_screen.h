#pragma once

// The role selection screen ("/role-selection"), shown once to a signed-in user whose `users`
// row has no role yet: "worker" or "company" is stored, then the router is refreshed and its
// gate leads to the role's home. "Back to Login" signs the user out.

#include "shared/widgets/app/async_action.h"
#include "shared/widgets/button/app_clickable.h"

#include <QWidget>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AppButton;
class AppText;

class RoleSelectionScreen : public QWidget {
    Q_OBJECT
public:
    explicit RoleSelectionScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The two options (worker first), for tests and keyboard users.
    AppClickable* workerOption() const { return m_worker; }
    AppClickable* companyOption() const { return m_company; }
    AppButton* backButton() const { return m_back; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void _selectRole(const QString& role);
    void setBusy(bool busy);
    void retranslate();

    state::ProviderContainer& m_container;
    AsyncAction m_saving;
    bool m_busy = false;
    AppText* m_heading;
    AppText* m_line;
    AppClickable* m_worker;
    AppClickable* m_company;
    AppButton* m_back;
};

}  // namespace talvine
