#pragma once

#include "router/route_pattern.h"
#include "router/router_state.h"

#include <QMetaObject>
#include <QObject>
#include <QString>
#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>
#include <variant>
#include <vector>

class QWidget;

namespace talvine::router {

class StatefulNavigationShell;

using PageBuilder = std::function<QWidget*(const RouterState& state)>;
// Given the navigation state, answers none to stay, or the location to go to instead.
using Redirect = std::function<QCoro::Task<std::optional<QString>>(const RouterState& state)>;
// Builds the frame of a stateful shell around `shell`, the widget that shows the current branch
// (the frame embeds it in its layout and switches tabs with shell->goBranch()).
using ShellBuilder = std::function<QWidget*(StatefulNavigationShell* shell)>;

// A page at a path pattern ("/chat/:otherUserId").
struct Route {
    Route(const QString& path, PageBuilder builder) : pattern(path), builder(std::move(builder)) {}
    RoutePattern pattern;
    PageBuilder builder;
};

// One tab of a stateful shell, with its own page stack; built when first shown.
struct ShellBranch {
    std::vector<Route> routes;
    // Where the branch starts when first shown; the first route's path when empty.
    QString initialLocation = {};
};

// Routes grouped under a shell of N branches; each branch keeps its stack while others show.
struct StatefulShellRoute {
    ShellBuilder builder;
    std::vector<ShellBranch> branches;
};

using RouteEntry = std::variant<Route, StatefulShellRoute>;

// Any QObject signal whose emission re-runs the redirect for the current location.
struct RefreshListenable {
    QObject* source = nullptr;
    std::function<QMetaObject::Connection(QObject* context, std::function<void()> slot)> connect;

    template <class Source, class Signal> static RefreshListenable of(Source* source, Signal signal)
    {
        return RefreshListenable{source, [source, signal](QObject* context, std::function<void()> slot) {
                                     return QObject::connect(source, signal, context, [slot]() { slot(); });
                                 }};
    }
};

struct RouterConfig {
    // Tried in order; the first match wins.
    std::vector<RouteEntry> routes;
    QString initialLocation = QStringLiteral("/");
    Redirect redirect;
    // Redirections allowed in one navigation; one more shows the error page.
    int redirectLimit = 5;
    RefreshListenable refreshListenable;
};

}  // namespace talvine::router
