/*
 * Builds the route table and the router, and implements the redirect gate that decides each
 * navigation. The gate checks the stored language, then the session, then a password recovery; it
 * then ensures the users row for a newly seen user, resolves the role from the shared cache or the
 * profile, and finally moves the location onto the role's side. The redirect callback holds the
 * gate through a shared pointer, and each running redirect holds its own copy. Page builders
 * capture the container by address, so it must outlive the pages.
 */
#include "core/routes/app_router.h"

#include "clock/startup_marks.h"
#include "core/logging/background_task.h"
#include "core/routes/dashboard_location.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/auth/presentation/screens/forgot_password_screen.h"
#include "features/auth/presentation/screens/login_screen.h"
#include "features/auth/presentation/screens/password_recovery_screen.h"
#include "features/auth/presentation/screens/role_selection_screen.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/chat/presentation/screens/chat_screen.h"
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_dashboard_shell.h"
#include "features/dashboard/presentation/screens/company/company_home_screen.h"
#include "features/dashboard/presentation/screens/company/company_jobs_screen.h"
#include "features/dashboard/presentation/screens/company/company_talent_screen.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_apps_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_dashboard_shell.h"
#include "features/dashboard/presentation/screens/worker/worker_home_screen.h"
#include "features/dashboard/presentation/screens/worker/worker_jobs_screen.h"
#include "features/settings/presentation/screens/language_selection_screen.h"
#include "features/settings/presentation/screens/settings_screen.h"
#include "shared/widgets/loading/app_launch_screen.h"
#include "state/provider_container.h"

#include <type_traits>

namespace talvine {

using router::Route;
using router::RouterState;
using router::ShellBranch;
using router::StatefulShellRoute;

namespace {

// A page of the screen; one that reads providers is given the route table's container.
template <class Screen> router::PageBuilder page(state::ProviderContainer& container)
{
    // The if constexpr picks the screen's container constructor when it has one, so screens that
    // read no providers use the same helper.
    return [container = &container](const RouterState&) -> QWidget* {
        if constexpr (std::is_constructible_v<Screen, state::ProviderContainer&>)
            return new Screen(*container);
        else
            return new Screen;
    };
}

Route route(const char* path, router::PageBuilder builder)
{
    return Route(QString::fromLatin1(path), std::move(builder));
}

// Keeps the gate alive for as long as one of its redirects runs.
QCoro::Task<std::optional<QString>> runGate(std::shared_ptr<RedirectGate> gate, QString location)
{
    // Taking the shared_ptr by value puts a copy in the coroutine frame, so the gate stays alive
    // across the awaits even if the router drops its callback.
    co_return co_await gate->redirect(std::move(location));
}

// Exact comparison only; a path with a trailing slash or a query does not match.
bool isOneOf(const QString& location, std::initializer_list<const char*> paths)
{
    for (const char* path : paths) {
        if (location == QLatin1String(path))
            return true;
    }
    return false;
}

}  // namespace

// The notifier is only watched through a QPointer, never owned.
RedirectGate::RedirectGate(std::shared_ptr<SessionRoleCache> cache, const AuthChangeNotifier* notifier,
                           RedirectGateSources sources)
    : m_cache(std::move(cache)), m_notifier(notifier), m_sources(std::move(sources))
{}

QCoro::Task<std::optional<QString>> RedirectGate::redirect(QString location)
{
    // 1. A language must be chosen first.
    const std::optional<QString> language = m_sources.storedLanguage ? m_sources.storedLanguage() : std::nullopt;
    // Missing storedLanguage counts as no language, and this step comes before the session check,
    // so even a signed-in user is held on the language screen.
    if (!language) {
        if (location == QLatin1String("/language-selection"))
            co_return std::nullopt;
        co_return QStringLiteral("/language-selection");
    }

    // 2. Without a session only the sign-in, reset and recovery screens are open.
    const std::optional<supabase::User> user = m_sources.sessionUser ? m_sources.sessionUser() : std::nullopt;
    // Losing the session clears the role cache and forgets the last seen user, so the next
    // sign-in, even by the same user, reads the role and ensures the row again.
    if (!user) {
        m_cache->clear();
        m_lastSeenUserId.reset();
        if (isOneOf(location, {"/login", "/forgot-password", "/password-recovery"}))
            co_return std::nullopt;
        co_return QStringLiteral("/login");
    }

    // 3. A password recovery holds the user on its screen.
    if (m_notifier && m_notifier->isPasswordRecovery()) {
        if (location == QLatin1String("/password-recovery"))
            co_return std::nullopt;
        co_return QStringLiteral("/password-recovery");
    }

    // 4. A user this router has not seen yet gets its `users` row ensured in the background.
    const QString userId = user->id();
    // Only a change of user starts the ensure, so repeated redirects for one user start it once.
    if (m_lastSeenUserId != userId) {
        m_lastSeenUserId = userId;
        if (m_sources.ensurePublicUserRow) {
            // The row is ensured again by the next reader that needs it; navigation goes on.
            runInBackground([ensure = m_sources.ensurePublicUserRow, user = *user] { return ensure(user); }, lcAuth,
                            "Ensuring the users row");
        }
    }

    // 5. The role, from the cache or else from the profile.
    std::optional<QString> role = m_cache->readRole(userId);
    // Without fetchProfileRole, a cache miss always leads to role selection.
    if (!role) {
        if (m_sources.fetchProfileRole)
            role = co_await m_sources.fetchProfileRole();
        if (!role) {
            if (location == QLatin1String("/role-selection"))
                co_return std::nullopt;
            co_return QStringLiteral("/role-selection");
        }
        // Only a found role is cached, so a user without one has the profile read on every
        // redirect.
        m_cache->write(userId, *role);
    }

    startup::mark("gate decision");
    // 6. The role's side of the app.
    const QString target = normalizeDashboardLocationForRole(location, *role);
    // Returning none when nothing moves ends the chain; e.g. "/worker/jobs" stays for role
    // "worker" but becomes "/company/jobs" for role "company".
    if (target == location)
        co_return std::nullopt;
    co_return target;
}

std::vector<router::RouteEntry> appRouteTable(state::ProviderContainer& container)
{
    std::vector<router::RouteEntry> routes;
    routes.emplace_back(route("/", page<AppLaunchScreen>(container)));
    routes.emplace_back(route("/login", page<LoginScreen>(container)));
    routes.emplace_back(route("/forgot-password", page<ForgotPasswordScreen>(container)));
    routes.emplace_back(route("/password-recovery", page<PasswordRecoveryScreen>(container)));
    routes.emplace_back(route("/role-selection", page<RoleSelectionScreen>(container)));
    routes.emplace_back(route("/language-selection", page<LanguageSelectionScreen>(container)));
    // A missing "name" shows "Chat"; avatarUrl and updatedAt are passed on as optional values.
    routes.emplace_back(route("/chat/:otherUserId", [container = &container](const RouterState& state) -> QWidget* {
        return new ChatDetailScreen(*container, state.pathParameter(QStringLiteral("otherUserId")),
                                    state.queryParameter(QStringLiteral("name")).value_or(QStringLiteral("Chat")),
                                    state.queryParameter(QStringLiteral("avatarUrl")),
                                    state.queryParameter(QStringLiteral("updatedAt")));
    }));
    routes.emplace_back(
        route("/company/applicants/:applicationId", [container = &container](const RouterState& state) -> QWidget* {
            return new CompanyApplicantDetailScreen(*container, state.pathParameter(QStringLiteral("applicationId")));
        }));
    routes.emplace_back(
        route("/company/workers/:workerId", [container = &container](const RouterState& state) -> QWidget* {
            return new CompanyWorkerProfileScreen(*container, state.pathParameter(QStringLiteral("workerId")));
        }));
    // Five branches per side, one per tab; both sides build ChatScreen for their chat tab and
    // SettingsScreen for their profile tab.
    routes.emplace_back(StatefulShellRoute{
        [](router::StatefulNavigationShell* shell) -> QWidget* { return new WorkerDashboardShell(shell); },
        {
            ShellBranch{{route("/worker", page<WorkerHomeScreen>(container))}},
            ShellBranch{{route("/worker/jobs", page<WorkerJobsScreen>(container))}},
            ShellBranch{{route("/worker/applications", page<WorkerAppsScreen>(container))}},
            ShellBranch{{route("/worker/chat", page<ChatScreen>(container))}},
            ShellBranch{{route("/worker/profile", page<SettingsScreen>(container))}},
        }});
    routes.emplace_back(StatefulShellRoute{
        [](router::StatefulNavigationShell* shell) -> QWidget* { return new CompanyDashboardShell(shell); },
        {
            ShellBranch{{route("/company", page<CompanyHomeScreen>(container))}},
            ShellBranch{{route("/company/jobs", page<CompanyJobsScreen>(container))}},
            ShellBranch{{route("/company/talent", page<CompanyTalentScreen>(container))}},
            ShellBranch{{route("/company/chat", page<ChatScreen>(container))}},
            ShellBranch{{route("/company/profile", page<SettingsScreen>(container))}},
        }});
    return routes;
}

router::Router* createRouter(state::ProviderContainer& container, std::shared_ptr<SessionRoleCache> cache,
                             AuthChangeNotifier* notifier, RedirectGateSources sources)
{
    // The gate is shared by the redirect lambda and by each runGate call in progress.
    auto gate = std::make_shared<RedirectGate>(std::move(cache), notifier, std::move(sources));
    router::RouterConfig config;
    config.routes = appRouteTable(container);
    config.initialLocation = QStringLiteral("/");
    // The gate's own chains are short: e.g. without a language, any location goes to
    // "/language-selection", which the next check lets through.
    config.redirectLimit = 5;
    config.redirect = [gate](const RouterState& state) -> QCoro::Task<std::optional<QString>> {
        return runGate(gate, state.matchedLocation);
    };
    // Without a notifier the router has no refresh source, so the gate runs only on navigation.
    if (notifier)
        config.refreshListenable = router::RefreshListenable::of(notifier, &AuthChangeNotifier::changed);
    return new router::Router(std::move(config));
}

}  // namespace talvine
