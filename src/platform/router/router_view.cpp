/*
 * Keeps one widget for each top-level stack entry, keyed by the entry's key, inside a stacked
 * layout. On each router change, sync deletes the widgets whose entries left the stack, builds the
 * top entry's widget if it has none yet, and raises it. Widgets further down stay hidden, so they
 * keep their state. A shell entry also gets a StatefulNavigationShell, which syncs its own branch
 * pages.
 */
#include "router/router_view.h"

#include "router/page_focus.h"
#include "router/router_error_page.h"
#include "router/stateful_navigation_shell.h"

#include <QStackedLayout>
#include <unordered_set>

namespace talvine::router {

RouterView::RouterView(Router* router, QWidget* parent)
    : QWidget(parent), m_router(router), m_layout(new QStackedLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    if (router)
        connect(router, &Router::changed, this, &RouterView::sync);
    // Syncs once here, so a router that already has a page shows it right away.
    sync();
}

RouterView::~RouterView() = default;

QWidget* RouterView::currentWidget() const
{
    auto it = m_shown.find(m_currentKey);
    return it == m_shown.end() ? nullptr : it->second.widget.data();
}

QWidget* RouterView::currentPage() const
{
    auto it = m_shown.find(m_currentKey);
    if (it == m_shown.end())
        return nullptr;
    if (it->second.shell)
        return it->second.shell->currentPage();
    return it->second.widget;
}

void RouterView::sync()
{
    if (!m_router)
        return;
    const auto& stack = m_router->stack();
    std::unordered_set<quint64> alive;
    for (const StackEntry& entry : stack)
        alive.insert(entry.key);
    // Records whether a removed widget held focus, so that focus can be given to the new top
    // widget at the end.
    bool focusLeft = false;
    for (auto it = m_shown.begin(); it != m_shown.end();) {
        if (alive.count(it->first)) {
            ++it;
            continue;
        }
        if (QWidget* widget = it->second.widget) {
            focusLeft = releaseFocus(widget) || focusLeft;
            m_layout->removeWidget(widget);
            widget->hide();
            widget->deleteLater();  // it may be the sender of the navigation that removed it
        }
        it = m_shown.erase(it);
    }
    if (stack.empty()) {
        m_currentKey = 0;
        return;
    }
    const StackEntry& top = stack.back();
    Shown& shown = m_shown[top.key];
    if (!shown.widget) {
        switch (top.kind) {
        case StackEntry::Kind::page:
            shown.widget = top.page.route->builder(top.page.state);
            if (!shown.widget)
                shown.widget = new QWidget;  // a builder that gave nothing shows an empty page
            break;
        case StackEntry::Kind::shell: {
            auto* shell = new StatefulNavigationShell(m_router, top.shell);
            shell->sync();
            shown.shell = shell;
            shown.widget = top.shell->route->builder(shell);
            if (!shown.widget)
                shown.widget = shell;
            else if (shell->parent() == nullptr)
                shell->setParent(shown.widget);
            break;
        }
        case StackEntry::Kind::error:
            shown.widget = new RouterErrorPage(top.error.location, top.error.reason);
            break;
        }
        m_layout->addWidget(shown.widget);
    }
    // Also runs for an existing shell widget, because a push or branch switch inside the shell
    // keeps the same top entry key.
    if (shown.shell)
        shown.shell->sync();
    m_currentKey = top.key;
    m_layout->setCurrentWidget(shown.widget);
    if (focusLeft)
        restoreFocus(shown.widget);
}

}  // namespace talvine::router
