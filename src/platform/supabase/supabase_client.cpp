/*
 * Wires the backend services into one client and keeps the process-wide instance. The constructor
 * fills in defaulted options, then gives the storage, functions and REST contexts a send function
 * that routes through this client's send, which adds the common headers. Auth and realtime get
 * their own configs, and realtime follows every auth state change. Auth links that arrive before
 * initialize finishes are queued and then replayed. The shared m_alive flag lets suspended
 * coroutines detect that the client was destroyed.
 */
#include "supabase/supabase_client.h"
#include "supabase/supabase_log.h"

#include "plugins/app_links.h"
#include "supabase/auth_exception.h"
#include "supabase/keychain_secret_store.h"
#include "supabase/network_http_transport.h"
#include "supabase/query_string.h"
#include "supabase/supabase_exception.h"

#include <QDebug>
#include <QSslSocket>
#include <QThreadPool>

namespace talvine::supabase {

namespace {

SupabaseOptions withDefaults(SupabaseOptions options)
{
    // Only empty collaborators are replaced, so injected transports and secret stores are kept.
    if (!options.transport)
        options.transport = std::make_shared<NetworkHttpTransport>();
    if (!options.secretStore)
        options.secretStore = std::make_shared<KeychainSecretStore>(options.secretService);
    if (options.storageKey.isEmpty())
        options.storageKey = SupabaseClient::defaultStorageKey(options.url);
    return options;
}

std::unique_ptr<SupabaseClient>& processClient()
{
    // The process client and its ready flag are function-local statics, created on first use.
    static std::unique_ptr<SupabaseClient> client;
    return client;
}

bool& processClientReady()
{
    static bool ready = false;
    return ready;
}

}  // namespace

QString SupabaseClient::defaultStorageKey(const QUrl& url)
{
    return QString::fromLatin1("sb-%1-auth-token").arg(url.host().section(QLatin1Char('.'), 0, 0));
}

SupabaseClient::SupabaseClient(SupabaseOptions options, QObject* parent)
    : QObject(parent),
      m_options(withDefaults(std::move(options))),
      m_storage(std::make_shared<StorageContext>(StorageContext{serviceUrl(QLatin1String("storage/v1")),
                                                                [this](HttpRequest r) { return send(std::move(r)); }})),
      m_functions(std::make_shared<FunctionsContext>(FunctionsContext{
          serviceUrl(QLatin1String("functions/v1")), [this](HttpRequest r) { return send(std::move(r)); }}))
{
    AuthClient::Config auth;
    auth.authUrl = authUrl();
    auth.anonKey = m_options.anonKey;
    auth.clientInfo = m_options.clientInfo.toUtf8();
    auth.storageKey = m_options.storageKey;
    auth.autoRefreshToken = m_options.autoRefreshToken;
    auth.transport = m_options.transport;
    auth.secretStore = m_options.secretStore;
    auth.urlLauncher = m_options.urlLauncher;
    m_auth = std::make_unique<AuthClient>(std::move(auth));

    RealtimeClient::Config realtime;
    realtime.realtimeUrl = realtimeUrl();
    realtime.anonKey = m_options.anonKey;
    // The token is asked of the auth client at each call, not captured once here.
    realtime.accessTokenProvider = [this] { return m_auth->accessToken(); };
    m_realtime = std::make_unique<RealtimeClient>(std::move(realtime));

    m_rest = std::make_shared<PostgrestContext>();
    m_rest->restUrl = restUrl();
    m_rest->schema = m_options.schema;
    m_rest->send = [this](HttpRequest r) { return send(std::move(r)); };

    // A sign-out, or any state without a session, clears the realtime token. Every other event
    // passes the current access token, so realtime follows refreshes.
    connect(m_auth.get(), &AuthClient::authStateChanged, this, [this](const AuthState& state) {
        if (state.event == AuthChangeEvent::signedOut || !state.session)
            m_realtime->setAuth(QString());
        else
            m_realtime->setAuth(state.session->accessToken);
    });

    // Links are listened to from construction on, but onLink holds them back until initialize has
    // finished.
    if (m_options.appLinks && m_options.detectSessionInLinks)
        m_options.appLinks->listen(this, [this](const QUrl& link) { onLink(link); });
}

// Clearing the shared flag first lets any send or processLink still suspended see that the client
// is gone.
SupabaseClient::~SupabaseClient()
{
    *m_alive = false;
    // Realtime goes first, since its token provider calls into m_auth.
    m_realtime.reset();
    m_auth.reset();
}

QUrl SupabaseClient::serviceUrl(const QString& path) const
{
    return buildUrl(m_options.url, path);
}

QUrl SupabaseClient::restUrl() const
{
    return serviceUrl(QLatin1String("rest/v1"));
}
QUrl SupabaseClient::authUrl() const
{
    return serviceUrl(QLatin1String("auth/v1"));
}
QUrl SupabaseClient::realtimeUrl() const
{
    return serviceUrl(QLatin1String("realtime/v1"));
}
QUrl SupabaseClient::storageUrl() const
{
    return serviceUrl(QLatin1String("storage/v1"));
}
QUrl SupabaseClient::functionsUrl() const
{
    return serviceUrl(QLatin1String("functions/v1"));
}

QCoro::Task<> SupabaseClient::initialize()
{
    co_await m_auth->initialize();
    const auto session = m_auth->currentSession();
    m_realtime->setAuth(session ? session->accessToken : QString());
    m_initialized = true;
    // The queue is emptied before processing. Each link's task is started without being awaited.
    const QList<QUrl> links = std::exchange(m_pendingLinks, {});
    for (const QUrl& link : links)
        processLink(link);
}

void SupabaseClient::onLink(const QUrl& link)
{
    // Links that are not auth links are ignored and never queued.
    if (!AuthClient::isAuthLink(link))
        return;
    if (!m_initialized) {
        m_pendingLinks.append(link);
        return;
    }
    processLink(link);
}

QCoro::Task<> SupabaseClient::processLink(QUrl link)
{
    // The flag is copied so it outlives the client. Errors are reported through linkFailed only
    // while the client exists, and none escape this unawaited task.
    auto alive = m_alive;
    try {
        co_await m_auth->handleLink(link);
    } catch (const AuthException& e) {
        if (*alive) {
            qCWarning(lcNet).noquote() << "Sign-in link failed:" << e.message();
            emit m_auth->linkFailed(e.message(), e.code());
        }
    } catch (const std::exception& e) {
        if (*alive)
            emit m_auth->linkFailed(QString::fromUtf8(e.what()), QString());
    }
}

QCoro::Task<HttpResponse> SupabaseClient::send(HttpRequest request)
{
    // Headers the caller already set take precedence: apikey, Authorization and X-Client-Info are
    // added only when absent.
    if (!request.hasHeader("apikey"))
        request.setHeader("apikey", m_options.anonKey.toUtf8());
    // A request can outlive its client (the transport is kept until the answer): its caller then
    // gets an error instead of going on with a client that is gone.
    auto alive = m_alive;
    if (!request.hasHeader("Authorization")) {
        // This may suspend while the token is refreshed. If the client is destroyed meanwhile, the
        // request is abandoned with a SupabaseException.
        const QString token = co_await m_auth->accessToken();
        if (!*alive)
            throw SupabaseException(QLatin1String("The client was closed"));
        request.setHeader("Authorization", "Bearer " + token.toUtf8());
    }
    if (!request.hasHeader("X-Client-Info"))
        request.setHeader("X-Client-Info", m_options.clientInfo.toUtf8());
    auto transport = m_options.transport;
    // The transport is held locally so it survives the await even if the client is destroyed.
    HttpResponse response = co_await transport->send(std::move(request));
    if (!*alive)
        throw SupabaseException(QLatin1String("The client was closed"));
    co_return response;
}

PostgrestBuilder SupabaseClient::from(const QString& table) const
{
    // The table name is percent-encoded as a single path segment.
    return PostgrestBuilder(m_rest, QString::fromLatin1(QUrl::toPercentEncoding(table)));
}

PostgrestBuilder SupabaseClient::rpc(const QString& name, const QJsonObject& args) const
{
    PostgrestBuilder builder(m_rest, QLatin1String("rpc/") + QString::fromLatin1(QUrl::toPercentEncoding(name)),
                             "POST");
    // The arguments become the POST body.
    builder.insert(args);
    return builder;
}

RealtimeChannel* SupabaseClient::channel(const QString& name)
{
    return m_realtime->channel(name);
}

void SupabaseClient::removeChannel(RealtimeChannel* channel)
{
    m_realtime->removeChannel(channel);
}

QCoro::Task<SupabaseClient*> initializeSupabase(SupabaseOptions options)
{
    auto& client = processClient();
    // A second call throws and leaves the existing client untouched.
    if (client)
        throw SupabaseException(QLatin1String("The backend client is already initialised"));
    client = std::make_unique<SupabaseClient>(std::move(options));
    co_await client->initialize();
    // This is set only after initialize succeeds. If initialize throws, the pointer stays set
    // while ready stays false, so a retry also throws.
    processClientReady() = true;
    co_return client.get();
}

SupabaseClient& supabaseClient()
{
    Q_ASSERT_X(processClientReady(), "supabaseClient", "initializeSupabase() has not completed");
    return *processClient();
}

bool isSupabaseInitialized()
{
    return processClientReady();
}

void preloadTlsBackend()
{
    // supportsSsl is called for its side effect of loading the TLS backend; its result is dropped.
    QThreadPool::globalInstance()->start([] { QSslSocket::supportsSsl(); });
}

}  // namespace talvine::supabase
