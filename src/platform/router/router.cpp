/*
 * Resolves locations to routes and keeps the navigation stack, whose entries are plain pages,
 * shells holding one page stack per branch, or an error. Each request from go, push, refresh or a
 * branch switch passes through start, which gives it a new id. navigate then matches the location
 * and follows the optional asynchronous redirect until it settles. finish or finishWithError apply
 * the outcome only while that id is still current, turn the request kind into a stack change and
 * emit changed(). pop works on the top entry; goBranch and resetBranch work on the topmost shell
 * entry.
 */
#include "router/router.h"

#include "state/async_value.h"

#include <QPointer>
#include <exception>

namespace talvine::router {

namespace {

// State for a location without a route: only uri, path and query are set here.
RouterState stateFor(const ParsedLocation& location)
{
    RouterState state;
    state.uri = location.uri;
    state.matchedLocation = location.path;
    state.queryParameters = location.query;
    return state;
}

}  // namespace

// A shell entry reports its current page; an error entry rebuilds a route-less state from the
// location that failed.
RouterState StackEntry::state() const
{
    switch (kind) {
    case Kind::page:
        return page.state;
    case Kind::shell:
        return shell->currentPage().state;
    case Kind::error:
        break;
    }
    return stateFor(parseLocation(error.location));
}

Router::Router(RouterConfig config, QObject* parent) : QObject(parent), m_config(std::move(config))
{
    // Both the source and its connect function must be set; the connection is kept so dispose can
    // cut it.
    if (m_config.refreshListenable.source && m_config.refreshListenable.connect)
        m_refreshConnection = m_config.refreshListenable.connect(this, [this]() { refresh(); });
    start(Request{Kind::go, m_config.initialLocation});
}

Router::~Router()
{
    dispose();
}

void Router::dispose()
{
    // Safe to call twice; the flag stops every later start, and bumping the id makes any coroutine
    // still awaiting a redirect end without effect.
    if (m_disposed)
        return;
    m_disposed = true;
    QObject::disconnect(m_refreshConnection);
    ++m_navigationId;  // answers still on their way are dropped
    m_pending.reset();
}

void Router::go(const QString& location)
{
    start(Request{Kind::go, location});
}

void Router::push(const QString& location)
{
    start(Request{Kind::push, location});
}

void Router::refresh()
{
    // A pending navigation is restarted under a new id, superseding the run in flight; otherwise
    // the current uri is resolved again.
    if (m_pending)
        start(*m_pending);  // the navigation under way is the current location
    else if (m_stack.empty())
        start(Request{Kind::go, m_config.initialLocation});
    else
        start(Request{Kind::refresh, currentLocation()});
}

void Router::goBranch(int index)
{
    // The topmost shell entry is used even when plain pages were pushed above it; indexes outside
    // its branches are ignored.
    StackEntry* entry = topShellEntry();
    if (!entry || index < 0 || index >= int(entry->shell->branches.size()))
        return;
    start(Request{Kind::branch, branchLocation(*entry->shell, index), index});
}

void Router::resetBranch(int index)
{
    StackEntry* entry = topShellEntry();
    if (!entry || index < 0 || index >= int(entry->shell->branches.size()))
        return;
    const ShellBranch& branch = entry->shell->route->branches[index];
    // Initial location, else the first route's pattern text, else empty; the branch's own stack is
    // not consulted, and applyGo trims it to its first page when that page has this uri.
    const QString initial = !branch.initialLocation.isEmpty() ? branch.initialLocation
        : branch.routes.empty()                               ? QString()
                                                              : branch.routes.front().pattern.pattern();
    start(Request{Kind::go, initial, index});
}

bool Router::canPop() const
{
    if (m_stack.empty())
        return false;
    const StackEntry& top = m_stack.back();
    // Within a shell, the current branch's own pages pop before the shell entry itself.
    if (top.kind == StackEntry::Kind::shell && top.shell->branches[top.shell->currentIndex].size() > 1)
        return true;
    return m_stack.size() > 1;
}

bool Router::pop()
{
    if (m_disposed || !canPop())
        return false;
    StackEntry& top = m_stack.back();
    // Example: a current branch holding [list, detail] loses detail; one holding only [list] drops
    // the whole shell entry, which canPop allows only when another entry lies below.
    auto* branch = top.kind == StackEntry::Kind::shell ? &top.shell->branches[top.shell->currentIndex] : nullptr;
    if (branch && branch->size() > 1)
        branch->pop_back();
    else
        m_stack.pop_back();
    // Applied at once; a navigation in flight keeps running and its finish may still replace the
    // stack.
    emit changed();
    return true;
}

QString Router::currentLocation() const
{
    // Empty until the first navigation finishes.
    return m_stack.empty() ? QString() : m_stack.back().state().uri;
}

QString Router::matchedLocation() const
{
    return m_stack.empty() ? QString() : m_stack.back().state().matchedLocation;
}

QString Router::matchedPath() const
{
    return m_stack.empty() ? QString() : m_stack.back().state().fullPath;
}

RouterState Router::currentState() const
{
    return m_stack.empty() ? RouterState() : m_stack.back().state();
}

std::optional<RouterError> Router::error() const
{
    if (m_stack.empty() || m_stack.back().kind != StackEntry::Kind::error)
        return std::nullopt;
    return m_stack.back().error;
}

void Router::start(Request request)
{
    if (m_disposed)
        return;
    // Every start takes a new id, and older runs compare theirs with m_navigationId and stop;
    // m_pending lets refresh restart this request.
    const quint64 id = ++m_navigationId;
    m_pending = request;
    // The returned task is not kept: navigate runs until its first await and then resumes on its
    // own.
    navigate(std::move(request), id);
}

QCoro::Task<void> Router::navigate(Request request, quint64 id)
{
    // Lets the coroutine notice that the router was destroyed while it awaited the redirect.
    QPointer<Router> self(this);
    const Redirect redirect = m_config.redirect;
    const int limit = m_config.redirectLimit;
    ParsedLocation location = parseLocation(request.location);
    // Every uri reached so far, starting with the requested one, for loop detection and the error
    // texts.
    QStringList visited{location.uri};
    std::optional<Match> found;
    for (;;) {
        found = self->match(location);
        // An unmatched location still goes to the redirect, with a route-less state, so a redirect
        // can lead away from an unknown path.
        const RouterState state = found ? found->state : stateFor(location);
        std::optional<QString> next;
        if (redirect) {
            std::exception_ptr failure;
            try {
                next = co_await redirect(state);
            } catch (...) {
                failure = std::current_exception();
            }
            // Checked first after resuming: a newer start, dispose or destruction ends this run
            // without touching the router.
            if (!self || self->m_disposed || id != self->m_navigationId)
                co_return;  // superseded or disposed
            if (failure) {
                self->finishWithError(id, location.uri,
                                      QStringLiteral("Redirect failed: %1").arg(state::describeException(failure)));
                co_return;
            }
        }
        // No answer, or one equal to the current uri, ends the chain at the current location.
        if (!next)
            break;
        const ParsedLocation target = parseLocation(*next);
        if (target.uri == location.uri)
            break;
        // Coming back to any earlier uri is a loop: A -> B -> A fails with "Redirect loop: A -> B
        // -> A".
        if (visited.contains(target.uri)) {
            self->finishWithError(
                id, target.uri,
                QStringLiteral("Redirect loop: %1 -> %2").arg(visited.join(QStringLiteral(" -> ")), target.uri));
            co_return;
        }
        visited << target.uri;
        // visited.size() - 1 counts the redirects taken: with limit 2, A -> B -> C passes and A ->
        // B -> C -> D fails.
        if (visited.size() - 1 > limit) {
            self->finishWithError(id, target.uri,
                                  QStringLiteral("Too many redirects (limit %1): %2")
                                      .arg(limit)
                                      .arg(visited.join(QStringLiteral(" -> "))));
            co_return;
        }
        location = target;
    }
    if (!found) {
        self->finishWithError(id, location.uri, QStringLiteral("No page at %1").arg(location.path));
        co_return;
    }
    // self is live here: without a redirect nothing was awaited, and after an await the check
    // above returned if it was gone.
    self->finish(id, request, *found);
}

std::optional<Router::Match> Router::match(const ParsedLocation& location) const
{
    // Routes are tried in configuration order and the first whose pattern matches wins; Match
    // keeps pointers into m_config.routes.
    auto attempt = [&location](const Route& route) -> std::optional<Match> {
        auto parameters = route.pattern.match(location.path);
        if (!parameters)
            return std::nullopt;
        Match match;
        match.route = &route;
        match.state = stateFor(location);
        match.state.fullPath = route.pattern.pattern();
        match.state.pathParameters = std::move(*parameters);
        return match;
    };
    for (const RouteEntry& entry : m_config.routes) {
        if (const auto* route = std::get_if<Route>(&entry)) {
            if (auto match = attempt(*route))
                return match;
            continue;
        }
        // Shell routes are searched branch by branch, and the match records the shell and branch
        // index.
        const auto& shell = std::get<StatefulShellRoute>(entry);
        for (int branch = 0; branch < int(shell.branches.size()); ++branch) {
            for (const Route& route : shell.branches[branch].routes) {
                if (auto match = attempt(route)) {
                    match->shell = &shell;
                    match->branch = branch;
                    return match;
                }
            }
        }
    }
    return std::nullopt;
}

void Router::finish(quint64 id, const Request& request, const Match& match)
{
    // A stale id means a newer navigation or dispose came first.
    if (id != m_navigationId)
        return;
    m_pending.reset();
    // Every finished navigation takes a fresh key, even when the stack then keeps an older page
    // instead.
    PageMatch page{++m_keySeq, match.route, match.state};
    switch (request.kind) {
    case Kind::push:
        applyPush(std::move(page), match);
        break;
    case Kind::refresh:
        // Same uri on a non-error top: the stack, pushed pages included, stays and no changed() is
        // sent; a refresh that now lands elsewhere replaces the stack as go does.
        if (!m_stack.empty() && m_stack.back().kind != StackEntry::Kind::error && currentLocation() == page.state.uri)
            return;  // still where it was: nothing to change
        applyGo(std::move(page), match);
        break;
    case Kind::branch: {
        StackEntry* entry = topShellEntry();
        // A plain branch switch: same shell, the requested branch, built, and its top page already
        // has the resolved uri.
        if (entry && entry->shell->route == match.shell && match.branch == request.branch
            && entry->shell->isBuilt(match.branch)
            && entry->shell->branches[match.branch].back().state.uri == page.state.uri) {
            entry->shell->currentIndex = match.branch;
            // Copied first because assigning m_stack destroys the entry pointed to; the shared
            // ShellStack keeps every branch's pages.
            StackEntry kept = *entry;
            m_stack = {kept};
        } else {
            // Otherwise (branch not built, another shell, or a redirect moved it) it is handled as
            // go.
            applyGo(std::move(page), match);
        }
        break;
    }
    case Kind::go:
        applyGo(std::move(page), match);
        break;
    }
    // Sent even when applyGo kept the stack unchanged.
    emit changed();
}

void Router::finishWithError(quint64 id, const QString& location, const QString& reason)
{
    if (id != m_navigationId)
        return;
    m_pending.reset();
    StackEntry entry;
    entry.kind = StackEntry::Kind::error;
    entry.key = ++m_keySeq;
    entry.error = RouterError{location, reason};
    // The error replaces the whole stack, shells and their branches included.
    m_stack = {entry};
    emit changed();
}

void Router::applyGo(PageMatch page, const Match& match)
{
    if (match.shell) {
        StackEntry entry;
        // Reuses this shell's entry already on the stack (the last one if several); the copy
        // shares its ShellStack, so other branches keep their pages.
        for (const StackEntry& existing : m_stack) {
            if (existing.kind == StackEntry::Kind::shell && existing.shell->route == match.shell)
                entry = existing;
        }
        // A new shell gets one empty page stack per configured branch.
        if (!entry.shell) {
            entry.kind = StackEntry::Kind::shell;
            entry.key = ++m_keySeq;
            entry.shell = std::make_shared<ShellStack>();
            entry.shell->route = match.shell;
            entry.shell->branches.resize(match.shell->branches.size());
        }
        // A branch brought back to its first location keeps that page (and its widget).
        auto& branch = entry.shell->branches[match.branch];
        if (!branch.empty() && branch.front().state.uri == page.state.uri)
            branch.resize(1);
        else
            branch = {std::move(page)};
        entry.shell->currentIndex = match.branch;
        // Everything else on the stack, such as pages pushed over the shell, is dropped.
        m_stack = {entry};
        return;
    }
    // Going to the uri of the only page keeps that entry and its key.
    if (m_stack.size() == 1 && m_stack.front().kind == StackEntry::Kind::page
        && m_stack.front().page.state.uri == page.state.uri)
        return;  // already the only page
    StackEntry entry;
    entry.kind = StackEntry::Kind::page;
    entry.key = page.key;
    entry.page = std::move(page);
    m_stack = {entry};
}

void Router::applyPush(PageMatch page, const Match& match)
{
    if (match.shell) {
        // Pushing into the shell on top adds to the matched branch and switches to it; otherwise a
        // new shell entry goes on top, built only in that branch.
        StackEntry* top = m_stack.empty() ? nullptr : &m_stack.back();
        if (top && top->kind == StackEntry::Kind::shell && top->shell->route == match.shell) {
            top->shell->branches[match.branch].push_back(std::move(page));
            top->shell->currentIndex = match.branch;
            return;
        }
        StackEntry entry;
        entry.kind = StackEntry::Kind::shell;
        entry.key = ++m_keySeq;
        entry.shell = std::make_shared<ShellStack>();
        entry.shell->route = match.shell;
        entry.shell->branches.resize(match.shell->branches.size());
        entry.shell->branches[match.branch] = {std::move(page)};
        entry.shell->currentIndex = match.branch;
        m_stack.push_back(entry);
        return;
    }
    StackEntry entry;
    entry.kind = StackEntry::Kind::page;
    entry.key = page.key;
    entry.page = std::move(page);
    m_stack.push_back(entry);
}

StackEntry* Router::topShellEntry()
{
    // Searched from the top, so a shell under pushed pages is still found.
    for (auto it = m_stack.rbegin(); it != m_stack.rend(); ++it) {
        if (it->kind == StackEntry::Kind::shell)
            return &*it;
    }
    return nullptr;
}

QString Router::branchLocation(const ShellStack& shell, int index) const
{
    // A built branch returns to its top page; otherwise its initial location, else the first
    // route's pattern text, else empty.
    if (shell.isBuilt(index))
        return shell.branches[index].back().state.uri;
    const ShellBranch& branch = shell.route->branches[index];
    if (!branch.initialLocation.isEmpty())
        return branch.initialLocation;
    return branch.routes.empty() ? QString() : branch.routes.front().pattern.pattern();
}

}  // namespace talvine::router
