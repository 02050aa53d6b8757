#pragma once

// The role selection screen ("/role-selection"), shown once to a signed-in user whose `users`
// row has no role yet: "worker" or "company" is stored, then the router is refreshed and its
// gate leads to the role's home. "Back to Login" signs the user out.

#include <QCoroTask>
#include <QPointer>
#include <QWidget>

namespace talvine {

class AppButton;
class AppText;

class ProviderScope;

class RoleSelectionScreen : public QWidget {
    Q_OBJECT
public:
    explicit RoleSelectionScreen(QWidget* parent = nullptr);

    bool isBusy() const { return m_busy; }
    // The two options (worker first), for tests and keyboard users.
    QWidget* workerOption() const { return m_worker; }
    QWidget* companyOption() const { return m_company; }
    AppButton* backButton() const { return m_back; }

protected:
    void changeEvent(QEvent* event) override;

private:
    QCoro::Task<void> _selectRole(QString role);
    void setBusy(bool busy);
    void retranslate();

    QPointer<ProviderScope> m_scope;
    bool m_busy = false;
    AppText* m_heading;
    AppText* m_line;
    QWidget* m_worker;
    QWidget* m_company;
    AppButton* m_back;
};

}  // namespace talvine
