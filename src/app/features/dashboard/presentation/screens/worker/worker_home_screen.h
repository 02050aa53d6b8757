#pragma once

#include "features/dashboard/presentation/controllers/dashboard_controller.h"

#include <QWidget>

namespace talvine {

namespace state {
class ProviderContainer;
}

class DashboardHomeLayout;

// The worker's home tab: a greeting by name, the counts of applications and interviews and the
// five most recent applications. It only reads.
class WorkerHomeScreen : public QWidget {
    Q_OBJECT
public:
    explicit WorkerHomeScreen(state::ProviderContainer& container, QWidget* parent = nullptr);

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
