#pragma once

#include <QWidget>

namespace talvine {

namespace router {
class StatefulNavigationShell;
}

class DashboardBranchScaffold;

// The company's workspace: five tabs (Home, Jobs, Talent, Chat, Profile), each with its own page
// stack, in the dashboard frame.
class CompanyDashboardShell : public QWidget {
    Q_OBJECT
public:
    explicit CompanyDashboardShell(router::StatefulNavigationShell* navigationShell, QWidget* parent = nullptr);

    router::StatefulNavigationShell* navigationShell() const { return m_navigationShell; }
    DashboardBranchScaffold* scaffold() const { return m_scaffold; }

private:
    router::StatefulNavigationShell* m_navigationShell;
    DashboardBranchScaffold* m_scaffold;
};

}  // namespace talvine
