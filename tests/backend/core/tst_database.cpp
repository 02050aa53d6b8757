/*
 * Runs against a live PostgreSQL server, reached through the test backend's port and password
 * state file, to check how Database runs callbacks under request claims or as the server. It
 * covers the role, user id and statement timeout applied for each claim set, and refusal of roles
 * outside anon, authenticated and service_role. It also covers rollback when the callback throws,
 * mapping of a row-rule refusal to a 401, and that failed transactions leave no prepared
 * statements behind.
 */
#include "backend_test_client.h"
#include "core/database.h"

#include <QTest>

using namespace talvine::backend;
using talvine::testing::BackendTestClient;

class TestDatabase : public QObject {
    Q_OBJECT

private:
    std::unique_ptr<Database> database;

    // Runs one statement through Database::exec and returns the first column of the first row as
    // text, or a null QString when there are no rows.
    static QString one(QSqlDatabase& db, const QString& sql, const QVariantList& values = {})
    {
        auto query = Database::exec(db, sql, values);
        return query.next() ? query.value(0).toString() : QString();
    }

private slots:
    void initTestCase()
    {
        DatabaseSettings settings;
        settings.port = TALVINE_TEST_BACKEND_PG_PORT;
        settings.password = QString::fromUtf8(BackendTestClient::readStateFile("pg-password"));
        // A single Database, built once here, serves every test function in the class.
        database = std::make_unique<Database>(settings);
    }

    void requestRightsAreApplied_data()
    {
        QTest::addColumn<QJsonObject>("claims");
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("uid");
        QTest::addColumn<QString>("timeout");  // the role's statement timeout setting
        const QString sub = QUuid::createUuid().toString(QUuid::WithoutBraces);
        // Claims without a role run as anon; the timeout column holds each role's
        // statement_timeout as PostgreSQL prints it, where "0" means no limit.
        QTest::newRow("no role is anon") << QJsonObject{} << "anon"
                                         << ""
                                         << "3s";
        QTest::newRow("signed-in user") << QJsonObject{{"role", "authenticated"}, {"sub", sub}} << "authenticated"
                                        << sub << "8s";
        QTest::newRow("service role") << QJsonObject{{"role", "service_role"}} << "service_role"
                                      << ""
                                      << "0";
    }

    void requestRightsAreApplied()
    {
        QFETCH(QJsonObject, claims);
        QFETCH(QString, role);
        QFETCH(QString, uid);
        QFETCH(QString, timeout);
        // All three reads run inside one request callback and come back as a tuple, so role, uid
        // and timeout are observed under the same applied claims.
        const auto [current, user, limit] = database->runAsRequest(claims, [](QSqlDatabase& db) {
            return std::tuple{one(db, QStringLiteral("select current_user")),
                              one(db, QStringLiteral("select auth.uid()::text")),
                              one(db, QStringLiteral("select current_setting('statement_timeout')"))};
        });
        QCOMPARE(current, role);
        QCOMPARE(user, uid);
        QCOMPARE(limit, timeout);
        // Nothing of it leaks into the next transaction on the connection.
        QCOMPARE(database->runAsServer([](QSqlDatabase& db) {
            return one(db, QStringLiteral("select current_user || ' ' || current_setting('statement_timeout')"));
        }),
                 QStringLiteral("talvine_admin 0"));
    }

    void statementsPastTheRoleTimeoutAreCancelled()
    {
        try {
            // Anonymous requests carry the 3s timeout, so the 30 second sleep is cancelled and
            // surfaces as SqlException with SQLSTATE 57014, query_canceled.
            database->runAsRequest(QJsonObject{},
                                   [](QSqlDatabase& db) { return one(db, QStringLiteral("select pg_sleep(30)")); });
            QFAIL("an anonymous statement ran past its timeout");
        } catch (const SqlException& error) {
            QCOMPARE(error.error().code, QStringLiteral("57014"));
        }
    }

    void unknownRolesAreRefused_data()
    {
        QTest::addColumn<QString>("role");
        QTest::newRow("the bootstrap user") << "talvine_admin";
        QTest::newRow("postgres") << "postgres";
        // The role string is passed through as it stands, and the 22023 invalid-parameter code
        // shows it was refused rather than run.
        QTest::newRow("injection") << "anon; drop table jobs";
    }

    void unknownRolesAreRefused()
    {
        QFETCH(QString, role);
        try {
            database->runAsRequest(QJsonObject{{"role", role}},
                                   [](QSqlDatabase& db) { return one(db, QStringLiteral("select 1")); });
            QFAIL("a role outside anon, authenticated and service_role ran");
        } catch (const SqlException& error) {
            QCOMPARE(error.error().code, QStringLiteral("22023"));
        }
    }

    void throwingRollsBack()
    {
        // Id128 gives a UUID without braces or dashes, making the marker unique per run so the
        // count below sees only this test's row.
        const QString marker
            = QStringLiteral("rollback-%1@example.test").arg(QUuid::createUuid().toString(QUuid::Id128));
        // The insert succeeds before the throw, the exception must come out of runAsServer, and
        // the later count of zero for the marker shows the insert was rolled back.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, database->runAsServer([&](QSqlDatabase& db) {
            Database::exec(
                db, QStringLiteral("insert into auth.mail_outbox (recipient, subject, body) values (?, 's', 'b')"),
                {marker});
            throw std::runtime_error("abandon");
        }));
        QCOMPARE(database->runAsServer([&](QSqlDatabase& db) {
            return one(db, QStringLiteral("select count(*) from auth.mail_outbox where recipient = ?"), {marker});
        }),
                 QStringLiteral("0"));
    }

    void rowRuleRefusalMapsToPostgrestError()
    {
        try {
            database->runAsRequest(QJsonObject{{"role", "anon"}}, [](QSqlDatabase& db) {
                Database::exec(db,
                               QStringLiteral("insert into public.saved_jobs (user_id, job_id) values "
                                              "(gen_random_uuid(), gen_random_uuid())"));
                return 0;
            });
            QFAIL("anonymous insert went through");
        } catch (const SqlException& error) {
            // 42501 is insufficient_privilege raised by the row rule, and with true passed,
            // toPostgrestResponse maps it to a 401.
            QCOMPARE(error.error().code, QStringLiteral("42501"));
            QCOMPARE(error.error().toPostgrestResponse(true).status, 401);
        }
    }

    void failedTransactionsLeaveNoStatementsBehind()
    {
        auto statements = [&] {
            return database->runAsServer([](QSqlDatabase& db) {
                return one(db, QStringLiteral("select count(*) from pg_prepared_statements")).toInt();
            });
        };
        const int before = statements();
        for (int i = 0; i < 5; ++i) {
            try {
                database->runAsRequest(QJsonObject{{"role", "anon"}}, [](QSqlDatabase& db) {
                    // The first statement succeeds and its query object is still alive when the
                    // division by zero fails, so the failing transaction ends with an open
                    // statement on the connection.
                    auto fine = Database::exec(db, QStringLiteral("select 1"));
                    Database::exec(db, QStringLiteral("select 1 / 0"));
                    return 0;
                });
            } catch (const SqlException&) {}
        }
        // Five failed transactions must not raise the count in pg_prepared_statements; the failure
        // message shows the count before and after.
        QVERIFY2(statements() <= before, qPrintable(QStringLiteral("%1 -> %2").arg(before).arg(statements())));
    }
};

QTEST_GUILESS_MAIN(TestDatabase)
#include "tst_database.moc"
