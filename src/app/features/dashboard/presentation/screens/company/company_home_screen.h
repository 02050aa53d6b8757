#pragma once

#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class DashboardHomeLayout;

// The company's home tab: its name, the counts of active jobs and candidates and the five most
// recent applicants. It only reads.
class CompanyHomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit CompanyHomeScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

    DashboardHomeLayout* home() const { return m_home; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void applyTexts();
    void showProfile();
    void showStats();
    void showRecent();

    state::ProviderContainer& m_container;
    DashboardHomeLayout* m_home;
};

}  // namespace talvine
