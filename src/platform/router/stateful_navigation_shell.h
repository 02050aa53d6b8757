#pragma once

#include "router/router.h"

#include <QPointer>
#include <QWidget>
#include <memory>
#include <unordered_map>
#include <vector>

class QStackedLayout;
class QStackedWidget;

namespace talvine::router {

// What a stateful shell's builder receives: the widget that shows the current branch (embed it
// in the shell's frame) and the shell's navigation state. Each branch has its own navigator (a
// stack of pages), made the first time the branch is shown and kept afterwards.
class StatefulNavigationShell : public QWidget {
    Q_OBJECT

public:
    StatefulNavigationShell(Router* router, std::shared_ptr<ShellStack> shell, QWidget* parent = nullptr);
    ~StatefulNavigationShell() override;

    int currentIndex() const { return m_shell->currentIndex; }
    int branchCount() const { return int(m_shell->branches.size()); }
    // Shows branch `index` (through the router, so the redirect runs).
    void goBranch(int index);
    // Shows branch `index` back at its initial location (see Router::resetBranch).
    void resetBranch(int index);
    Router* router() const { return m_router; }

    // The navigator of a branch, or nullptr while the branch was never shown.
    QStackedWidget* navigator(int index) const;
    // The page shown in the current branch.
    QWidget* currentPage() const;

    // Brings the widgets in line with the router's state (called by RouterView).
    void sync();

signals:
    void currentIndexChanged(int index);

private:
    QPointer<Router> m_router;
    std::shared_ptr<ShellStack> m_shell;
    QStackedLayout* m_layout;
    std::vector<QStackedWidget*> m_navigators;
    std::unordered_map<quint64, QPointer<QWidget>> m_pages;
    int m_shownIndex = -1;
};

}  // namespace talvine::router
