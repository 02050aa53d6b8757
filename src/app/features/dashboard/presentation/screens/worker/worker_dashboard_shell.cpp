/*
 * Builds the worker's dashboard frame: a DashboardBranchScaffold filling the widget, given the
 * navigation shell and five bottom-nav items in order: home, jobs, an applications item labelled
 * "Apps" with a closed and an open folder icon, chat, and profile. The order of the list is the
 * order in which the scaffold receives the items.
 */
#include "features/dashboard/presentation/screens/worker/worker_dashboard_shell.h"

#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"
#include "shared/widgets/layout/layout_builders.h"

namespace talvine {

WorkerDashboardShell::WorkerDashboardShell(router::StatefulNavigationShell* navigationShell, QWidget* parent)
    : QWidget(parent), m_navigationShell(navigationShell)
{
    setObjectName(QStringLiteral("WorkerDashboardShell"));
    const AppBottomNavItem applications{AppIcon::material(QStringLiteral("folder")),
                                        AppIcon::material(QStringLiteral("folder_open")), QStringLiteral("Apps")};
    m_scaffold = new DashboardBranchScaffold(
        {homeNavItem(), jobsNavItem(), applications, chatNavItem(), profileNavItem()}, navigationShell);
    layout::setContent(this, m_scaffold);
}

}  // namespace talvine
