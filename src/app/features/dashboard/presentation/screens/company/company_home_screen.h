#pragma once

#include "features/dashboard/presentation/screens/dashboard_home_screen.h"

namespace talvine {

// The company's home tab: its name, the counts of active jobs and candidates and the five most
// recent applicants. It only reads.
class CompanyHomeScreen : public DashboardHomeScreen {
    Q_OBJECT
public:
    explicit CompanyHomeScreen(state::ProviderContainer& container, QWidget* parent = nullptr);
};

}  // namespace talvine
