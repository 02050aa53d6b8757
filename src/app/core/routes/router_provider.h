#pragma once

#include "core/routes/session_role_cache.h"
#include "router/router.h"
#include "state/provider.h"

#include <memory>

namespace talvine {

// The one role cache of the process; never disposed and never invalidated, so it outlives
// router rebuilds.
extern const state::Provider<std::shared_ptr<SessionRoleCache>> sessionRoleCacheProvider;

// The app's router over the backend client, with its own refresh notifier. Rebuilt only when
// invalidated; its disposal disposes the router first, then the notifier.
extern const state::Provider<router::Router*> appRouterProvider;

}  // namespace talvine
