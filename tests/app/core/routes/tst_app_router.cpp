/*
 * Tests the app's routing. RedirectGate decides redirects from a World of sources: stored
 * language, session user, profile role, and a recovery flag from an AuthChangeNotifier. The table
 * checks the order of those rules, the SessionRoleCache, the one-time ensure of a first-seen
 * user's row, and that one redirect always reaches a location that needs no further redirect.
 * Further tests build a Router and RouterView from appRouteTable or createRouter. They check which
 * screen and shell branch each location shows, the conversation query parameters, re-runs of the
 * gate on auth events, and the container that pages read.
 */
#include "core/di/supabase_client_provider.h"
#include "core/localization/locale_provider.h"
#include "core/routes/app_router.h"
#include "fake_backend_client.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "features/chat/presentation/screens/chat_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_applicant_detail_screen.h"
#include "features/dashboard/presentation/screens/company/company_worker_profile_screen.h"
#include "features/settings/presentation/screens/language_selection_screen.h"
#include "log_capture.h"
#include "router/router_view.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/app/route_placeholder_page.h"
#include "state/provider_container.h"
#include "wait_for_task.h"

#include <QJsonObject>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace talvine;
using supabase::AuthChangeEvent;
using supabase::AuthState;

namespace {

supabase::User userWithId(const QString& id)
{
    return *supabase::User::fromJson(QJsonObject{{"id", id}, {"email", id + "@example.com"}});
}

// The world as one redirect sees it, with counters of what the gate asked of it.
struct World {
    // When true, storedLanguage answers "en". When false, it answers nullopt, as if the user had
    // never picked a language.
    bool languageStored = true;
    QString sessionUserId;  // empty: no session
    std::optional<QString> profileRole;  // what the profile read answers
    bool profileReadFails = false;
    // Counts calls to ensurePublicUserRow, even though every call throws.
    int ensures = 0;
    // Counts calls to fetchProfileRole. The count rises before the failure check, so failed reads
    // are counted too.
    int profileReads = 0;

    // Every lambda captures this, so the World must outlive the gate that holds them. Field
    // changes made between redirects are seen by the next redirect, and the tests rely on that.
    RedirectGateSources sources()
    {
        RedirectGateSources s;
        s.storedLanguage = [this]() -> std::optional<QString> {
            return languageStored ? std::optional<QString>(QStringLiteral("en")) : std::nullopt;
        };
        s.sessionUser = [this]() -> std::optional<supabase::User> {
            if (sessionUserId.isEmpty())
                return std::nullopt;
            return userWithId(sessionUserId);
        };
        // After counting, the ensure always throws. This shows that a failing ensure neither fails
        // nor delays the redirect.
        s.ensurePublicUserRow = [this](supabase::User) -> QCoro::Task<void> {
            ++ensures;
            throw std::runtime_error("ensure failed");  // the gate must swallow it
            co_return;
        };
        s.fetchProfileRole = [this]() -> QCoro::Task<std::optional<QString>> {
            ++profileReads;
            if (profileReadFails)
                throw std::runtime_error("profile read failed");
            // A copy: QCoro moves from a named value given to co_return.
            co_return std::optional<QString>(profileRole);
        };
        return s;
    }
};

// A notifier whose stream starts with the given event.
std::unique_ptr<AuthChangeNotifier> notifierStartingWith(std::optional<AuthChangeEvent> event)
{
    // subscribe calls the listener synchronously with the given event, so the notifier knows
    // whether a recovery is pending as soon as it is built. It returns an empty connection because
    // there is nothing to disconnect.
    AuthEventSource source;
    source.subscribe = [event](QObject*, std::function<void(const AuthState&)> listener) {
        if (event)
            listener(AuthState{*event, std::nullopt});
        return QMetaObject::Connection();
    };
    return std::make_unique<AuthChangeNotifier>(std::move(source));
}

// Waits up to 5000 ms for the gate's answer. nullopt means the location may stay, and a string is
// where to go instead. An exception thrown inside the task reaches the caller.
std::optional<QString> run(RedirectGate& gate, const QString& location)
{
    return testing::waitForTask(gate.redirect(location), 5000);
}

// Holds one concrete location for every route pattern, with ids filled in. A redirect must land
// inside this set.
const QStringList kEveryRoute{
    "/",
    "/login",
    "/forgot-password",
    "/password-recovery",
    "/role-selection",
    "/language-selection",
    "/chat/u-9",
    "/company/applicants/a-1",
    "/company/workers/w-1",
    "/worker",
    "/worker/jobs",
    "/worker/applications",
    "/worker/chat",
    "/worker/profile",
    "/company",
    "/company/jobs",
    "/company/talent",
    "/company/chat",
    "/company/profile",
};

// Whether a language is stored, and whether a password recovery is under way, in a table row.
enum class Language { unset, stored };
enum class Recovery { none, pending };

}  // namespace

// These declarations let std::optional<QString> and the two enums be used as QTest data columns
// and read with QFETCH.
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(Language)
Q_DECLARE_METATYPE(Recovery)

class TestAppRouter : public QObject {
    Q_OBJECT
private slots:
    void gate_data();
    void gate();
    void noSessionEmptiesTheRoleCache();
    void aFirstSeenUserIsEnsuredOnce();
    void cachedRoleSavesTheProfileRead();
    void cacheAnswersOnlyForItsUser();
    void failedProfileReadFailsTheRedirect();
    void redirectIsAFixedPoint_data();
    void redirectIsAFixedPoint();
    void routeTableShowsEachScreen_data();
    void routeTableShowsEachScreen();
    void conversationAddressParameters_data();
    void conversationAddressParameters();
    void refreshReRunsTheGate();
    void pagesReachTheContainerTheyWereGiven();
};

// Each row gives a language, a session user, a recovery state, a profile role and the location
// asked for. Read together, the rows fix the order of the rules: language, then session, then
// recovery, then role.
void TestAppRouter::gate_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("user");  // session user id, empty for none
    QTest::addColumn<Recovery>("recovery");
    QTest::addColumn<QString>("role");  // the profile's role, empty for none
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("expected");  // empty: no redirection

    // Language first, whatever else holds.
    QTest::newRow("no language: launch") << Language::unset << "" << Recovery::none << ""
                                         << "/"
                                         << "/language-selection";
    // When the location already is the target, the answer is empty rather than the location
    // itself, so the router does not loop.
    QTest::newRow("no language: stays on its screen") << Language::unset << "" << Recovery::none << ""
                                                      << "/language-selection"
                                                      << "";
    QTest::newRow("no language beats a session") << Language::unset << "u1" << Recovery::none << "worker"
                                                 << "/worker"
                                                 << "/language-selection";
    QTest::newRow("no language beats the recovery") << Language::unset << "u1" << Recovery::pending << "worker"
                                                    << "/password-recovery"
                                                    << "/language-selection";
    // No session: only the three exempt screens stay.
    QTest::newRow("no session: launch") << Language::stored << "" << Recovery::none << ""
                                        << "/"
                                        << "/login";
    QTest::newRow("no session: login") << Language::stored << "" << Recovery::none << ""
                                       << "/login"
                                       << "";
    QTest::newRow("no session: forgot password") << Language::stored << "" << Recovery::none << ""
                                                 << "/forgot-password"
                                                 << "";
    QTest::newRow("no session: recovery screen") << Language::stored << "" << Recovery::none << ""
                                                 << "/password-recovery"
                                                 << "";
    QTest::newRow("no session: worker tab") << Language::stored << "" << Recovery::none << ""
                                            << "/worker/jobs"
                                            << "/login";
    QTest::newRow("no session: role selection") << Language::stored << "" << Recovery::none << ""
                                                << "/role-selection"
                                                << "/login";
    QTest::newRow("no session: language screen") << Language::stored << "" << Recovery::none << ""
                                                 << "/language-selection"
                                                 << "/login";
    QTest::newRow("no session: conversation") << Language::stored << "" << Recovery::none << ""
                                              << "/chat/u2"
                                              << "/login";
    // The session check comes before the recovery check, so a pending recovery without a user
    // still leads to "/login".
    QTest::newRow("no session: recovery flag alone") << Language::stored << "" << Recovery::pending << ""
                                                     << "/worker"
                                                     << "/login";
    // A recovery holds the user on its screen, "/login" included.
    QTest::newRow("recovery: login") << Language::stored << "u1" << Recovery::pending << "worker"
                                     << "/login"
                                     << "/password-recovery";
    QTest::newRow("recovery: worker home") << Language::stored << "u1" << Recovery::pending << "worker"
                                           << "/worker"
                                           << "/password-recovery";
    QTest::newRow("recovery: its screen") << Language::stored << "u1" << Recovery::pending << "worker"
                                          << "/password-recovery"
                                          << "";
    // Recovery comes before the role check, so a user without a role is still held on the recovery
    // screen.
    QTest::newRow("recovery: no role yet") << Language::stored << "u1" << Recovery::pending << ""
                                           << "/role-selection"
                                           << "/password-recovery";
    // No role: role selection.
    QTest::newRow("no role: worker home") << Language::stored << "u1" << Recovery::none << ""
                                          << "/worker"
                                          << "/role-selection";
    QTest::newRow("no role: its screen") << Language::stored << "u1" << Recovery::none << ""
                                         << "/role-selection"
                                         << "";
    QTest::newRow("no role: conversation") << Language::stored << "u1" << Recovery::none << ""
                                           << "/chat/u2"
                                           << "/role-selection";
    // A known role: the role's side.
    QTest::newRow("worker: launch") << Language::stored << "u1" << Recovery::none << "worker"
                                    << "/"
                                    << "/worker";
    QTest::newRow("worker: login") << Language::stored << "u1" << Recovery::none << "worker"
                                   << "/login"
                                   << "/worker";
    QTest::newRow("worker: role selection") << Language::stored << "u1" << Recovery::none << "worker"
                                            << "/role-selection"
                                            << "/worker";
    // Once a role is known, the signed-out screens send the user to the home of the role's side.
    QTest::newRow("worker: recovery screen") << Language::stored << "u1" << Recovery::none << "worker"
                                             << "/password-recovery"
                                             << "/worker";
    QTest::newRow("worker: forgot password") << Language::stored << "u1" << Recovery::none << "worker"
                                             << "/forgot-password"
                                             << "/worker";
    QTest::newRow("worker: own tab") << Language::stored << "u1" << Recovery::none << "worker"
                                     << "/worker/applications"
                                     << "";
    QTest::newRow("worker: company talent") << Language::stored << "u1" << Recovery::none << "worker"
                                            << "/company/talent"
                                            << "/worker";
    QTest::newRow("worker: applicant detail") << Language::stored << "u1" << Recovery::none << "worker"
                                              << "/company/applicants/a1"
                                              << "/worker";
    QTest::newRow("worker: worker profile") << Language::stored << "u1" << Recovery::none << "worker"
                                            << "/company/workers/w1"
                                            << "/worker";
    // A company tab that has a worker counterpart maps to it, so jobs goes to "/worker/jobs".
    // Talent and the company detail pages have none, so they fall back to "/worker".
    QTest::newRow("worker: company jobs") << Language::stored << "u1" << Recovery::none << "worker"
                                          << "/company/jobs"
                                          << "/worker/jobs";
    // Conversations and the language screen belong to neither side, so both roles may stay on
    // them.
    QTest::newRow("worker: conversation") << Language::stored << "u1" << Recovery::none << "worker"
                                          << "/chat/u2"
                                          << "";
    QTest::newRow("worker: language screen") << Language::stored << "u1" << Recovery::none << "worker"
                                             << "/language-selection"
                                             << "";
    QTest::newRow("company: launch") << Language::stored << "u1" << Recovery::none << "company"
                                     << "/"
                                     << "/company";
    QTest::newRow("company: worker applications") << Language::stored << "u1" << Recovery::none << "company"
                                                  << "/worker/applications"
                                                  << "/company";
    // This mirrors the worker case: the jobs tab maps across, while worker applications has no
    // company counterpart and goes to "/company".
    QTest::newRow("company: worker jobs") << Language::stored << "u1" << Recovery::none << "company"
                                          << "/worker/jobs"
                                          << "/company/jobs";
    QTest::newRow("company: applicant detail") << Language::stored << "u1" << Recovery::none << "company"
                                               << "/company/applicants/a1"
                                               << "";
    QTest::newRow("company: conversation") << Language::stored << "u1" << Recovery::none << "company"
                                           << "/chat/u2"
                                           << "";
    // A role that is neither "worker" nor "company", here "admin", is handled as worker.
    QTest::newRow("unknown role counts as worker") << Language::stored << "u1" << Recovery::none << "admin"
                                                   << "/company"
                                                   << "/worker";
    QTest::newRow("unknown role: launch") << Language::stored << "u1" << Recovery::none << "admin"
                                          << "/"
                                          << "/worker";
}

void TestAppRouter::gate()
{
    QFETCH(Language, language);
    QFETCH(QString, user);
    QFETCH(Recovery, recovery);
    QFETCH(QString, role);
    QFETCH(QString, location);
    QFETCH(QString, expected);

    World world;
    world.languageStored = language == Language::stored;
    world.sessionUserId = user;
    // An empty role cell means the profile read answers nullopt, not an empty string.
    world.profileRole = role.isEmpty() ? std::nullopt : std::optional<QString>(role);
    // Rows without recovery still start the stream, with initialSession, so the notifier is always
    // subscribed with an event.
    auto notifier = notifierStartingWith(recovery == Recovery::pending ? AuthChangeEvent::passwordRecovery
                                                                       : AuthChangeEvent::initialSession);
    // Checks that the notifier took its recovery state from the first event before the gate is
    // built.
    QCOMPARE(notifier->isPasswordRecovery(), recovery == Recovery::pending);
    // A fresh cache for every row keeps one row's role from answering another.
    RedirectGate gate(std::make_shared<SessionRoleCache>(), notifier.get(), world.sources());

    const std::optional<QString> answer = run(gate, location);
    // value_or maps nullopt, meaning no redirect, to the empty string used in the table.
    QCOMPARE(answer.value_or(QString()), expected);
}

void TestAppRouter::noSessionEmptiesTheRoleCache()
{
    World world;
    auto cache = std::make_shared<SessionRoleCache>();
    cache->write(QStringLiteral("u1"), QStringLiteral("company"));
    // A null notifier means no recovery source. The gate still decides by language, session and
    // role.
    RedirectGate gate(cache, nullptr, world.sources());
    QCOMPARE(run(gate, QStringLiteral("/worker/jobs")), std::optional<QString>(QStringLiteral("/login")));
    // A redirect without a session clears both the cached user and the cached role, so a later
    // sign-in cannot reuse "company".
    QVERIFY(!cache->userId().has_value());
    QVERIFY(!cache->readRole(QStringLiteral("u1")).has_value());
}

void TestAppRouter::aFirstSeenUserIsEnsuredOnce()
{
    World world;
    world.sessionUserId = QStringLiteral("u1");
    world.profileRole = QStringLiteral("worker");
    RedirectGate gate(std::make_shared<SessionRoleCache>(), nullptr, world.sources());

    LogCapture log;
    // The first sight of u1 starts the ensure in the background. Its failure is only logged, and
    // the redirect to "/worker" still completes.
    QCOMPARE(run(gate, QStringLiteral("/")), std::optional<QString>(QStringLiteral("/worker")));
    // Nobody waits for the ensure; its failure is logged under its category.
    QVERIFY(log.contains(QStringLiteral("talvine.auth"), QtWarningMsg,
                         QStringLiteral("Ensuring the users row failed: ensure failed")));
    // The user id is now remembered, so these redirects do not start another ensure.
    QCOMPARE(run(gate, QStringLiteral("/worker")), std::nullopt);
    QCOMPARE(run(gate, QStringLiteral("/worker/jobs")), std::nullopt);
    QCOMPARE(world.ensures, 1);  // its failure did not fail the redirects
    QCOMPARE(gate.lastSeenUserId(), std::optional<QString>(QStringLiteral("u1")));

    // Another user is new again; a sign-out in between forgets the last one.
    world.sessionUserId = QStringLiteral("u2");
    // A different user counts as new and is ensured, which raises the count to 2.
    run(gate, QStringLiteral("/worker"));
    QCOMPARE(world.ensures, 2);
    world.sessionUserId.clear();
    // A redirect without a session forgets the last-seen user.
    run(gate, QStringLiteral("/worker"));
    QVERIFY(!gate.lastSeenUserId());
    world.sessionUserId = QStringLiteral("u2");
    // After the sign-out, u2 is new again and is ensured once more, which raises the count to 3.
    run(gate, QStringLiteral("/worker"));
    QCOMPARE(world.ensures, 3);
}

void TestAppRouter::cachedRoleSavesTheProfileRead()
{
    World world;
    world.sessionUserId = QStringLiteral("u1");
    world.profileRole = QStringLiteral("company");
    auto cache = std::make_shared<SessionRoleCache>();
    RedirectGate gate(cache, nullptr, world.sources());

    // The first redirect reads the profile once and caches "company" under u1. The answer sends a
    // company user from "/worker" to "/company".
    QCOMPARE(run(gate, QStringLiteral("/worker")), std::optional<QString>(QStringLiteral("/company")));
    QCOMPARE(world.profileReads, 1);
    QCOMPARE(cache->readRole(QStringLiteral("u1")), std::optional<QString>(QStringLiteral("company")));
    QCOMPARE(run(gate, QStringLiteral("/company")), std::nullopt);
    QCOMPARE(world.profileReads, 1);  // hit

    // No role stored: nothing is cached, so the next redirect reads again.
    world.sessionUserId = QStringLiteral("u3");
    world.profileRole.reset();
    // u3 has no role, so nothing is cached. These two redirects each read the profile, which
    // brings the total to 3.
    QCOMPARE(run(gate, QStringLiteral("/worker")), std::optional<QString>(QStringLiteral("/role-selection")));
    QCOMPARE(run(gate, QStringLiteral("/role-selection")), std::nullopt);
    QCOMPARE(world.profileReads, 3);
    // The role saved and the router refreshed: role selection leads home.
    world.profileRole = QStringLiteral("worker");
    // Because nothing was cached for u3, this redirect reads again and finds the newly saved role.
    QCOMPARE(run(gate, QStringLiteral("/role-selection")), std::optional<QString>(QStringLiteral("/worker")));
}

void TestAppRouter::cacheAnswersOnlyForItsUser()
{
    World world;
    world.sessionUserId = QStringLiteral("u2");
    world.profileRole = QStringLiteral("worker");
    auto cache = std::make_shared<SessionRoleCache>();
    // The preloaded entry belongs to u1. The gate must not answer "company" for u2 from it.
    cache->write(QStringLiteral("u1"), QStringLiteral("company"));  // the previous user
    RedirectGate gate(cache, nullptr, world.sources());

    QCOMPARE(run(gate, QStringLiteral("/company")), std::optional<QString>(QStringLiteral("/worker")));
    QCOMPARE(world.profileReads, 1);
    // After the read, the cache is keyed to the current user.
    QCOMPARE(cache->userId(), std::optional<QString>(QStringLiteral("u2")));
}

void TestAppRouter::failedProfileReadFailsTheRedirect()
{
    World world;
    world.sessionUserId = QStringLiteral("u1");
    world.profileReadFails = true;
    RedirectGate gate(std::make_shared<SessionRoleCache>(), nullptr, world.sources());
    // The exception from fetchProfileRole passes out of redirect through waitForTask unchanged.
    QVERIFY_THROWS_EXCEPTION(std::runtime_error, run(gate, QStringLiteral("/worker")));

    // The router shows its error page for that navigation.
    World failing;
    failing.sessionUserId = QStringLiteral("u1");
    failing.profileReadFails = true;
    state::ProviderContainer container;
    // The router's first navigation runs the failing gate. The router records an error, and
    // QTRY_VERIFY polls until it appears.
    std::unique_ptr<router::Router> router(
        createRouter(container, std::make_shared<SessionRoleCache>(), nullptr, failing.sources()));
    QTRY_VERIFY(router->error().has_value());
}

void TestAppRouter::redirectIsAFixedPoint_data()
{
    QTest::addColumn<Language>("language");
    QTest::addColumn<QString>("user");
    QTest::addColumn<Recovery>("recovery");
    QTest::addColumn<QString>("role");
    QTest::newRow("no language") << Language::unset << "" << Recovery::none << "";
    QTest::newRow("no session") << Language::stored << "" << Recovery::none << "";
    QTest::newRow("recovery") << Language::stored << "u1" << Recovery::pending << "worker";
    QTest::newRow("no role") << Language::stored << "u1" << Recovery::none << "";
    QTest::newRow("worker") << Language::stored << "u1" << Recovery::none << "worker";
    QTest::newRow("company") << Language::stored << "u1" << Recovery::none << "company";
    QTest::newRow("other role") << Language::stored << "u1" << Recovery::none << "recruiter";
}

// For every state and every route, the test checks that one redirect is enough. The target must be
// a known route, and asking the same gate again from it must give no redirect.
void TestAppRouter::redirectIsAFixedPoint()
{
    QFETCH(Language, language);
    QFETCH(QString, user);
    QFETCH(Recovery, recovery);
    QFETCH(QString, role);

    for (const QString& location : kEveryRoute) {
        World world;
        world.languageStored = language == Language::stored;
        world.sessionUserId = user;
        world.profileRole = role.isEmpty() ? std::nullopt : std::optional<QString>(role);
        // signedIn is used here in place of initialSession. Either event leaves recovery unset.
        auto notifier = notifierStartingWith(recovery == Recovery::pending ? AuthChangeEvent::passwordRecovery
                                                                           : AuthChangeEvent::signedIn);
        // The World and gate are rebuilt for each location. The second run reuses the same gate,
        // with whatever cache and last-seen user the first run left.
        RedirectGate gate(std::make_shared<SessionRoleCache>(), notifier.get(), world.sources());

        const std::optional<QString> answer = run(gate, location);
        if (!answer)
            continue;
        QVERIFY2(kEveryRoute.contains(*answer), qPrintable(location + " -> " + *answer));
        const std::optional<QString> again = run(gate, *answer);
        // The message shows the whole chain, so a failure names the location that did not settle.
        QVERIFY2(!again, qPrintable(location + " -> " + *answer + " -> " + again.value_or(QString())));
    }
}

// The branch is the shell's current index. Both sides order their tabs 0 to 4 as home, jobs,
// applications or talent, chat and profile, and the profile tab shows SettingsScreen.
void TestAppRouter::routeTableShowsEachScreen_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<int>("branch");  // -1 outside the shells
    QTest::newRow("/") << "/"
                       << "AppLaunchScreen" << -1;
    QTest::newRow("/login") << "/login"
                            << "LoginScreen" << -1;
    QTest::newRow("/forgot-password") << "/forgot-password"
                                      << "ForgotPasswordScreen" << -1;
    QTest::newRow("/password-recovery") << "/password-recovery"
                                        << "PasswordRecoveryScreen" << -1;
    QTest::newRow("/role-selection") << "/role-selection"
                                     << "RoleSelectionScreen" << -1;
    QTest::newRow("/language-selection") << "/language-selection"
                                         << "LanguageSelectionScreen" << -1;
    QTest::newRow("/chat/:otherUserId") << "/chat/u-9"
                                        << "ChatDetailScreen" << -1;
    QTest::newRow("/company/applicants/:applicationId") << "/company/applicants/a-1"
                                                        << "CompanyApplicantDetailScreen" << -1;
    QTest::newRow("/company/workers/:workerId") << "/company/workers/w-1"
                                                << "CompanyWorkerProfileScreen" << -1;
    QTest::newRow("/worker") << "/worker"
                             << "WorkerHomeScreen" << 0;
    QTest::newRow("/worker/jobs") << "/worker/jobs"
                                  << "WorkerJobsScreen" << 1;
    QTest::newRow("/worker/applications") << "/worker/applications"
                                          << "WorkerAppsScreen" << 2;
    QTest::newRow("/worker/chat") << "/worker/chat"
                                  << "ChatScreen" << 3;
    QTest::newRow("/worker/profile") << "/worker/profile"
                                     << "SettingsScreen" << 4;
    QTest::newRow("/company") << "/company"
                              << "CompanyHomeScreen" << 0;
    QTest::newRow("/company/jobs") << "/company/jobs"
                                   << "CompanyJobsScreen" << 1;
    QTest::newRow("/company/talent") << "/company/talent"
                                     << "CompanyTalentScreen" << 2;
    QTest::newRow("/company/chat") << "/company/chat"
                                   << "ChatScreen" << 3;
    QTest::newRow("/company/profile") << "/company/profile"
                                      << "SettingsScreen" << 4;
}

void TestAppRouter::routeTableShowsEachScreen()
{
    QFETCH(QString, location);
    QFETCH(QString, screen);
    QFETCH(int, branch);

    // The screens read their providers at once: a signed-out client answers them without a request.
    testing::FakeBackendClient backend;
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    router::RouterConfig config;
    // The config holds only routes and the initial location. The check that matchedLocation equals
    // location shows that no redirect moved it.
    config.routes = appRouteTable(container);
    config.initialLocation = location;
    router::Router router(std::move(config));
    router::RouterView view(&router);
    // Pages are built after the router settles, so the test polls instead of checking at once.
    QTRY_VERIFY(router.hasPage());
    QVERIFY(!router.error());
    QCOMPARE(router.matchedLocation(), location);
    QWidget* page = view.currentPage();
    QVERIFY(page);
    // A placeholder names its screen; a finished screen carries its class name.
    auto* placeholder = dynamic_cast<RoutePlaceholderPage*>(page);
    // A finished screen is named by its class name with the namespace cut off. For example,
    // "a::LoginScreen" becomes "LoginScreen", and a name without "::" stays whole.
    const QString shown = placeholder ? placeholder->details().value(0)
                                      : QString::fromLatin1(page->metaObject()->className()).section("::", -1);
    QCOMPARE(shown, screen);
    const router::StackEntry& top = router.stack().back();
    // Only a shell entry has a branch index. Every other top entry is compared as -1.
    QCOMPARE(top.kind == router::StackEntry::Kind::shell ? top.shell->currentIndex : -1, branch);
}

void TestAppRouter::conversationAddressParameters_data()
{
    QTest::addColumn<QString>("location");
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<QString>>("avatar");
    QTest::addColumn<std::optional<QString>>("updatedAt");
    // Without a query the name defaults to "Chat", and the avatar and updated time are absent
    // rather than empty.
    QTest::newRow("no query") << "/chat/u-9"
                              << "u-9"
                              << "Chat" << std::optional<QString>() << std::optional<QString>();
    QTest::newRow("name only") << "/chat/u-9?name=Ann%20Lee"
                               << "u-9"
                               << "Ann Lee" << std::optional<QString>() << std::optional<QString>();
    // The avatar URL arrives percent-encoded and must reach the screen decoded.
    QTest::newRow("all") << "/chat/u-9?name=Ann&avatarUrl=https%3A%2F%2Fa.test%2Fa.png&updatedAt=2024-01-01"
                         << "u-9"
                         << "Ann" << std::optional<QString>("https://a.test/a.png")
                         << std::optional<QString>("2024-01-01");
}

void TestAppRouter::conversationAddressParameters()
{
    QFETCH(QString, location);
    QFETCH(QString, id);
    QFETCH(QString, name);
    QFETCH(std::optional<QString>, avatar);
    QFETCH(std::optional<QString>, updatedAt);

    router::RouterConfig config;
    state::ProviderContainer container;
    config.routes = appRouteTable(container);
    config.initialLocation = location;
    router::Router router(std::move(config));
    router::RouterView view(&router);
    QTRY_VERIFY(router.hasPage());
    // A page of another type casts to null, so the QVERIFY below fails instead of crashing on the
    // calls.
    auto* screen = dynamic_cast<ChatDetailScreen*>(view.currentPage());
    QVERIFY(screen);
    QCOMPARE(screen->otherUserId(), id);
    QCOMPARE(screen->otherUserName(), name);
    QCOMPARE(screen->otherUserAvatarUrl(), avatar);
    QCOMPARE(screen->otherUserUpdatedAt(), updatedAt);
}

void TestAppRouter::refreshReRunsTheGate()
{
    // The notifier's events refresh the router, which asks the gate again.
    std::function<void(const AuthState&)> deliver;
    AuthEventSource source;
    // The listener is kept in deliver rather than called at once, so the stream starts with no
    // event and the test pushes events later.
    source.subscribe = [&deliver](QObject*, std::function<void(const AuthState&)> listener) {
        deliver = std::move(listener);
        return QMetaObject::Connection();
    };
    AuthChangeNotifier notifier(std::move(source));
    World world;
    world.profileRole = QStringLiteral("company");
    state::ProviderContainer container;
    std::unique_ptr<router::Router> router(
        createRouter(container, std::make_shared<SessionRoleCache>(), &notifier, world.sources()));
    // No session yet, so the first navigation settles on "/login".
    QTRY_COMPARE(router->matchedLocation(), QStringLiteral("/login"));

    world.sessionUserId = QStringLiteral("c1");
    // The World changes first, so the re-run that signedIn starts sees the new user and the
    // "company" role.
    deliver(AuthState{AuthChangeEvent::signedIn, std::nullopt});
    QTRY_COMPARE(router->matchedLocation(), QStringLiteral("/company"));

    // A token refresh asks nothing, even where the gate would now answer otherwise.
    world.sessionUserId.clear();
    deliver(AuthState{AuthChangeEvent::tokenRefreshed, std::nullopt});
    // Nothing starts a navigation on tokenRefreshed, so the router stays on "/company" although
    // the session is now empty.
    QVERIFY(!router->isNavigating());
    QCOMPARE(router->matchedLocation(), QStringLiteral("/company"));
    // signedOut does re-run the gate, which now sees no session.
    deliver(AuthState{AuthChangeEvent::signedOut, std::nullopt});
    QTRY_COMPARE(router->matchedLocation(), QStringLiteral("/login"));

    // The recovery link signs the user in and holds them on the recovery screen until the
    // password is updated.
    world.sessionUserId = QStringLiteral("c1");
    deliver(AuthState{AuthChangeEvent::passwordRecovery, std::nullopt});
    QTRY_COMPARE(router->matchedLocation(), QStringLiteral("/password-recovery"));
    // While the recovery is pending, a direct navigation is redirected back to the recovery
    // screen.
    router->go(QStringLiteral("/company/jobs"));
    QTRY_COMPARE(router->matchedLocation(), QStringLiteral("/password-recovery"));
    // userUpdated ends the recovery, and the next gate run sends the company user home.
    deliver(AuthState{AuthChangeEvent::userUpdated, std::nullopt});
    QTRY_COMPARE(router->matchedLocation(), QStringLiteral("/company"));
}

void TestAppRouter::pagesReachTheContainerTheyWereGiven()
{
    // Two scopes alive, the newer one made last; the table is given the older one's container.
    QWidget window;
    // The layout owns both scopes, so they die with the window.
    auto* column = new QVBoxLayout(&window);
    auto* older = new ProviderScope;
    auto* newer = new ProviderScope;
    column->addWidget(older);
    column->addWidget(newer);
    // Only the older scope's container has "tr" set, so the page shows "tr" only if it reads from
    // that container.
    older->container().read(localeProvider.notifier()).setLocale(AppLocale(QStringLiteral("tr")));

    router::RouterConfig config;
    config.routes = appRouteTable(older->container());
    config.initialLocation = QStringLiteral("/language-selection");
    router::Router router(std::move(config));
    auto* view = new router::RouterView(&router);
    newer->setChild(view);  // shown under the other scope, it still uses the container it was given
    QTRY_VERIFY(router.hasPage());
    auto* page = dynamic_cast<LanguageSelectionScreen*>(view->currentPage());
    QVERIFY(page);
    // The screen shows the older container's locale, although it sits under the newer scope.
    QCOMPARE(page->selectedCode(), QStringLiteral("tr"));

    // Its choice goes to that container only.
    window.show();
    // The window must be shown first, or the click on the tile would not reach it.
    QTest::mouseClick(page->englishTile(), Qt::LeftButton);
    QCOMPARE(older->container().read(localeProvider).canonicalLanguageCode(), QStringLiteral("en"));
    // The newer container stays unset, which shows the choice was not written to the scope the
    // page sits in.
    QVERIFY(!newer->container().read(localeProvider).isSet());
    QCOMPARE(page->selectedCode(), QStringLiteral("en"));
    newer->setChild(nullptr);  // the page goes before the router and the containers
}

QTEST_MAIN(TestAppRouter)
#include "tst_app_router.moc"
