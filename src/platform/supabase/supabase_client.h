#pragma once

// The backend client: one per process, made by initializeSupabase() and reached through
// supabaseClient().
//
//   SupabaseOptions options;
//   options.url = QUrl(build::kBackendUrl);
//   options.anonKey = build::kAnonKey;
//   options.urlLauncher = registry.get<plugins::UrlLauncher>();
//   options.appLinks = registry.get<plugins::AppLinks>();
//   co_await initializeSupabase(std::move(options));   // restores the stored session first
//
//   auto& db = supabaseClient();
//   db.auth().onAuthStateChange(this, [](const AuthState& s) { ... });   // latest state first
//   co_await db.auth().signInWithOAuth("google", "myapp://auth");         // opens the browser
//   QJsonArray jobs = (co_await db.from("jobs").select("*").eq("status", "open")
//                          .order("created_at", false).execute()).data.toArray();
//   QJsonValue n = (co_await db.rpc("list_chat_conversations").execute()).data;
//   db.channel("chat_" + id)->onPostgresChanges(...).subscribe();
//   QString key = co_await db.storage().from("uploads").upload("cv/x.pdf", bytes, "application/pdf", true);
//   QUrl address = db.storage().from("uploads").getPublicUrl("cv/x.pdf");
//   FunctionResponse r = co_await db.functions().invoke("company-talent-workers", QJsonObject{...});
//
// Failures are exceptions derived from SupabaseException: PostgrestException, AuthException
// (AuthRetryableFetchException), StorageException, FunctionException. All calls are
// asynchronous and run on the caller's (UI) thread; large replies are decoded off it.

#include "supabase/auth_client.h"
#include "supabase/functions_client.h"
#include "supabase/postgrest_builder.h"
#include "supabase/realtime_channel.h"
#include "supabase/realtime_client.h"
#include "supabase/storage_client.h"
#include "supabase/supabase_options.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QObject>
#include <memory>

namespace talvine::supabase {

class SupabaseClient final : public QObject {
    Q_OBJECT
public:
    // A client that still has to be initialised (initialize()); most code uses the process
    // client of initializeSupabase() instead. Tests make their own.
    explicit SupabaseClient(SupabaseOptions options, QObject* parent = nullptr);
    ~SupabaseClient() override;

    // Restores the stored session (an expiring one is refreshed in the background), starts the
    // automatic refresh and the handling of incoming auth links.
    QCoro::Task<> initialize();

    AuthClient& auth() { return *m_auth; }
    PostgrestBuilder from(const QString& table) const;
    // POST /rest/v1/rpc/<name> with args; filters and select may follow.
    PostgrestBuilder rpc(const QString& name, const QJsonObject& args = {}) const;
    RealtimeChannel* channel(const QString& name);
    void removeChannel(RealtimeChannel* channel);
    RealtimeClient& realtime() { return *m_realtime; }
    const StorageClient& storage() const { return m_storage; }
    const FunctionsClient& functions() const { return m_functions; }

    const SupabaseOptions& options() const { return m_options; }
    QUrl restUrl() const;
    QUrl authUrl() const;
    QUrl realtimeUrl() const;
    QUrl storageUrl() const;
    QUrl functionsUrl() const;
    // sb-<first DNS label of the host>-auth-token
    static QString defaultStorageKey(const QUrl& url);

    // Sends a request to a data service with the common headers: apikey, Authorization (the
    // session's access token, refreshed first when about to expire, else the anonymous key)
    // and X-Client-Info.
    QCoro::Task<HttpResponse> send(HttpRequest request);

private:
    QUrl serviceUrl(const QString& path) const;
    void onLink(const QUrl& link);
    QCoro::Task<> processLink(QUrl link);

    SupabaseOptions m_options;
    std::unique_ptr<AuthClient> m_auth;
    std::unique_ptr<RealtimeClient> m_realtime;
    std::shared_ptr<PostgrestContext> m_rest;
    StorageClient m_storage;
    FunctionsClient m_functions;
    QList<QUrl> m_pendingLinks;
    bool m_initialized = false;
    std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

// Makes and initialises the process's client; completes once the stored session is restored.
// A second call replaces nothing and fails.
QCoro::Task<SupabaseClient*> initializeSupabase(SupabaseOptions options);
// The process's initialised client. Calling it before initializeSupabase() completed is a
// programming error (asserts).
SupabaseClient& supabaseClient();
bool isSupabaseInitialized();

// A realtime channel's socket reads the default TLS configuration when it is made, even for a
// plain ws:// address, and the first read loads the TLS backend and its libraries. This has that
// done on a pool thread, so that the first channel does not do it on the UI thread. Best called
// when nothing else loads libraries, as loading them takes one lock for the whole process.
void preloadTlsBackend();

}  // namespace talvine::supabase
