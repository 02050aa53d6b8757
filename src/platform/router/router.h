#pragma once

// URL-path router with an asynchronous redirect and stateful tab shells.
//
//   #include "router/router.h"
//   #include "router/router_view.h"
//   #include "router/stateful_navigation_shell.h"
//   using namespace talvine::router;
//
//   RouterConfig config;
//   config.initialLocation = QStringLiteral("/");
//   config.redirectLimit = 5;
//   config.refreshListenable = RefreshListenable::of(authNotifier, &AuthChangeNotifier::changed);
//   config.redirect = [context](const RouterState& state) -> QCoro::Task<std::optional<QString>> {
//       // state.matchedLocation is the path that matched, without query
//       const bool signedIn = co_await context->hasSession();
//       if (!signedIn && state.matchedLocation != QLatin1String("/login"))
//           co_return QStringLiteral("/login");
//       co_return std::nullopt;  // stay
//   };
//   config.routes = {
//       Route(QStringLiteral("/login"), [](const RouterState&) { return new LoginScreen; }),
//       Route(QStringLiteral("/chat/:otherUserId"), [](const RouterState& s) {
//           return new ChatDetailScreen(s.pathParameter("otherUserId"),            // "" when missing
//                                       s.queryParameter("name").value_or("Chat"));
//       }),
//       StatefulShellRoute{
//           [](StatefulNavigationShell* shell) { return new WorkerDashboardShell(shell); },
//           {ShellBranch{{Route(QStringLiteral("/worker"), [](const RouterState&) { return new WorkerHomeScreen; })}},
//            ShellBranch{{Route(QStringLiteral("/worker/jobs"), [](const RouterState&) { return new WorkerJobsScreen;
//            })}}}},
//   };
//   auto* router = new Router(std::move(config));   // starts navigating to the initial location
//   auto* view = new RouterView(router, parent);      // shows the current page (nothing before the first)
//   router->push(QStringLiteral("/chat/42?name=Ann")); router->pop(); router->go(QStringLiteral("/worker/jobs"));
//   // inside WorkerDashboardShell: layout->addWidget(shell); tab click -> shell->goBranch(i);
//   //                              connect(shell, &StatefulNavigationShell::currentIndexChanged, ...)
//   router->dispose();  // stops listening to the refresh listenable; do it before the listenable goes
//
// Every navigation (go, push, goBranch, refresh, the refresh listenable) runs the redirect, again on
// each answer, until it answers none. More than `redirectLimit` redirections, a redirection to a
// location already visited in that navigation, a failing redirect or a location no route matches
// show the error page. A navigation started later supersedes one still waiting for its redirect.

#include "router/router_config.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace talvine::router {

// One page in a stack: the matched route and its state. `key` identifies the page for as long as
// it stays in its stack.
struct PageMatch {
    quint64 key = 0;
    const Route* route = nullptr;
    RouterState state;
};

// The navigation state of a shown stateful shell: the current branch and each branch's stack
// (empty until the branch is first shown).
struct ShellStack {
    const StatefulShellRoute* route = nullptr;
    int currentIndex = 0;
    std::vector<std::vector<PageMatch>> branches;

    bool isBuilt(int index) const { return index >= 0 && index < int(branches.size()) && !branches[index].empty(); }
    const PageMatch& currentPage() const { return branches[currentIndex].back(); }
};

struct RouterError {
    QString location;
    QString reason;
};

// An entry of the top-level stack: a page, a shell with its branch stacks, or the error page.
struct StackEntry {
    enum class Kind { page, shell, error };
    Kind kind = Kind::page;
    quint64 key = 0;
    PageMatch page;
    std::shared_ptr<ShellStack> shell;
    RouterError error;

    RouterState state() const;
};

class Router : public QObject {
    Q_OBJECT

public:
    explicit Router(RouterConfig config, QObject* parent = nullptr);
    ~Router() override;

    // Replaces the stack with the location (a shell keeps its other branches).
    void go(const QString& location);
    // Adds the location on top: onto the current branch's stack when it is a route of the shell
    // on top, else over everything (a shell underneath keeps its stacks).
    void push(const QString& location);
    // Removes the top page; false when there is nothing to go back to.
    bool pop();
    bool canPop() const;
    // Runs the redirect again for the current location (or for the navigation under way).
    void refresh();
    // Shows branch `index` of the shell on top, with its stack as it was left.
    void goBranch(int index);
    // Shows branch `index` of the shell on top at its initial location: the pages pushed on it
    // go, and its first page keeps its widget when it is that location.
    void resetBranch(int index);

    // The current location with its query; empty before the first page.
    QString currentLocation() const;
    // The path that matched, without query, and the matched route's pattern.
    QString matchedLocation() const;
    QString matchedPath() const;
    RouterState currentState() const;
    const std::vector<StackEntry>& stack() const { return m_stack; }
    bool hasPage() const { return !m_stack.empty(); }
    std::optional<RouterError> error() const;
    bool isNavigating() const { return m_pending.has_value(); }
    const RouterConfig& config() const { return m_config; }

    // Stops listening to the refresh listenable and ignores every later call.
    void dispose();
    bool isDisposed() const { return m_disposed; }

signals:
    // The stack changed (a page shown, popped, a branch switched, the error page shown).
    void changed();

private:
    enum class Kind { go, push, refresh, branch };
    struct Request {
        Kind kind = Kind::go;
        QString location;
        int branch = -1;
    };
    struct Match {
        const Route* route = nullptr;
        const StatefulShellRoute* shell = nullptr;
        int branch = -1;
        RouterState state;
    };

    void start(Request request);
    QCoro::Task<void> navigate(Request request, quint64 id);
    std::optional<Match> match(const ParsedLocation& location) const;
    void finish(quint64 id, const Request& request, const Match& match);
    void finishWithError(quint64 id, const QString& location, const QString& reason);
    void applyGo(PageMatch page, const Match& match);
    void applyPush(PageMatch page, const Match& match);
    StackEntry* topShellEntry();
    QString branchLocation(const ShellStack& shell, int index) const;

    RouterConfig m_config;
    std::vector<StackEntry> m_stack;
    std::optional<Request> m_pending;
    QMetaObject::Connection m_refreshConnection;
    quint64 m_navigationId = 0;
    quint64 m_keySeq = 0;
    bool m_disposed = false;
};

}  // namespace talvine::router
