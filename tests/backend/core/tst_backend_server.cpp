/*
 * Exercises BackendServer routing with stub services mounted under path prefixes. dispatch picks a
 * service by prefix, hands it the path below that prefix and a decoded query, and turns unknown
 * paths into 404 and thrown exceptions into 500. decodeQuery is checked on its own. Upgrade checks
 * registered per prefix either let a request through as an empty optional or refuse it with a
 * response.
 */
#include "core/backend_server.h"

#include <QJsonObject>
#include <QTest>

using namespace talvine::backend;

namespace {

// Echoes what it was given: "<method> <path>" in the body, the query as headers.
class EchoService : public ApiService {
public:
    explicit EchoService(QByteArray name) : m_name(std::move(name)) {}
    // The body is "<name> <method> <path>", where the path is what the server passed on, so the
    // expected bodies show how much of the URL path the prefix consumed; each query pair is echoed
    // as a header named with a q- prefix.
    ApiResponse handle(const ApiRequest& request) override
    {
        auto response
            = ApiResponse::bytes(200, m_name + ' ' + request.method + ' ' + request.path.toUtf8(), "text/plain");
        for (const auto& [key, value] : request.query)
            response.headers.append({"q-" + key.toUtf8(), value.toUtf8()});
        return response;
    }

private:
    QByteArray m_name;
};

class ThrowingService : public ApiService {
public:
    // Lets serviceExceptionIs500 check that dispatch catches the exception and answers with a
    // status instead of letting it escape.
    ApiResponse handle(const ApiRequest&) override { throw std::runtime_error("boom"); }
};

}  // namespace

class TestBackendServer : public QObject {
    Q_OBJECT

private slots:
    void routesByPrefix_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        // The mounted prefix and the slash after it are removed, so "/rest/v1/jobs" reaches the
        // service as "jobs" and the prefix alone arrives as an empty path.
        QTest::newRow("below prefix") << "http://h/rest/v1/jobs" << 200 << QByteArray("rest GET jobs");
        QTest::newRow("nested path") << "http://h/rest/v1/rpc/delete_user" << 200
                                     << QByteArray("rest GET rpc/delete_user");
        QTest::newRow("prefix itself") << "http://h/rest/v1" << 200 << QByteArray("rest GET ");
        // "/rest/v1x/y" begins with the characters of "/rest/v1" but is not below it, so no
        // service matches and the answer is 404.
        QTest::newRow("longest prefix wins") << "http://h/rest/v1x/y" << 404 << QByteArray();
        QTest::newRow("other service") << "http://h/auth/v1/health" << 200 << QByteArray("auth GET health");
        QTest::newRow("percent decoded") << "http://h/storage/v1/object/a%20b.png" << 200
                                         << QByteArray("storage GET object/a b.png");
        QTest::newRow("unknown") << "http://h/nothing" << 404 << QByteArray();
    }

    void routesByPrefix()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        BackendServer server;
        server.addService("/rest/v1", std::make_shared<EchoService>("rest"));
        server.addService("/auth/v1", std::make_shared<EchoService>("auth"));
        server.addService("/storage/v1", std::make_shared<EchoService>("storage"));
        const auto response = server.dispatch("GET", QUrl(url), {}, {});
        QCOMPARE(response.status, status);
        if (status == 200)
            QCOMPARE(response.body, body);
    }

    void queryDecoding_data()
    {
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<QStringList>("pairs");
        QTest::newRow("order kept, repeats kept")
            << QByteArray("b=2&a=1&b=3") << QStringList{"b", "2", "a", "1", "b", "3"};
        // A plus decodes to a space while the escaped %2B stays a literal plus, so "a+b%2Bc"
        // becomes "a b+c".
        QTest::newRow("plus is space, %2B is plus") << QByteArray("q=a+b%2Bc") << QStringList{"q", "a b+c"};
        QTest::newRow("equals in value") << QByteArray("or=(a.eq.1,b.eq.x%3Dy)")
                                         << QStringList{"or", "(a.eq.1,b.eq.x=y)"};
        // Empty segments between ampersands produce no pair, and a key without "=" gets an empty
        // value, so both flag and x come back with "".
        QTest::newRow("no value, empty parts") << QByteArray("&flag&&x=") << QStringList{"flag", "", "x", ""};
        QTest::newRow("utf-8") << QByteArray("city=Tamp%C3%A9re") << QStringList{"city", QString::fromUtf8("Tampére")};
    }

    void queryDecoding()
    {
        QFETCH(QByteArray, raw);
        QFETCH(QStringList, pairs);
        const auto decoded = BackendServer::decodeQuery(raw);
        QStringList flat;
        for (const auto& [key, value] : decoded)
            flat << key << value;
        QCOMPARE(flat, pairs);
    }

    void upgradeChecks_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<int>("status");  // 0: let through
        QTest::newRow("accepted below the prefix") << "http://h/realtime/v1/websocket?apikey=good" << 0;
        QTest::newRow("refused by the check") << "http://h/realtime/v1/websocket?apikey=bad" << 401;
        QTest::newRow("no check for the path") << "http://h/rest/v1/jobs" << 404;
        QTest::newRow("prefix lookalike") << "http://h/realtime/v1x/websocket?apikey=good" << 404;
    }

    void upgradeChecks()
    {
        QFETCH(QString, url);
        QFETCH(int, status);
        BackendServer server;
        server.addService("/realtime/v1", std::make_shared<EchoService>("plain"));
        // Only the websocket path with apikey=good is let through; any other request under the
        // prefix gets a 401 JSON refusal.
        server.addUpgradeCheck("/realtime/v1", [](const ApiRequest& request) -> std::optional<ApiResponse> {
            if (request.path == QLatin1String("/realtime/v1/websocket")
                && request.queryValue("apikey") == QStringLiteral("good"))
                return std::nullopt;
            return ApiResponse::json(401, QJsonObject{{"error", "no"}});
        });
        // A path with no registered check and the "/realtime/v1x" lookalike both get 404 rather
        // than the lambda's 401, so neither reached the check.
        const auto refusal = server.checkUpgrade(QUrl(url), {});
        QCOMPARE(refusal.has_value(), status != 0);
        if (refusal)
            QCOMPARE(refusal->status, status);
    }

    void serviceExceptionIs500()
    {
        BackendServer server;
        server.addService("/functions/v1", std::make_shared<ThrowingService>());
        QCOMPARE(server.dispatch("POST", QUrl("http://h/functions/v1/x"), {}, {}).status, 500);
    }
};

QTEST_GUILESS_MAIN(TestBackendServer)
#include "tst_backend_server.moc"
