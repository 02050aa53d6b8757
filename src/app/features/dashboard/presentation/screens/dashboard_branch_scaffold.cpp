#include "features/dashboard/presentation/screens/dashboard_branch_scaffold.h"

#include "router/stateful_navigation_shell.h"

#include <QPointer>

namespace talvine {

DashboardBranchScaffold::DashboardBranchScaffold(const QList<AppBottomNavItem>& items,
                                                 router::StatefulNavigationShell* shell, QWidget* parent)
    : DashboardShellScaffold(items, shell ? shell->currentIndex() : 0, shell, parent)
{
    if (!shell)
        return;
    connect(this, &DashboardShellScaffold::selected, shell, [shell](int index) {
        if (index == shell->currentIndex())
            shell->resetBranch(index);
        else
            shell->goBranch(index);
    });
    connect(shell, &router::StatefulNavigationShell::currentIndexChanged, this,
            &DashboardShellScaffold::setCurrentIndex);
}

AppBottomNavItem homeNavItem()
{
    return {AppIcon::material(QStringLiteral("home")), AppIcon::material(QStringLiteral("home")),
            QStringLiteral("Home")};
}

AppBottomNavItem jobsNavItem()
{
    return {AppIcon::material(QStringLiteral("work")), AppIcon::material(QStringLiteral("work_outline")),
            QStringLiteral("Jobs")};
}

AppBottomNavItem chatNavItem()
{
    return {AppIcon::material(QStringLiteral("chat_bubble")), AppIcon::material(QStringLiteral("chat_bubble_outline")),
            QStringLiteral("Chat")};
}

AppBottomNavItem profileNavItem()
{
    return {AppIcon::material(QStringLiteral("person")), AppIcon::material(QStringLiteral("person_outline")),
            QStringLiteral("Profile")};
}

}  // namespace talvine
