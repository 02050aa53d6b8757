#include "core/routes/router_provider.h"

#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "core/localization/locale_keys.h"
#include "core/routes/app_router.h"
#include "core/routes/home_role_hint.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "plugins/preferences.h"
#include "shared/models/profile_contract.h"
#include "state/provider_container.h"

#include <QJsonObject>
#include <QPointer>

namespace talvine {
namespace {

QCoro::Task<void> ensureRow(supabase::SupabaseClient* client, supabase::User user)
{
    co_await ensureCurrentPublicUserRow(*client, std::move(user));
}

// The "role" entry of the signed-in user's normalised profile, read through the container's
// profile provider: the home the gate leads to shows that same read instead of making its own.
// A failed read, or a profile held for someone else (the user changed and the provider was not
// rebuilt yet), is read again, as every redirect read it before. The gate takes one try of the
// read: its failure ends the redirect at once (the router's error page says so) instead of after
// the retries the provider goes on making for the screens that show it.
//
// The home's own reads do not wait for the role: those of the home the user was last led to
// start beside the profile read, and those of the role read start as soon as it is known, before
// the home is built.
QCoro::Task<std::optional<QString>> profileRole(state::ProviderContainer* container, supabase::SupabaseClient* client)
{
    const std::optional<supabase::User> user = client->auth().currentUser();
    const std::optional<QString> hinted = user ? HomeRoleHint::read(user->id()) : std::nullopt;
    if (hinted)
        prefetchHomeOf(*container, *hinted);
    if (container->read(userProfileProvider).hasError())
        container->invalidate(userProfileProvider);
    const state::ReadOptions oneTry{.singleTry = true};
    std::optional<QJsonObject> profile = co_await container->readFuture(userProfileProvider, oneTry);
    const auto heldFor = [&profile] { return profile ? profile->value(QStringLiteral("id")).toString() : QString(); };
    if (user && heldFor() != user->id()) {
        container->invalidate(userProfileProvider);
        profile = co_await container->readFuture(userProfileProvider, oneTry);
    }
    const QJsonValue role = profile ? profile->value(QStringLiteral("role")) : QJsonValue();
    if (!role.isString())
        co_return std::nullopt;
    if (user && hinted != role.toString()) {
        prefetchHomeOf(*container, role.toString());
        HomeRoleHint::write(user->id(), role.toString());
    }
    co_return role.toString();
}

RedirectGateSources redirectGateSourcesFor(state::ProviderContainer* container, supabase::SupabaseClient* client)
{
    RedirectGateSources sources;
    sources.storedLanguage = []() -> std::optional<QString> {
        auto* preferences = AppPlugins::get<plugins::Preferences>();
        return preferences ? preferences->getString(QString::fromLatin1(LocaleKeys::kSelectedLocale)) : std::nullopt;
    };
    sources.sessionUser = [client]() -> std::optional<supabase::User> {
        const std::optional<supabase::Session> session = client->auth().currentSession();
        return session ? session->user : std::nullopt;
    };
    sources.ensurePublicUserRow = [client](supabase::User user) { return ensureRow(client, std::move(user)); };
    sources.fetchProfileRole = [container, client]() { return profileRole(container, client); };
    return sources;
}

}  // namespace

const state::Provider<std::shared_ptr<SessionRoleCache>> sessionRoleCacheProvider{
    [](state::Ref&) { return std::make_shared<SessionRoleCache>(); }};

const state::Provider<router::Router*> appRouterProvider{[](state::Ref& ref) {
    std::shared_ptr<SessionRoleCache> cache = ref.watch(sessionRoleCacheProvider);
    supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
    auto* notifier = new AuthChangeNotifier(authEventSourceFor(*client));
    router::Router* router
        = createRouter(ref.container(), std::move(cache), notifier, redirectGateSourcesFor(&ref.container(), client));
    ref.onDispose([router = QPointer<router::Router>(router), notifier = QPointer<AuthChangeNotifier>(notifier)] {
        if (router) {
            router->dispose();
            router->deleteLater();
        }
        if (notifier) {
            notifier->dispose();
            notifier->deleteLater();
        }
    });
    return router;
}};

}  // namespace talvine
