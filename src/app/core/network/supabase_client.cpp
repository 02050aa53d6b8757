/*
 * Builds the backend client options from the build settings and the plugin registry, and passes
 * them to the library's initialiser.
 */
#include "core/network/supabase_client.h"

#include "core/di/app_plugins.h"
#include "plugins/app_links.h"
#include "plugins/url_launcher.h"
#include "talvine_build_settings.h"

namespace talvine {

supabase::SupabaseOptions backendClientOptions()
{
    supabase::SupabaseOptions options;
    options.url = QUrl(QString::fromLatin1(build::kBackendUrl));
    options.anonKey = QString::fromLatin1(build::kAnonKey);
    options.schema = QStringLiteral("public");
    options.flowType = supabase::AuthFlowType::pkce;
    options.autoRefreshToken = true;
    options.detectSessionInLinks = true;
    // Both plugins are taken from the registry as it returns them, so an unregistered one leaves
    // its option null.
    options.urlLauncher = AppPlugins::get<plugins::UrlLauncher>();
    options.appLinks = AppPlugins::get<plugins::AppLinks>();
    return options;
}

QCoro::Task<supabase::SupabaseClient*> initializeBackendClient()
{
    co_return co_await supabase::initializeSupabase(backendClientOptions());
}

}  // namespace talvine
