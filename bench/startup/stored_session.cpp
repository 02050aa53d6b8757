// Signs a demo account in against this build's backend address (password grant) and stores the
// session in the desktop's secret store, under the service and key the program reads its session
// from at start. The start benchmark runs it before each start of a returning user.
//
//   bench_stored_session <e-mail>        (password: TALVINE_DEMO_PASSWORD, else "talvine-demo")

#include "clock/clock.h"
#include "supabase/keychain_secret_store.h"
#include "supabase/network_http_transport.h"
#include "supabase/query_string.h"
#include "supabase/session.h"
#include "supabase/supabase_client.h"
#include "talvine_build_settings.h"

#include <QCoreApplication>
#include <QCoroTask>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>

using namespace talvine;

namespace {

// Returns an empty string on success and otherwise a message naming the failed step, which main
// prints. The steps (token request, session parse, secret-store write) each need the result of the
// one before.
QCoro::Task<QString> storeSession(QString email, QString password)
{
    const QUrl backend(QString::fromLatin1(build::kBackendUrl));
    supabase::HttpRequest request;
    request.method = "POST";
    // The grant type goes in the query string and the credentials go in the JSON body; buildUrl
    // joins the path onto the backend address.
    request.url = supabase::buildUrl(backend, QStringLiteral("auth/v1/token"),
                                     {{QStringLiteral("grant_type"), QStringLiteral("password")}});
    request.setHeader("apikey", QByteArray(build::kAnonKey));
    request.setHeader("Content-Type", "application/json");
    request.body = QJsonDocument(QJsonObject{{QStringLiteral("email"), email}, {QStringLiteral("password"), password}})
                       .toJson(QJsonDocument::Compact);
    supabase::NetworkHttpTransport transport;
    // The transport is a local of the coroutine, so its frame keeps the transport alive across
    // this await.
    const supabase::HttpResponse response = co_await transport.send(std::move(request));
    // Only the first 200 bytes of a failing body go into the message, keeping the stderr line
    // short.
    if (!response.ok())
        co_return QStringLiteral("the sign-in failed (HTTP %1): %2")
            .arg(response.status)
            .arg(QString::fromUtf8(response.body.left(200)));
    // A body that is not a JSON object parses to an empty object here. fromServer also gets the
    // current time in epoch milliseconds.
    const std::optional<supabase::Session> session
        = supabase::Session::fromServer(QJsonDocument::fromJson(response.body).object(), Clock::instance().epochMs());
    if (!session)
        co_return QStringLiteral("the sign-in answered no session");
    // The service name comes from default SupabaseOptions and the key from
    // defaultStorageKey(backend). The stored session therefore sits where a client with the same
    // defaults and backend looks for it.
    supabase::KeychainSecretStore store(supabase::SupabaseOptions().secretService);
    const auto status
        = co_await store.write(supabase::SupabaseClient::defaultStorageKey(backend),
                               QString::fromUtf8(QJsonDocument(session->toJson()).toJson(QJsonDocument::Compact)));
    if (status != supabase::SecretStore::Status::ok)
        co_return QStringLiteral("the secret store did not take the session");
    co_return QString();
}

}  // namespace

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    // Exit code 2 marks a usage error, 1 a failed sign-in or store, and 0 success.
    if (argc != 2) {
        std::fprintf(stderr, "usage: bench_stored_session <e-mail>\n");
        return 2;
    }
    // A variable that is set but empty counts as set, so it yields an empty password rather than
    // the default.
    const QString password = qEnvironmentVariableIsSet("TALVINE_DEMO_PASSWORD")
        ? qEnvironmentVariable("TALVINE_DEMO_PASSWORD")
        : QStringLiteral("talvine-demo");
    // waitFor runs an event loop until the coroutine ends, which lets the network reply and the
    // store write complete on this thread.
    const QString failure = QCoro::waitFor(storeSession(QString::fromLocal8Bit(argv[1]), password));
    if (!failure.isEmpty()) {
        std::fprintf(stderr, "bench_stored_session: %s\n", qPrintable(failure));
        return 1;
    }
    return 0;
}
