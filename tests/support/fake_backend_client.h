#pragma once

// A backend client for app tests: no network (every request goes to a FakeTransport), secrets
// in memory, no automatic refresh; optionally with a stored session that initialize() restores.
// Header-only: link a library that brings talvine_platform_supabase.

#include "fake_transport.h"
#include "state/provider_container.h"
#include "supabase/memory_secret_store.h"
#include "supabase/session.h"
#include "supabase/supabase_client.h"
#include "wait_for_task.h"

#include <QDateTime>
#include <QJsonDocument>

#include <memory>

namespace talvine::testing {

// Container options with these overrides and the defaults for everything else.
inline state::ContainerOptions overriding(std::vector<state::Override> overrides)
{
    state::ContainerOptions options;
    options.overrides = std::move(overrides);
    return options;
}

// Stores a session of `user` (a user object as the auth server sends it) where a client of `url`
// looks for it, so that the client's initialize() restores it: the tokens "access-<tag>" and
// "refresh-<tag>", an hour left after `nowSecs`.
inline void storeSession(supabase::MemorySecretStore& secrets, const QUrl& url, const QJsonObject& user,
                         const QString& tag, qint64 nowSecs)
{
    supabase::Session session;
    session.accessToken = QStringLiteral("access-") + tag;
    session.refreshToken = QStringLiteral("refresh-") + tag;
    session.expiresIn = 3600;
    session.expiresAt = nowSecs + 3600;
    session.user = supabase::User::fromJson(user);
    secrets.values.insert(supabase::SupabaseClient::defaultStorageKey(url),
                          QString::fromUtf8(QJsonDocument(session.toJson()).toJson(QJsonDocument::Compact)));
}

struct FakeBackendClient {
    std::shared_ptr<supabase::testing::FakeTransport> transport = std::make_shared<supabase::testing::FakeTransport>();
    std::shared_ptr<supabase::MemorySecretStore> secrets = std::make_shared<supabase::MemorySecretStore>();
    std::unique_ptr<supabase::SupabaseClient> client;

    // A client whose stored session (when userId is not empty) belongs to that user; initialised.
    explicit FakeBackendClient(const QString& userId = {}, plugins::UrlLauncher* launcher = nullptr)
    {
        supabase::SupabaseOptions options;
        options.url = QUrl(QStringLiteral("http://127.0.0.1:9"));
        options.anonKey = QStringLiteral("anon-key");
        options.autoRefreshToken = false;
        options.transport = transport;
        options.secretStore = secrets;
        options.urlLauncher = launcher;
        if (!userId.isEmpty()) {
            storeSession(*secrets, options.url,
                         QJsonObject{{"id", userId}, {"email", userId + QStringLiteral("@example.com")}}, userId,
                         QDateTime::currentSecsSinceEpoch());
        }
        client = std::make_unique<supabase::SupabaseClient>(std::move(options));
        waitForTask(client->initialize(), 5000);
    }

    supabase::SupabaseClient* get() const { return client.get(); }
};

}  // namespace talvine::testing
