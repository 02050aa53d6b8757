#pragma once

// The frame of a role workspace over the router's branch shell: the kit's dashboard scaffold with
// the role's five navigation items. A tap on an item shows its branch as it was left; a tap on
// the item already shown brings that branch back to its first page. The bars follow the shell.
//
//   auto* frame = new DashboardBranchScaffold({homeNavItem(), jobsNavItem(), ...}, shell, this);

#include "shared/widgets/nav/dashboard_shell_scaffold.h"

namespace talvine {

class DashboardBranchScaffold : public DashboardShellScaffold {
    Q_OBJECT
public:
    DashboardBranchScaffold(const QList<AppBottomNavItem>& items, router::StatefulNavigationShell* shell,
                            QWidget* parent = nullptr);
};

// The items both workspaces share, with their filled (selected) and outline icons.
AppBottomNavItem homeNavItem();
AppBottomNavItem jobsNavItem();
AppBottomNavItem chatNavItem();
AppBottomNavItem profileNavItem();

}  // namespace talvine
