/*
 * Helpers for tests that talk to a real local backend. They read its address and keys from the
 * environment, send raw HTTP requests outside the app's client, request token grants, pull the
 * last verification link out of the auth outbox, and start or stop the server through an external
 * script. RecordingTransport wraps a network transport and logs each request and the order in
 * which answers came back. A test can then ask whether one call went out before another was
 * answered, or make the next few calls fail. BackendClient builds a SupabaseClient whose URL
 * launcher fetches the authorize address itself and delivers the redirect as an app link, so
 * signIn() completes without a browser. The blocking wrappers run their coroutines to completion
 * with waitForTask or a nested event loop.
 */
#include "local_backend.h"

#include "backend_test_client.h"
#include "supabase/network_http_transport.h"
#include "test_backend_address.h"
#include "wait_for_task.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTimer>
#include <QUrlQuery>
#include <QUuid>

#include <stdexcept>

namespace talvine::testing {

namespace {

// An unset variable and one set to an empty value both give the fallback.
QString environment(const char* name, const char* fallback)
{
    const QByteArray value = qgetenv(name);
    return value.isEmpty() ? QString::fromLatin1(fallback) : QString::fromUtf8(value);
}

// Walks the value depth first and appends every string in document order. Object keys, numbers,
// booleans and nulls are not collected.
void collectStrings(const QJsonValue& value, QStringList& out)
{
    if (value.isString()) {
        out.append(value.toString());
    } else if (value.isArray()) {
        for (const QJsonValue& item : value.toArray())
            collectStrings(item, out);
    } else if (value.isObject()) {
        for (const QJsonValue& item : value.toObject())
            collectStrings(item, out);
    }
}

}  // namespace

QUrl localBackendUrl()
{
    return testBackendUrl();
}

QString localBackendAnonKey()
{
    // There is no fallback: when the variable is unset, the result is empty.
    return environment("TALVINE_TEST_ANON_KEY", "");
}

QString demoPassword()
{
    return environment("TALVINE_DEMO_PASSWORD", "talvine-demo");
}

namespace demo {
const DemoAccount companyDardania{QStringLiteral("dardania.build@demo.talvine.local"),
                                  QStringLiteral("c0000000-0000-4000-8000-000000000001")};
const DemoAccount companyAlpine{QStringLiteral("alpine.logistics@demo.talvine.local"),
                                QStringLiteral("c0000000-0000-4000-8000-000000000002")};
const DemoAccount companyBosphorus{QStringLiteral("bosphorus.hotels@demo.talvine.local"),
                                   QStringLiteral("c0000000-0000-4000-8000-000000000003")};
const DemoAccount companyThames{QStringLiteral("thames.care@demo.talvine.local"),
                                QStringLiteral("c0000000-0000-4000-8000-000000000004")};
const DemoAccount workerArta{QStringLiteral("arta.krasniqi@demo.talvine.local"),
                             QStringLiteral("a0000000-0000-4000-8000-000000000001")};
const DemoAccount workerBlerim{QStringLiteral("blerim.gashi@demo.talvine.local"),
                               QStringLiteral("a0000000-0000-4000-8000-000000000002")};
const DemoAccount workerElif{QStringLiteral("elif.yilmaz@demo.talvine.local"),
                             QStringLiteral("a0000000-0000-4000-8000-000000000003")};
const DemoAccount workerJonas{QStringLiteral("jonas.weber@demo.talvine.local"),
                              QStringLiteral("a0000000-0000-4000-8000-000000000004")};
const DemoAccount workerMira{QStringLiteral("mira.hoxha@demo.talvine.local"),
                             QStringLiteral("a0000000-0000-4000-8000-000000000005")};
const DemoAccount workerDren{QStringLiteral("dren.berisha@demo.talvine.local"),
                             QStringLiteral("a0000000-0000-4000-8000-000000000006")};
}  // namespace demo

QString freshEmail(const QString& prefix)
{
    // Id128 gives the UUID as bare hex digits, and the first twelve of them keep each address new.
    // For example, prefix "worker" gives worker.<12 hex digits>@test.talvine.local.
    return prefix + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128).left(12)
        + QStringLiteral("@test.talvine.local");
}

QCoro::Task<supabase::HttpResponse> rawRequestAsync(QByteArray method, QUrl url, supabase::HttpHeaders headers,
                                                    QByteArray body)
{
    // The transport is a local of the coroutine frame, so it lives across the co_await below.
    auto transport = std::make_shared<supabase::NetworkHttpTransport>();
    supabase::HttpRequest request;
    request.method = method;
    request.url = url;
    request.headers = headers;
    request.body = body;
    // A caller's own apikey wins; latestOutboxLink passes the service key this way.
    if (!request.hasHeader("apikey"))
        request.setHeader("apikey", localBackendAnonKey().toUtf8());
    const supabase::HttpResponse response = co_await transport->send(std::move(request));
    co_return response;
}

supabase::HttpResponse rawRequest(const QByteArray& method, const QUrl& url, const supabase::HttpHeaders& headers,
                                  const QByteArray& body)
{
    // Blocks in waitForTask until the response arrives. The launcher in BackendClient awaits the
    // async form instead, since it already runs as a coroutine.
    return waitForTask(rawRequestAsync(method, url, headers, body));
}

QUrl backendAddress(const QString& path)
{
    QUrl url = localBackendUrl();
    // setPath replaces the base URL's path and keeps its scheme, host and port.
    url.setPath(path);
    return url;
}

supabase::HttpResponse rawTokenGrant(const QString& grantType, const QJsonObject& body)
{
    // For example, grantType "password" gives /auth/v1/token?grant_type=password.
    const QUrl url
        = withQueryItem(backendAddress(QStringLiteral("/auth/v1/token")), QStringLiteral("grant_type"), grantType);
    return rawRequest("POST", url,
                      {{"Content-Type", "application/json;charset=UTF-8"}, {"X-Supabase-Api-Version", "2024-01-01"}},
                      QJsonDocument(body).toJson(QJsonDocument::Compact));
}

QUrl withQueryItem(QUrl url, const QString& key, const QString& value)
{
    QUrlQuery query(url);
    query.addQueryItem(QString::fromLatin1(QUrl::toPercentEncoding(key)),
                       QString::fromLatin1(QUrl::toPercentEncoding(value)));
    url.setQuery(query);
    return url;
}

QUrl latestOutboxLink(const QString& email)
{
    const QUrl outbox
        = withQueryItem(backendAddress(QStringLiteral("/auth/v1/_outbox")), QStringLiteral("email"), email);
    // The outbox holds live links: only the service role reads it.
    const supabase::HttpResponse response = rawRequest("GET", outbox, {{"apikey", BackendTestClient().serviceKey()}});
    // Any status other than 200 throws, with the status in the message.
    if (response.status != 200)
        throw std::runtime_error("the outbox answered " + std::to_string(response.status));
    QStringList texts;
    QJsonParseError error{};
    const QJsonDocument doc = QJsonDocument::fromJson(response.body, &error);
    // A body that does not parse as JSON is searched as plain text instead.
    if (error.error == QJsonParseError::NoError)
        collectStrings(doc.isArray() ? QJsonValue(doc.array()) : QJsonValue(doc.object()), texts);
    else
        texts.append(QString::fromUtf8(response.body));
    // Matches an http(s) URL with /verify right before its query. The match stops at whitespace,
    // quotes or angle brackets, so a link inside HTML or JSON text is cut at its end.
    static const QRegularExpression link(QStringLiteral(R"(https?://[^\s"'<>]+/verify\?[^\s"'<>]+)"));
    QString newest;
    // Each match overwrites `newest`, so the last link, in the order collectStrings produced, is
    // the one returned.
    for (const QString& text : texts) {
        auto matches = link.globalMatch(text);
        while (matches.hasNext())
            newest = matches.next().captured(0);
    }
    if (newest.isEmpty())
        throw std::runtime_error("no recovery link in the outbox");
    // Links taken from HTML carry &amp; between query items. Turning it back into & restores
    // separate parameters.
    newest.replace(QLatin1String("&amp;"), QLatin1String("&"));
    return QUrl(newest, QUrl::TolerantMode);
}

namespace {

void runLocalBackendScript(const QStringList& arguments)
{
    QProcess script;
    // Forwarded channels put the script's output in the test's own log.
    script.setProcessChannelMode(QProcess::ForwardedChannels);
    script.start(QStringLiteral(TALVINE_LOCAL_BACKEND_SCRIPT), arguments);
    // Waits up to 180 seconds. A timeout, a crash or a nonzero exit code each throws, with the
    // arguments in the message.
    if (!script.waitForFinished(180000) || script.exitStatus() != QProcess::NormalExit || script.exitCode() != 0)
        throw std::runtime_error("the local backend script failed: " + arguments.join(u' ').toStdString());
}

}  // namespace

void stopLocalBackendServer()
{
    runLocalBackendScript({QStringLiteral("stop"), QStringLiteral("--server-only"), QStringLiteral("--state-dir"),
                           QStringLiteral(TALVINE_TEST_BACKEND_STATE_DIR)});
}

void startLocalBackendServer()
{
    runLocalBackendScript({QStringLiteral("start"), QStringLiteral("--port"),
                           QStringLiteral(TALVINE_TEST_BACKEND_PORT_TEXT), QStringLiteral("--pg-port"),
                           QStringLiteral(TALVINE_TEST_PG_PORT_TEXT), QStringLiteral("--state-dir"),
                           QStringLiteral(TALVINE_TEST_BACKEND_STATE_DIR), QStringLiteral("--server"),
                           QStringLiteral(TALVINE_LOCAL_BACKEND_SERVER)});
}

bool waitForAuthEvent(supabase::AuthClient& auth, supabase::AuthChangeEvent event, int timeoutMs)
{
    // The latest state is checked first, because an event emitted before this call would never
    // arrive through the signal.
    if (auth.latestState() && auth.latestState()->event == event)
        return true;
    QEventLoop loop;
    bool seen = false;
    const auto connection = QObject::connect(&auth, &supabase::AuthClient::authStateChanged, &loop,
                                             [&](const supabase::AuthState& state) {
                                                 if (state.event == event) {
                                                     seen = true;
                                                     loop.quit();
                                                 }
                                             });
    // The timer ends the loop after timeoutMs whether or not the event came; `seen` tells the two
    // cases apart.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(connection);
    return seen;
}

QCoro::Task<supabase::HttpResponse> RecordingTransport::send(supabase::HttpRequest request)
{
    // index is this request's place in `requests`. answersWhenSent[index] holds how many answers
    // had arrived when it was sent, and `answered` receives index once its own answer comes back.
    const qsizetype index = requests.size();
    requests.append(request);
    answersWhenSent.append(answered.size());
    // A dropped request still counts in `requests` and answersWhenSent but never enters
    // `answered`. Its response carries only errorText.
    if (failNext > 0) {
        --failNext;
        supabase::HttpResponse dropped;
        dropped.errorText = QStringLiteral("Connection closed");
        co_return dropped;
    }
    // The network transport is made on the first real send and then reused.
    if (!m_network)
        m_network = std::make_shared<supabase::NetworkHttpTransport>();
    // This copy keeps the transport alive for this call even if m_network is replaced while the
    // answer is awaited.
    auto network = m_network;
    const supabase::HttpResponse response = co_await network->send(std::move(request));
    answered.append(index);
    co_return response;
}

namespace {

bool isRequestTo(const supabase::HttpRequest& request, const QByteArray& method, const QString& restPath)
{
    // The path must equal /rest/v1/ plus restPath exactly, and the query is ignored. For example,
    // "jobs" matches GET /rest/v1/jobs?select=* but not /rest/v1/jobs/1.
    return request.method == method && request.url.path() == QStringLiteral("/rest/v1/") + restPath;
}

}  // namespace

// Only the first request matching method and restPath is judged. The result is true when none of
// the answers that had come in before it was sent belonged to a GET of otherPath. For example,
// with answersWhenSent[i] = 2, the requests at answered[0] and answered[1] are checked. The result
// is false if no matching request was sent.
bool RecordingTransport::sentBeforeAnswerTo(const QByteArray& method, const QString& restPath,
                                            const QString& otherPath) const
{
    for (qsizetype i = 0; i < requests.size(); ++i) {
        if (!isRequestTo(requests[i], method, restPath))
            continue;
        for (qsizetype a = 0; a < answersWhenSent[i]; ++a)
            if (isRequestTo(requests[answered[a]], "GET", otherPath))
                return false;
        return true;
    }
    return false;
}

qsizetype RecordingTransport::count(const QByteArray& method, const QString& restPath) const
{
    // Counts every matching request, dropped ones included.
    qsizetype n = 0;
    for (const supabase::HttpRequest& request : requests)
        if (isRequestTo(request, method, restPath))
            ++n;
    return n;
}

BackendClient::BackendClient(std::shared_ptr<supabase::SecretStore> secretStore, bool autoRefreshToken,
                             std::shared_ptr<supabase::HttpTransport> transport)
    : store(secretStore ? std::move(secretStore) : std::make_shared<supabase::MemorySecretStore>())
{
    // The launcher stands in for the browser. It fetches the authorize address, and only a 3xx
    // answer with a valid Location is recorded and delivered as an incoming app link. Any other
    // answer delivers nothing, and signIn then fails after its wait.
    launcher.onLaunch = [this](QUrl authorize) -> QCoro::Task<void> {
        const QUrl address
            = loginHint.isEmpty() ? authorize : withQueryItem(authorize, QStringLiteral("login_hint"), loginHint);
        const supabase::HttpResponse answer = co_await rawRequestAsync("GET", address);
        const QUrl back(QString::fromUtf8(answer.header("Location")));
        if (answer.status >= 300 && answer.status < 400 && back.isValid()) {
            browserReturns.append(back);
            links.deliver(back);
        }
    };
    supabase::SupabaseOptions options;
    options.url = localBackendUrl();
    options.anonKey = localBackendAnonKey();
    options.secretStore = store;
    options.autoRefreshToken = autoRefreshToken;
    options.transport = std::move(transport);
    options.urlLauncher = &launcher;
    options.appLinks = &links;
    client = std::make_unique<supabase::SupabaseClient>(options);
    // Initialization is awaited here, so the client is set up before the constructor returns.
    waitForTask(client->initialize());
}

BackendClient::~BackendClient() = default;

supabase::Session BackendClient::signIn(const QString& email)
{
    // This must be set before the OAuth flow starts, because the launcher reads it when the
    // authorize address is opened.
    loginHint = email;
    QEventLoop loop;
    bool signedIn = false;
    // The connection is made before signInWithOAuth runs. The signed-in event can fire while
    // waitForTask is still spinning the event loop, and a later connection would miss it.
    const auto connection = QObject::connect(&client->auth(), &supabase::AuthClient::authStateChanged, &loop,
                                             [&](const supabase::AuthState& state) {
                                                 if (state.event == supabase::AuthChangeEvent::signedIn) {
                                                     signedIn = true;
                                                     loop.quit();
                                                 }
                                             });
    const bool launched
        = waitForTask(client->auth().signInWithOAuth(QStringLiteral("google"), QStringLiteral("talvine://auth")));
    // The wait only runs when the event has not come yet. A quit() issued before exec() does not
    // stop the loop, so without this check the loop would sit until the 20-second timer.
    if (launched && !signedIn) {
        QTimer::singleShot(20000, &loop, &QEventLoop::quit);
        loop.exec();
    }
    QObject::disconnect(connection);
    if (!launched)
        throw std::runtime_error("the sign-in page was not launched");
    // Both the event and a current session are required before the session is returned.
    if (!signedIn || !client->auth().currentSession())
        throw std::runtime_error("no signed-in event for " + email.toStdString());
    return *client->auth().currentSession();
}

}  // namespace talvine::testing
