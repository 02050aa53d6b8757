#pragma once

#include <QWidget>

namespace talvine {

namespace router {
class StatefulNavigationShell;
}

class DashboardBranchScaffold;

// The worker's workspace: five tabs (Home, Jobs, Apps, Chat, Profile), each with its own page
// stack, in the dashboard frame.
class WorkerDashboardShell : public QWidget {
    Q_OBJECT
public:
    explicit WorkerDashboardShell(router::StatefulNavigationShell* navigationShell, QWidget* parent = nullptr);

    router::StatefulNavigationShell* navigationShell() const { return m_navigationShell; }
    DashboardBranchScaffold* scaffold() const { return m_scaffold; }

private:
    router::StatefulNavigationShell* m_navigationShell;
    DashboardBranchScaffold* m_scaffold;
};

}  // namespace talvine
