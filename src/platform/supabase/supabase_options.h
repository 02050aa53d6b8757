#pragma once

#include "supabase/http_transport.h"
#include "supabase/secret_store.h"

#include <QString>
#include <QUrl>
#include <memory>

namespace talvine::plugins {
class AppLinks;
class UrlLauncher;
}  // namespace talvine::plugins

namespace talvine::supabase {

enum class AuthFlowType { pkce };

// Everything a SupabaseClient is made from. Collaborators left empty get the production
// defaults (network transport, the platform's secret store). Its timers and times come from
// Clock::instance().
struct SupabaseOptions {
    QUrl url;  // project base address, e.g. http://127.0.0.1:54321
    QString anonKey;  // sent as apikey on every request
    QString schema = QStringLiteral("public");
    AuthFlowType flowType = AuthFlowType::pkce;
    bool autoRefreshToken = true;
    bool detectSessionInLinks = true;  // handle auth answers arriving through appLinks
    QString storageKey;  // default: sb-<first label of the host>-auth-token
    QString secretService = QStringLiteral("supabase-qt");  // secret-store service name
    QString clientInfo = QStringLiteral("supabase-qt/1.0.0");

    plugins::UrlLauncher* urlLauncher = nullptr;  // opens the OAuth page
    plugins::AppLinks* appLinks = nullptr;  // delivers the browser's return links
    std::shared_ptr<SecretStore> secretStore;  // default: KeychainSecretStore(secretService)
    std::shared_ptr<HttpTransport> transport;  // default: NetworkHttpTransport
};

}  // namespace talvine::supabase
