/*
 * Wires the dashboard scaffold to a router navigation shell in both directions. It also defines
 * the shared nav items, each with a selected and an outline icon. Without a shell the scaffold
 * starts at item 0 and nothing is connected.
 */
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
    // Tapping the item already selected resets that branch; any other item switches to its branch.
    // The shell is the receiver, so the connection ends when the shell is destroyed.
    connect(this, &DashboardShellScaffold::selected, shell, [shell](int index) {
        if (index == shell->currentIndex())
            shell->resetBranch(index);
        else
            shell->goBranch(index);
    });
    // Index changes made by the shell, from taps or from routing elsewhere, move the scaffold's
    // selection.
    connect(shell, &router::StatefulNavigationShell::currentIndexChanged, this,
            &DashboardShellScaffold::setCurrentIndex);
}

namespace {

// The outlined house of the icon set, which its font does not carry: the walls and the roof with
// the door left open.
constexpr char kHomeOutline[] = "M12 5.69l5 4.5V18h-2v-6H9v6H7v-7.81l5-4.5M12 3L2 12h3v8h6v-6h2v6h6v-8h3L12 3z";

}  // namespace

AppBottomNavItem homeNavItem()
{
    // Home's outline icon is drawn from the path above; the other items take both icons by
    // material name.
    return {AppIcon::material(QStringLiteral("home")), AppIcon::shape(QLatin1String(kHomeOutline)),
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
