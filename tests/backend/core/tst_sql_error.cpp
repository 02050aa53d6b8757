/*
 * Checks SqlError, which turns a Qt SQL driver error into code, message, detail and hint, maps the
 * code to an HTTP status, and builds a PostgREST-style response from them. fromQSqlError reads the
 * driver's multi-line text, while httpStatus and toPostgrestResponse take a flag for whether the
 * caller is anonymous, which turns 42501 from 403 into 401.
 */
#include "core/sql_error.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

using namespace talvine::backend;

class TestSqlError : public QObject {
    Q_OBJECT

private slots:
    void fieldsFromDriverText_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("detail");
        QTest::addColumn<QString>("hint");

        // The driver text starts with ERROR and two spaces, may carry DETAIL and HINT lines, and
        // ends with the code in parentheses; the prefixes and the code line are stripped from the
        // fields.
        QTest::newRow("plain") << "ERROR:  new row violates row-level security policy for table \"jobs\"\n(42501)"
                               << "42501"
                               << "new row violates row-level security policy for table \"jobs\""
                               << ""
                               << "";
        QTest::newRow("detail") << "ERROR:  duplicate key value violates unique constraint \"saved_jobs_key\"\n"
                                   "DETAIL:  Key (user_id, job_id)=(a, b) already exists.\n(23505)"
                                << "23505"
                                << "duplicate key value violates unique constraint \"saved_jobs_key\""
                                << "Key (user_id, job_id)=(a, b) already exists."
                                << "";
        // The CONTEXT line lands in none of the fields, and a custom code such as PT403 is kept as
        // written.
        QTest::newRow("hint and context") << "ERROR:  not allowed\nHINT:  ask the owner\n"
                                             "CONTEXT:  PL/pgSQL function edge.f(jsonb) line 3 at RAISE\n(PT403)"
                                          << "PT403"
                                          << "not allowed"
                                          << ""
                                          << "ask the owner";
    }

    void fieldsFromDriverText()
    {
        QFETCH(QString, text);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(QString, detail);
        QFETCH(QString, hint);
        const auto error = SqlError::fromQSqlError(
            QSqlError("QPSQL: Unable to create query", text, QSqlError::StatementError, code));
        QCOMPARE(error.code, code);
        QCOMPARE(error.message, message);
        QCOMPARE(error.detail, detail);
        QCOMPARE(error.hint, hint);
    }

    void statusMapping_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<bool>("anonymous");
        QTest::addColumn<int>("status");
        // The row-level security code is the one tested both ways: a signed-in caller gets 403, an
        // anonymous one 401.
        QTest::newRow("rls signed in") << "42501" << false << 403;
        QTest::newRow("rls anon") << "42501" << true << 401;
        QTest::newRow("unique") << "23505" << false << 409;
        QTest::newRow("foreign key") << "23503" << false << 409;
        QTest::newRow("not null") << "23502" << false << 400;
        QTest::newRow("raise") << "P0001" << false << 400;
        QTest::newRow("undefined table") << "42P01" << false << 404;
        QTest::newRow("undefined function") << "42883" << false << 404;
        QTest::newRow("connection") << "08006" << false << 503;
        QTest::newRow("resources") << "53300" << false << 503;
        QTest::newRow("read only") << "25006" << false << 405;
        // PT404 yields 404, while PT999, outside the range of statuses, falls back to 400.
        QTest::newRow("custom 404") << "PT404" << false << 404;
        QTest::newRow("custom out of range") << "PT999" << false << 400;
        QTest::newRow("internal") << "XX000" << false << 500;
        QTest::newRow("bad text") << "22P02" << false << 400;
    }

    void statusMapping()
    {
        QFETCH(QString, code);
        QFETCH(bool, anonymous);
        QFETCH(int, status);
        // Aggregate order is code, message, detail, hint; only the code matters for the status.
        const SqlError error{code, "m", {}, {}};
        QCOMPARE(error.httpStatus(anonymous), status);
    }

    void postgrestBody()
    {
        // true marks the caller anonymous, so 42501 gives 401 along with a www-authenticate header
        // of Bearer.
        const auto response = SqlError{"42501", "denied", {}, {}}.toPostgrestResponse(true);
        QCOMPARE(response.status, 401);
        QCOMPARE(response.header("www-authenticate"), QByteArray("Bearer"));
        const auto body = QJsonDocument::fromJson(response.body).object();
        QCOMPARE(body.value("code").toString(), QStringLiteral("42501"));
        QCOMPARE(body.value("message").toString(), QStringLiteral("denied"));
        // Empty detail and hint come out as JSON null, not empty strings, and the detail goes in a
        // member named details.
        QVERIFY(body.value("details").isNull());
        QVERIFY(body.value("hint").isNull());
    }
};

QTEST_GUILESS_MAIN(TestSqlError)
#include "tst_sql_error.moc"
