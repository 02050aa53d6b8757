#include "core/routes/router_provider.h"

#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "core/localization/locale_keys.h"
#include "core/routes/app_router.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "plugins/preferences.h"
#include "shared/models/profile_contract.h"

#include <QJsonObject>
#include <QPointer>

namespace talvine {
namespace {

QCoro::Task<void> ensureRow(supabase::SupabaseClient* client, supabase::User user)
{
    co_await ensureCurrentPublicUserRow(*client, std::move(user));
}

// The "role" entry of the signed-in user's normalised profile.
QCoro::Task<std::optional<QString>> profileRole(supabase::SupabaseClient* client)
{
    const std::optional<QJsonObject> profile = co_await fetchNormalizedCurrentUserProfile(*client);
    const QJsonValue role = profile ? profile->value(QStringLiteral("role")) : QJsonValue();
    if (!role.isString())
        co_return std::nullopt;
    co_return role.toString();
}

RedirectGateSources redirectGateSourcesFor(supabase::SupabaseClient* client)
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
    sources.fetchProfileRole = [client]() { return profileRole(client); };
    return sources;
}

}  // namespace

const state::Provider<std::shared_ptr<SessionRoleCache>> sessionRoleCacheProvider{
    [](state::Ref&) { return std::make_shared<SessionRoleCache>(); }};

const state::Provider<router::Router*> appRouterProvider{[](state::Ref& ref) {
    std::shared_ptr<SessionRoleCache> cache = ref.watch(sessionRoleCacheProvider);
    supabase::SupabaseClient* client = ref.watch(supabaseClientProvider);
    auto* notifier = new AuthChangeNotifier(authEventSourceFor(*client));
    router::Router* router = createRouter(ref.container(), std::move(cache), notifier, redirectGateSourcesFor(client));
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
