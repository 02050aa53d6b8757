#pragma once

#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/screens/dashboard_home_screen.h"

namespace talvine {

// The worker's home tab: a greeting by name, the counts of applications and interviews and the
// five most recent applications. It only reads.
class WorkerHomeScreen : public DashboardHomeScreen {
    Q_OBJECT
public:
    explicit WorkerHomeScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace talvine
