#pragma once

#include "router/stateful_navigation_shell.h"

#include <QVBoxLayout>
#include <QWidget>

namespace talvine {

// The worker's workspace: five tabs (Home, Jobs, Apps, Chat, Profile), each with its own page stack. Placeholder until the shell is built: it only shows the current tab.
class WorkerDashboardShell : public QWidget {
public:
    explicit WorkerDashboardShell(router::StatefulNavigationShell* navigationShell, QWidget* parent = nullptr)
        : QWidget(parent), m_navigationShell(navigationShell)
    {
        setObjectName(QStringLiteral("WorkerDashboardShell"));
        auto* layout = new QVBoxLayout(this);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(navigationShell);
    }

    router::StatefulNavigationShell* navigationShell() const { return m_navigationShell; }

private:
    router::StatefulNavigationShell* m_navigationShell;
};

}  // namespace talvine
