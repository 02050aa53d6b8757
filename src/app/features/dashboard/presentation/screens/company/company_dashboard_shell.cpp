/*
 * Fills the company's dashboard widget with a single DashboardBranchScaffold. It is given five
 * bottom-bar items in the order Home, Jobs, Talent, Chat, Profile, together with the navigation
 * shell that is also kept for navigationShell(). Only the Talent item is built here, from filled
 * and outlined people icons; the other four come from shared helpers.
 */
#include "features/dashboard/presentation/screens/company/company_dashboard_shell.h"

#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "shared/widgets/layout/layout_builders.h"

namespace talvine {

CompanyDashboardShell::CompanyDashboardShell(router::StatefulNavigationShell* navigationShell, QWidget* parent)
    : QWidget(parent), m_navigationShell(navigationShell)
{
    setObjectName(QStringLiteral("CompanyDashboardShell"));
    const AppBottomNavItem talent{AppIcon::material(QStringLiteral("people")),
                                  AppIcon::material(QStringLiteral("people_outline")), QStringLiteral("Talent")};
    // The order of this list is the order of the tabs the scaffold receives.
    m_scaffold = new DashboardBranchScaffold({homeNavItem(), jobsNavItem(), talent, chatNavItem(), profileNavItem()},
                                             navigationShell);
    layout::setContent(this, m_scaffold);
}

}  // namespace talvine
