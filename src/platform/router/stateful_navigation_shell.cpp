/*
 * Shows the branch stacks of one shell entry: one QStackedWidget per branch, made the first time
 * that branch is current, inside a stacked layout that raises the current branch's navigator. Page
 * widgets are kept by page key across branch switches. sync removes pages that left every branch
 * and builds the current branch's top page when it is needed. Tab actions go through the router,
 * so its redirect runs before the shared ShellStack changes.
 */
#include "router/stateful_navigation_shell.h"

#include "router/page_focus.h"

#include <QStackedLayout>
#include <QStackedWidget>
#include <unordered_set>

namespace talvine::router {

StatefulNavigationShell::StatefulNavigationShell(Router* router, std::shared_ptr<ShellStack> shell, QWidget* parent)
    : QWidget(parent),
      m_router(router),
      m_shell(std::move(shell)),
      m_layout(new QStackedLayout(this)),
      m_navigators(m_shell->branches.size(), nullptr)
{
    m_layout->setContentsMargins(0, 0, 0, 0);
}

StatefulNavigationShell::~StatefulNavigationShell() = default;

void StatefulNavigationShell::goBranch(int index)
{
    if (m_router)
        m_router->goBranch(index);
}

void StatefulNavigationShell::resetBranch(int index)
{
    if (m_router)
        m_router->resetBranch(index);
}

QStackedWidget* StatefulNavigationShell::navigator(int index) const
{
    return index >= 0 && index < int(m_navigators.size()) ? m_navigators[index] : nullptr;
}

QWidget* StatefulNavigationShell::currentPage() const
{
    QStackedWidget* current = navigator(m_shell->currentIndex);
    return current ? current->currentWidget() : nullptr;
}

void StatefulNavigationShell::sync()
{
    std::unordered_set<quint64> alive;
    for (const auto& branch : m_shell->branches) {
        for (const PageMatch& page : branch)
            alive.insert(page.key);
    }
    bool focusLeft = false;
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        if (QWidget* page = it->second) {
            focusLeft = releaseFocus(page) || focusLeft;
            page->hide();
            page->setParent(nullptr);
            page->deleteLater();
        }
        it = m_pages.erase(it);
    }

    const int index = m_shell->currentIndex;
    // While the current branch's stack is empty, nothing is built or raised.
    if (!m_shell->isBuilt(index))
        return;
    QStackedWidget*& navigator = m_navigators[index];
    if (!navigator) {
        navigator = new QStackedWidget(this);
        m_layout->addWidget(navigator);
    }
    const PageMatch& top = m_shell->currentPage();
    QPointer<QWidget>& page = m_pages[top.key];
    if (!page) {
        page = top.route->builder(top.state);
        if (!page)
            page = new QWidget;
        navigator->addWidget(page);
    }
    navigator->setCurrentWidget(page);
    m_layout->setCurrentWidget(navigator);
    if (focusLeft)
        restoreFocus(page);
    // Emits only when a different branch becomes visible; a push inside the branch already shown
    // emits nothing.
    if (m_shownIndex != index) {
        m_shownIndex = index;
        emit currentIndexChanged(index);
    }
}

}  // namespace talvine::router
