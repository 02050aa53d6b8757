#pragma once

// The route table and the redirect gate. Every location the app shows is listed in
// appRouteTable(); the gate decides on every navigation and refresh whether the user may be there
// (language chosen, signed in, not in a password recovery, role known, on the role's side).

#include "core/routes/session_role_cache.h"
#include "router/router.h"
#include "supabase/user.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace talvine::state {
class ProviderContainer;
}

namespace talvine {

class AuthChangeNotifier;

// What the gate reads of the world. Each router gets its own set (and its own notifier).
struct RedirectGateSources {
    // The text stored under "selected_locale", or none.
    std::function<std::optional<QString>()> storedLanguage;
    // The user of the backend client's current session, or none without a session.
    std::function<std::optional<supabase::User>()> sessionUser;
    // Makes sure the session user has a `users` row; the gate does not wait for it and logs a
    // failure.
    std::function<QCoro::Task<void>(supabase::User)> ensurePublicUserRow;
    // The "role" entry of the signed-in user's normalised profile (none when the profile or the
    // entry is missing); its errors end the redirect. The app reads it through the profile
    // provider, whose read the home then shows.
    std::function<QCoro::Task<std::optional<QString>>()> fetchProfileRole;
};

// The redirect of one router: the steps of the gate with the state they keep (the shared role
// cache and this router's last seen user id).
class RedirectGate {
public:
    RedirectGate(std::shared_ptr<SessionRoleCache> cache, const AuthChangeNotifier* notifier,
                 RedirectGateSources sources);

    // No redirection (none) or the location to go to instead of `location` (a path without query).
    QCoro::Task<std::optional<QString>> redirect(QString location);

    const std::optional<QString>& lastSeenUserId() const { return m_lastSeenUserId; }

private:
    std::shared_ptr<SessionRoleCache> m_cache;
    QPointer<const AuthChangeNotifier> m_notifier;
    RedirectGateSources m_sources;
    std::optional<QString> m_lastSeenUserId;
};

// The route table, in the order the router tries it. Its pages get `container`, which must outlive
// them (the container that holds the router does).
std::vector<router::RouteEntry> appRouteTable(state::ProviderContainer& container);

// A router over the route table of `container`, starting at "/", with a redirect limit of 5,
// refreshed by `notifier` and gated by a RedirectGate over `cache`, `notifier` and `sources`. The
// router does not own the notifier; dispose the router before the notifier goes.
router::Router* createRouter(state::ProviderContainer& container, std::shared_ptr<SessionRoleCache> cache,
                             AuthChangeNotifier* notifier, RedirectGateSources sources);

}  // namespace talvine
