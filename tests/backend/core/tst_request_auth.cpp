/*
 * Checks RequestAuth::authenticate, which takes a request and the service it is addressed to and
 * yields either a role or an error response. The role comes from the bearer token when one is
 * present and otherwise from the API key, which may arrive as an apikey header or as an apikey URL
 * parameter. Refusals differ by service: each ServiceKind gets its own status, error body member
 * and text.
 */
#include "core/request_auth.h"

#include <QJsonDocument>
#include <QTest>

using namespace talvine::backend;

namespace {

const QByteArray kSecret = "0123456789abcdef0123456789abcdef";

// A body that is not a JSON object yields an empty object, so the later value comparison fails
// instead of crashing.
QJsonObject bodyOf(const ApiResponse& response)
{
    return QJsonDocument::fromJson(response.body).object();
}

// Where a request carries the API key, and whether a user token comes with it.
enum class ApiKeyIn { header, query };
enum class Bearer { none, userToken };

}  // namespace

// Lets the two enums serve as QTest column types and be read back with QFETCH.
Q_DECLARE_METATYPE(ApiKeyIn)
Q_DECLARE_METATYPE(Bearer)

class TestRequestAuth : public QObject {
    Q_OBJECT

private slots:
    void claimsFromBearerOrApiKey_data()
    {
        QTest::addColumn<Bearer>("bearer");
        QTest::addColumn<ApiKeyIn>("key");
        QTest::addColumn<QString>("role");
        QTest::newRow("apikey only") << Bearer::none << ApiKeyIn::header << "anon";
        QTest::newRow("apikey as url parameter") << Bearer::none << ApiKeyIn::query << "anon";
        QTest::newRow("bearer user token") << Bearer::userToken << ApiKeyIn::header << "authenticated";
    }

    void claimsFromBearerOrApiKey()
    {
        QFETCH(Bearer, bearer);
        QFETCH(ApiKeyIn, key);
        QFETCH(QString, role);
        const Jwt jwt(kSecret);
        const RequestAuth auth(jwt);
        const QByteArray anon = jwt.sign({{"role", "anon"}});
        ApiRequest request;
        // The URL parameter carries the same anon key, as text.
        if (key == ApiKeyIn::query)
            request.query.append({"apikey", QString::fromUtf8(anon)});
        else
            request.headers.insert("apikey", anon);
        if (bearer == Bearer::userToken)
            request.headers.insert("authorization", "bearer " + jwt.sign({{"role", "authenticated"}, {"sub", "u1"}}));
        // With a user token present its role, authenticated, is the one reported, not the key's
        // anon.
        const auto outcome = auth.authenticate(request, ServiceKind::Rest);
        QVERIFY(outcome.ok());
        QCOMPARE(outcome.role(), role);
    }

    void refusals_data()
    {
        QTest::addColumn<QByteArray>("apikey");
        QTest::addColumn<QByteArray>("authorization");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("member");
        QTest::addColumn<QString>("expected");

        const Jwt jwt(kSecret);
        const Jwt other("another-secret-another-secret-xx");
        const QByteArray anon = jwt.sign({{"role", "anon"}});
        // authenticate takes no time argument, so exp 1000 is judged against the clock and is long
        // past.
        const QByteArray expired = "Bearer " + jwt.sign({{"role", "authenticated"}, {"exp", 1000}});
        // Signed with a different secret, so the service_role it claims must not be granted.
        const QByteArray forged = "Bearer " + other.sign({{"role", "service_role"}});

        QTest::newRow("no key") << QByteArray() << QByteArray() << int(ServiceKind::Rest) << 401 << "message"
                                << "No API key found in request";
        QTest::newRow("key of another secret")
            << other.sign({{"role", "anon"}}) << QByteArray() << int(ServiceKind::Rest) << 401 << "message"
            << "Invalid API key";
        // A correctly signed token whose role is authenticated is still refused as an API key.
        QTest::newRow("user token as key")
            << jwt.sign({{"role", "authenticated"}}) << QByteArray() << int(ServiceKind::Rest) << 401 << "message"
            << "Invalid API key";
        // Rest tells expiry and a bad signature apart by code, PGRST303 versus PGRST301, both with
        // 401.
        QTest::newRow("rest expired") << anon << expired << int(ServiceKind::Rest) << 401 << "code"
                                      << "PGRST303";
        QTest::newRow("rest forged") << anon << forged << int(ServiceKind::Rest) << 401 << "code"
                                     << "PGRST301";
        // Storage answers a bad token with 400, Auth with 403 and code bad_jwt, and Functions with
        // 401 and a message member instead of a code.
        QTest::newRow("storage expired") << anon << expired << int(ServiceKind::Storage) << 400 << "code"
                                         << "InvalidJWT";
        QTest::newRow("auth forged") << anon << forged << int(ServiceKind::Auth) << 403 << "code"
                                     << "bad_jwt";
        QTest::newRow("functions forged") << anon << forged << int(ServiceKind::Functions) << 401 << "message"
                                          << "Invalid JWT";
    }

    void refusals()
    {
        QFETCH(QByteArray, apikey);
        QFETCH(QByteArray, authorization);
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(QString, member);
        QFETCH(QString, expected);
        const Jwt jwt(kSecret);
        const RequestAuth auth(jwt);
        ApiRequest request;
        // Empty columns leave the header out entirely, as in the no key row.
        if (!apikey.isEmpty())
            request.headers.insert("apikey", apikey);
        if (!authorization.isEmpty())
            request.headers.insert("authorization", authorization);
        // kind was stored as int and is cast back to ServiceKind.
        const auto outcome = auth.authenticate(request, static_cast<ServiceKind>(kind));
        QVERIFY(!outcome.ok());
        QCOMPARE(outcome.error->status, status);
        QCOMPARE(bodyOf(*outcome.error).value(member).toString(), expected);
    }
};

QTEST_GUILESS_MAIN(TestRequestAuth)
#include "tst_request_auth.moc"
