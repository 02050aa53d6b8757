/*
 * Tests AuthRepository and describeAuthError against a fake backend whose transport handler
 * answers each request by URL path and keeps every request for inspection. The resetPassword rows
 * list the status of each /recover answer and pin how many requests go out and which message the
 * caller catches: only a 500 is retried, and only once. deleteAccount is checked for a server
 * procedure that succeeds or fails, for no signed-in user, and for a logout the server rejects.
 * getUserRole must pick its table by comparing the id with the signed-in user. describeAuthError
 * rows map kinds of exception to the sentence shown.
 */
#include "core/error/auth_error_message.h"
#include "fake_backend_client.h"
#include "features/auth/data/repositories/auth_repository.h"
#include "supabase/auth_retryable_fetch_exception.h"
#include "supabase/postgrest_exception.h"

#include <QRegularExpression>
#include <QTest>

using namespace talvine;
using supabase::testing::jsonResponse;
using supabase::testing::queryValue;
using supabase::testing::status;

namespace {

supabase::HttpResponse authError(int code, const QString& message)
{
    // The msg field becomes the caught exception's message, which the resetPassword rows compare
    // as "first" or "second".
    return jsonResponse(code, QJsonObject{{"code", code}, {"error_code", "unexpected_failure"}, {"msg", message}});
}

}  // namespace

class TestAuthRepository : public QObject {
    Q_OBJECT
private slots:
    void resetPassword_data();
    void resetPassword();
    void deleteAccount_data();
    void deleteAccount();
    void deleteAccountWithoutAUserDoesNothing();
    void deleteAccountSignsOutWhenTheServerCannotBeTold();
    void getUserRole_data();
    void getUserRole();
    void describeAuthError_data();
    void describeAuthError();
};

void TestAuthRepository::resetPassword_data()
{
    QTest::addColumn<QList<int>>("answers");  // status of each /recover answer, in order
    QTest::addColumn<int>("requests");  // /recover requests made
    QTest::addColumn<QString>("error");  // the error the caller sees, empty for success
    QTest::newRow("first answer succeeds") << QList<int>{200} << 1 << "";
    QTest::newRow("500 then success: one retry") << QList<int>{500, 200} << 2 << "";
    // With 500, then 500, the first answer carries "first", the single retry gets "second", and
    // the caller sees "second"; a third request is never made.
    QTest::newRow("500 twice: the second error") << QList<int>{500, 500} << 2 << "second";
    QTest::newRow("500 then 429: the second error") << QList<int>{500, 429} << 2 << "second";
    QTest::newRow("502 is not retried") << QList<int>{502, 200} << 1 << "first";
    QTest::newRow("400 is not retried") << QList<int>{400, 200} << 1 << "first";
}

void TestAuthRepository::resetPassword()
{
    QFETCH(QList<int>, answers);
    QFETCH(int, requests);
    QFETCH(QString, error);

    testing::FakeBackendClient backend;
    int answered = 0;
    backend.transport->handler = [&](const supabase::HttpRequest& request) {
        if (!request.url.path().endsWith("/recover"))
            return status(404);
        // Past the end of the list every answer is 200. The first answer is tagged "first" and all
        // later ones "second", so the caught message shows which answer ended the call.
        const int code = answers.value(answered, 200);
        const QString message = answered == 0 ? QStringLiteral("first") : QStringLiteral("second");
        ++answered;
        return code == 200 ? jsonResponse(200, QJsonObject{}) : authError(code, message);
    };
    AuthRepository repository(*backend.get());
    const QString redirect = QStringLiteral("talvine://auth/password-recovery");

    QString seen;
    try {
        testing::waitForTask(repository.resetPassword(QStringLiteral("ann@example.com"), redirect));
    } catch (const supabase::AuthException& e) {
        seen = e.message();
    }
    QCOMPARE(seen, error);
    const auto sent = backend.transport->requestsTo("/recover");
    QCOMPARE(sent.size(), requests);
    // Only the first request carries redirect_to; the retry drops it but still sends the same
    // email in its body.
    QCOMPARE(queryValue(sent[0], "redirect_to"), redirect);
    QCOMPARE(supabase::testing::bodyOf(sent[0]).value("email").toString(), QStringLiteral("ann@example.com"));
    if (requests > 1) {
        QVERIFY(!QUrlQuery(sent[1].url).hasQueryItem("redirect_to"));
        QCOMPARE(supabase::testing::bodyOf(sent[1]).value("email").toString(), QStringLiteral("ann@example.com"));
    }
}

void TestAuthRepository::deleteAccount_data()
{
    QTest::addColumn<int>("rpcStatus");
    QTest::addColumn<bool>("signedOut");
    QTest::newRow("procedure succeeds") << 204 << true;
    QTest::newRow("procedure refused") << 403 << false;
    QTest::newRow("procedure fails on the server") << 500 << false;
}

void TestAuthRepository::deleteAccount()
{
    QFETCH(int, rpcStatus);
    QFETCH(bool, signedOut);

    testing::FakeBackendClient backend(QStringLiteral("u1"));
    backend.transport->handler = [&](const supabase::HttpRequest& request) {
        const QString path = request.url.path();
        if (path.endsWith("/rpc/delete_user"))
            return rpcStatus < 300 ? status(rpcStatus)
                                   : jsonResponse(rpcStatus, QJsonObject{{"code", "P0001"}, {"message", "refused"}});
        if (path.endsWith("/logout"))
            return status(204);
        return status(404);
    };
    AuthRepository repository(*backend.get());
    if (signedOut) {
        testing::waitForTask(repository.deleteAccount());
    } else {
        // The account is still there: the caller hears of it and the session stays.
        QVERIFY_THROWS_EXCEPTION(supabase::PostgrestException, testing::waitForTask(repository.deleteAccount()));
    }

    QCOMPARE(backend.transport->requestsTo("/rpc/delete_user").size(), 1);
    // No row sends a request to /profiles.
    QVERIFY(backend.transport->requestsTo("/profiles").isEmpty());
    // /logout is called and the user cleared only after the procedure succeeds; on failure the
    // session is kept.
    QCOMPARE(backend.transport->requestsTo("/logout").size(), signedOut ? 1 : 0);
    QCOMPARE(!repository.currentUser(), signedOut);
}

void TestAuthRepository::deleteAccountWithoutAUserDoesNothing()
{
    testing::FakeBackendClient backend;
    AuthRepository repository(*backend.get());
    testing::waitForTask(repository.deleteAccount());
    // Without a signed-in user, no request of any kind is sent.
    QVERIFY(backend.transport->requests.isEmpty());
}

void TestAuthRepository::deleteAccountSignsOutWhenTheServerCannotBeTold()
{
    testing::FakeBackendClient backend(QStringLiteral("u1"));
    backend.transport->handler = [](const supabase::HttpRequest& request) {
        if (request.url.path().endsWith("/logout"))
            return authError(500, QStringLiteral("logout broke"));
        return status(204);
    };
    AuthRepository repository(*backend.get());
    // The expected warning is matched by its prefix, so the server's message may follow it.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^Ending the session on the server failed")));
    testing::waitForTask(repository.deleteAccount());
    // Signed out here; the server's failure to end the session is only logged.
    QVERIFY(!repository.currentUser());
    // The locally stored secrets are cleared even though the server refused to end the session.
    QVERIFY(backend.secrets->values.isEmpty());
    QCOMPARE(backend.transport->requestsTo(QStringLiteral("/logout")).size(), 1);
}

void TestAuthRepository::getUserRole_data()
{
    QTest::addColumn<QString>("userId");
    QTest::addColumn<QString>("table");  // the table the role is read from
    QTest::addColumn<QString>("role");
    QTest::newRow("own id: the users row") << "u1"
                                           << "users"
                                           << "company";
    QTest::newRow("another id: the public profile") << "u2"
                                                    << "public_profiles"
                                                    << "worker";
}

void TestAuthRepository::getUserRole()
{
    QFETCH(QString, userId);
    QFETCH(QString, table);
    QFETCH(QString, role);

    testing::FakeBackendClient backend(QStringLiteral("u1"));
    backend.transport->handler = [](const supabase::HttpRequest& request) {
        const QString path = request.url.path();
        if (path.endsWith("/rest/v1/users"))
            return jsonResponse(200, QJsonArray{QJsonObject{{"id", "u1"}, {"role", "company"}}});
        if (path.endsWith("/rest/v1/public_profiles"))
            return jsonResponse(200, QJsonArray{QJsonObject{{"id", "u2"}, {"role", "worker"}}});
        return status(404);
    };
    AuthRepository repository(*backend.get());
    QCOMPARE(testing::waitForTask(repository.getUserRole(userId)), std::optional<QString>(role));
    // Each row also checks that the other table was never queried.
    const QString other
        = table == QLatin1String("users") ? QStringLiteral("/public_profiles") : QStringLiteral("/users");
    QVERIFY(!backend.transport->requestsTo("/" + table).isEmpty());
    QVERIFY(backend.transport->requestsTo(other).isEmpty());
    // The row is filtered as "eq." followed by the id, for example "eq.u2" for the second row.
    QCOMPARE(queryValue(backend.transport->requestsTo("/" + table).last(), "id"), "eq." + userId);
}

void TestAuthRepository::describeAuthError_data()
{
    QTest::addColumn<std::exception_ptr>("error");
    QTest::addColumn<QString>("sentence");
    const QString generic = QStringLiteral("Something went wrong while contacting authentication services.");
    const QString reset = QStringLiteral(
        "Password reset email could not be prepared right now. Please try again shortly. If it keeps happening, "
        "check Supabase Auth email and redirect URL configuration.");
    // A retryable 500 gives the reset guidance sentence; a 503 gives its own message trimmed, and
    // a blank message with no status gives the generic sentence.
    QTest::newRow("retryable 500") << std::make_exception_ptr(supabase::AuthRetryableFetchException("boom", "500"))
                                   << reset;
    QTest::newRow("retryable 503: its message")
        << std::make_exception_ptr(supabase::AuthRetryableFetchException("  Service down ", "503")) << "Service down";
    QTest::newRow("retryable without answer, blank")
        << std::make_exception_ptr(supabase::AuthRetryableFetchException("   ", "")) << generic;
    // Tabs and newlines are trimmed as well as spaces.
    QTest::newRow("auth error: trimmed message")
        << std::make_exception_ptr(supabase::AuthException("\tEmail rate limit exceeded \n", "429"))
        << "Email rate limit exceeded";
    QTest::newRow("auth error, blank message")
        << std::make_exception_ptr(supabase::AuthException("  ", "400")) << generic;
    // Database errors, standard exceptions and even a thrown int all map to the generic sentence.
    QTest::newRow("not an auth error") << std::make_exception_ptr(
        supabase::PostgrestException("row refused", "42501", "", "", 403))
                                       << generic;
    QTest::newRow("plain exception") << std::make_exception_ptr(std::runtime_error("x")) << generic;
    QTest::newRow("not an exception") << std::make_exception_ptr(42) << generic;
}

void TestAuthRepository::describeAuthError()
{
    QFETCH(std::exception_ptr, error);
    QFETCH(QString, sentence);
    QCOMPARE(talvine::describeAuthError(error), sentence);
}

QTEST_MAIN(TestAuthRepository)
#include "tst_auth_repository.moc"
