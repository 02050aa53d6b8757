/*
 * Sends POST requests to the running backend's function routes and checks each answer's status,
 * that it is JSON, and its items or error member. Rows sign in as a company account, as a worker
 * account or as no one, and vary the function name and body to reach each refusal.
 */
#include "backend_test_client.h"

#include <QTest>

using talvine::testing::BackendTestClient;

class TestFunctionsService : public QObject {
    Q_OBJECT

private:
    BackendTestClient client;

private slots:
    void answers_data()
    {
        QTest::addColumn<QString>("who");
        QTest::addColumn<QString>("function");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("error");
        const QString company = QStringLiteral("alpine.logistics@demo.talvine.local");
        const QString worker = QStringLiteral("arta.krasniqi@demo.talvine.local");
        const QByteArray unknownId = R"({"applicationId":"00000000-0000-4000-8000-00000000ffff"})";
        QTest::newRow("company lists workers") << company << "company-talent-workers" << QByteArray("{}") << 200 << "";
        // An empty body is read as an empty object and answers like {}.
        QTest::newRow("empty body counts as {}") << company << "company-talent-workers" << QByteArray() << 200 << "";
        QTest::newRow("worker refused") << worker << "company-talent-workers" << QByteArray("{}") << 403
                                        << "Company role required";
        // With no sign-in the bearer header is left out; the error text is then only checked to be
        // non-empty.
        QTest::newRow("anonymous refused") << ""
                                           << "company-talent-workers" << QByteArray("{}") << 401 << "";
        QTest::newRow("missing member") << company << "company-applicant-detail" << QByteArray("{}") << 400
                                        << "applicationId is required";
        // A value not in id form is refused with 400 and a message distinct from the not found
        // one.
        QTest::newRow("member not an id")
            << company << "company-applicant-detail" << QByteArray(R"({"applicationId":"1; drop table jobs"})") << 400
            << "applicationId is not a valid id";
        // A well-formed id that matches no application gives 404 instead.
        QTest::newRow("unknown application")
            << company << "company-applicant-detail" << unknownId << 404 << "Application not found";
        QTest::newRow("body not json") << company << "company-talent-workers" << QByteArray("{nope") << 400
                                       << "Request body must be a JSON object";
        // A valid JSON array is refused just like invalid JSON: the body must be an object.
        QTest::newRow("body an array") << company << "company-talent-workers" << QByteArray("[]") << 400
                                       << "Request body must be a JSON object";
    }

    void answers()
    {
        QFETCH(QString, who);
        QFETCH(QString, function);
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, error);
        BackendTestClient::Headers headers{{"Content-Type", "application/json"}};
        if (!who.isEmpty())
            headers.append(BackendTestClient::bearer(client.signIn(who)));
        const auto reply = client.send("POST", QStringLiteral("/functions/v1/") + function, body, headers);
        QCOMPARE(reply.status, status);
        // Error answers are JSON as well, not only the 200 ones.
        QVERIFY(reply.header("content-type").startsWith("application/json"));
        // A 200 must carry an items array; a named error must match exactly; otherwise any
        // non-empty error text passes.
        if (status == 200)
            QVERIFY(reply.json().value("items").isArray());
        else if (!error.isEmpty())
            QCOMPARE(reply.json().value("error").toString(), error);
        else
            QVERIFY(!reply.json().value("error").toString().isEmpty());
    }

    void unknownFunctionAndKeys()
    {
        // An unknown function name answers 404 without a user's token, where a known function
        // without one answers 401.
        QCOMPARE(client.send("POST", QStringLiteral("/functions/v1/drop-everything"), "{}").status, 404);
        // With the fifth argument false and no headers, a known function answers 401.
        QCOMPARE(client.send("POST", QStringLiteral("/functions/v1/company-talent-workers"), "{}", {}, false).status,
                 401);
        // A three-part token that fails verification is refused with 401, the same status as no
        // token.
        QCOMPARE(client
                     .send("POST", QStringLiteral("/functions/v1/company-talent-workers"), "{}",
                           {{"Authorization", "Bearer forged.token.here"}})
                     .status,
                 401);
    }
};

QTEST_GUILESS_MAIN(TestFunctionsService)
#include "tst_functions_service.moc"
