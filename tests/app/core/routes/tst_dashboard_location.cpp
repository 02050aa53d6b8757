/*
 * Tests how a session role picks a dashboard path and how a location is moved to the matching side
 * for a role, plus how the session role cache ties a role to one user. Each `*_data` function
 * fills a table, and the slot of the same name runs once per row. `dashboardHomeForRole` and
 * `normalizeDashboardLocationForRole` are checked as pure functions of their inputs.
 * `SessionRoleCache` is checked through a fixed order of writes, reads and a clear.
 */
#include "core/routes/dashboard_location.h"
#include "core/routes/session_role_cache.h"

#include <QTest>

using namespace talvine;

class TestDashboardLocation : public QObject {
    Q_OBJECT
private slots:
    void homeForRole_data();
    void homeForRole();
    void normalize_data();
    void normalize();
    void roleCacheIsBoundToItsUser();
};

void TestDashboardLocation::homeForRole_data()
{
    // Only the exact lowercase "company" leads to "/company"; an unknown role, a different case
    // and an empty role all fall back to "/worker".
    QTest::addColumn<QString>("role");
    QTest::addColumn<QString>("home");
    QTest::newRow("company") << "company"
                             << "/company";
    QTest::newRow("worker") << "worker"
                            << "/worker";
    QTest::newRow("unknown role") << "admin"
                                  << "/worker";
    QTest::newRow("case matters") << "Company"
                                  << "/worker";
    QTest::newRow("empty") << ""
                           << "/worker";
}

void TestDashboardLocation::homeForRole()
{
    QFETCH(QString, role);
    QFETCH(QString, home);
    QCOMPARE(dashboardHomeForRole(role), home);
}

void TestDashboardLocation::normalize_data()
{
    // Each row gives one location and the answers for both roles, so `normalize` can check the
    // company and worker sides, a third role, and that each answer stays where it is.
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("company");  // answer for the role "company"
    QTest::addColumn<QString>("worker");  // answer for "worker" (and any other role)

    // Entry screens lead home.
    for (const char* entry : {"", "/", "/login", "/forgot-password", "/password-recovery", "/role-selection"})
        QTest::newRow(qPrintable(QStringLiteral("entry '%1'").arg(QLatin1String(entry)))) << entry << "/company"
                                                                                          << "/worker";
    // Worker side.
    QTest::newRow("/worker") << "/worker"
                             << "/company"
                             << "/worker";
    // Jobs, chat and profile exist on both sides, so a role change swaps only the prefix:
    // "/worker/jobs" becomes "/company/jobs" for the company role.
    QTest::newRow("/worker/jobs") << "/worker/jobs"
                                  << "/company/jobs"
                                  << "/worker/jobs";
    QTest::newRow("/worker/chat") << "/worker/chat"
                                  << "/company/chat"
                                  << "/worker/chat";
    QTest::newRow("/worker/profile") << "/worker/profile"
                                     << "/company/profile"
                                     << "/worker/profile";
    // Applications have no company counterpart, so the company role is sent to its home
    // "/company".
    QTest::newRow("/worker/applications") << "/worker/applications"
                                          << "/company"
                                          << "/worker/applications";
    // Only the listed pages are mapped; a deeper path such as "/worker/jobs/42" sends the company
    // role home.
    QTest::newRow("other /worker path") << "/worker/jobs/42"
                                        << "/company"
                                        << "/worker/jobs/42";
    // A path that merely starts with the characters "/worker" still counts as worker side: the
    // company role goes home, and the worker role keeps it unchanged.
    QTest::newRow("plain prefix /workers") << "/workers"
                                           << "/company"
                                           << "/workers";
    // Company side.
    QTest::newRow("/company") << "/company"
                              << "/company"
                              << "/worker";
    QTest::newRow("/company/jobs") << "/company/jobs"
                                   << "/company/jobs"
                                   << "/worker/jobs";
    QTest::newRow("/company/chat") << "/company/chat"
                                   << "/company/chat"
                                   << "/worker/chat";
    QTest::newRow("/company/profile") << "/company/profile"
                                      << "/company/profile"
                                      << "/worker/profile";
    // Talent, applicant and worker pages exist only on the company side, so the worker role is
    // sent to "/worker".
    QTest::newRow("/company/talent") << "/company/talent"
                                     << "/company/talent"
                                     << "/worker";
    QTest::newRow("applicant detail") << "/company/applicants/a1"
                                      << "/company/applicants/a1"
                                      << "/worker";
    QTest::newRow("worker profile") << "/company/workers/w1"
                                    << "/company/workers/w1"
                                    << "/worker";
    // Anything else stays.
    QTest::newRow("/language-selection") << "/language-selection"
                                         << "/language-selection"
                                         << "/language-selection";
    // Paths outside both workspaces and the entry screens, such as a conversation under "/chat",
    // pass through unchanged for every role.
    QTest::newRow("conversation") << "/chat/u2"
                                  << "/chat/u2"
                                  << "/chat/u2";
    QTest::newRow("unknown") << "/nowhere"
                             << "/nowhere"
                             << "/nowhere";
}

void TestDashboardLocation::normalize()
{
    QFETCH(QString, location);
    QFETCH(QString, company);
    QFETCH(QString, worker);
    QCOMPARE(normalizeDashboardLocationForRole(location, QStringLiteral("company")), company);
    QCOMPARE(normalizeDashboardLocationForRole(location, QStringLiteral("worker")), worker);
    // Any role other than "company" is routed as a worker.
    QCOMPARE(normalizeDashboardLocationForRole(location, QStringLiteral("recruiter")), worker);
    // A fixed point: moving an answer again leaves it where it is.
    QCOMPARE(normalizeDashboardLocationForRole(company, QStringLiteral("company")), company);
    QCOMPARE(normalizeDashboardLocationForRole(worker, QStringLiteral("worker")), worker);
}

void TestDashboardLocation::roleCacheIsBoundToItsUser()
{
    // A fresh cache knows no role, and a written role is returned only for the same user id; an
    // empty id never matches.
    SessionRoleCache cache;
    QCOMPARE(cache.readRole(QStringLiteral("u1")), std::nullopt);
    cache.write(QStringLiteral("u1"), QStringLiteral("company"));
    QCOMPARE(cache.readRole(QStringLiteral("u1")), std::optional<QString>(QStringLiteral("company")));
    QCOMPARE(cache.readRole(QStringLiteral("u2")), std::nullopt);
    QCOMPARE(cache.readRole(QString()), std::nullopt);
    // Writing for "u2" replaces the entry for "u1", so the cache holds a single user's role at a
    // time, and `clear` drops it.
    cache.write(QStringLiteral("u2"), QStringLiteral("worker"));
    QCOMPARE(cache.readRole(QStringLiteral("u1")), std::nullopt);
    cache.clear();
    QCOMPARE(cache.readRole(QStringLiteral("u2")), std::nullopt);
}

// Runs under a core application without a GUI, which these pure routing checks do not need.
QTEST_GUILESS_MAIN(TestDashboardLocation)
#include "tst_dashboard_location.moc"
