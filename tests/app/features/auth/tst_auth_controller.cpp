/*
 * Tests AuthChangeNotifier against an in-memory event source, and two providers on a fake backend.
 * FakeAuthStream gives the notifier an AuthEventSource whose subscribe replays the latest state
 * synchronously before connecting to stateChanged, so a notifier built after an event sees it at
 * once. Table rows pin, for each event, whether changed fires, whether the password recovery flag
 * survives and whether ensurePublicUserRow is called for the current user. Other tests cover the
 * starting state, swallowed ensure failures and dispose. The remaining tests cover the auth state
 * provider's stream and auto-dispose, and role lookups per user id.
 */
#include "core/di/supabase_client_provider.h"
#include "fake_backend_client.h"
#include "features/auth/presentation/controllers/auth_controller.h"
#include "state/provider_container.h"

#include <QJsonObject>
#include <QPointer>
#include <QSignalSpy>
#include <QTest>

using namespace talvine;
using supabase::AuthChangeEvent;
using supabase::AuthState;

Q_DECLARE_METATYPE(AuthChangeEvent)

namespace {

// A stand-in of the client's auth state stream: replays its latest state to a new listener.
class FakeAuthStream : public QObject {
    Q_OBJECT
public:
    // Overwritten by emitState; subscribe hands it to each new listener before connecting.
    std::optional<AuthState> latest;
    // Returned by currentUser; when empty, the tests expect no row to be ensured for any event.
    std::optional<supabase::User> user;
    QStringList ensured;  // user ids, in order
    // When true, ensurePublicUserRow still records the id before throwing, so tests can count
    // attempts that failed.
    bool ensureFails = false;

    void emitState(AuthChangeEvent event)
    {
        // Emitted states carry no session; the notifier learns of the user only through
        // currentUser.
        latest = AuthState{event, std::nullopt};
        emit stateChanged(*latest);
    }

    AuthEventSource source()
    {
        AuthEventSource s;
        // The replay runs inside subscribe, so a notifier built with latest set handles that state
        // during its own construction. Passing context as the receiver ends the connection when
        // that object is destroyed.
        s.subscribe = [this](QObject* context, std::function<void(const AuthState&)> listener) {
            if (latest)
                listener(*latest);
            return connect(this, &FakeAuthStream::stateChanged, context, listener);
        };
        s.currentUser = [this] { return user; };
        s.ensurePublicUserRow = [this](supabase::User u) -> QCoro::Task<void> {
            // Appended before the possible throw, so ensured counts every attempt whether or not
            // it succeeded.
            ensured.append(u.id());
            if (ensureFails)
                throw std::runtime_error("no users row");
            co_return;
        };
        return s;
    }

signals:
    void stateChanged(const talvine::supabase::AuthState& state);
};

// What an auth event does in a table row: whether listeners hear of it, what becomes of the
// recovery flag, and whether the user's row is ensured.
enum class Listeners { told, untold };
enum class RecoveryFlag { cleared, set };
enum class UserRow { ensured, untouched };

}  // namespace

Q_DECLARE_METATYPE(Listeners)
Q_DECLARE_METATYPE(RecoveryFlag)
Q_DECLARE_METATYPE(UserRow)

class TestAuthController : public QObject {
    Q_OBJECT
private slots:
    void events_data();
    void events();
    void startsWithTheLatestState();
    void recoveryLastsUntilAnotherEvent();
    void ensureFailuresAreSwallowed();
    void disposedNotifierIgnoresEvents();
    void authStateProviderStartsWithTheLatestState();
    void userRoleProviderAnswersPerUser();
};

void TestAuthController::events_data()
{
    QTest::addColumn<AuthChangeEvent>("event");
    QTest::addColumn<Listeners>("listeners");
    QTest::addColumn<RecoveryFlag>("recovery");  // the flag afterwards, starting from set
    QTest::addColumn<UserRow>("row");  // with a signed-in user
    QTest::newRow("initial session") << AuthChangeEvent::initialSession << Listeners::told << RecoveryFlag::cleared
                                     << UserRow::ensured;
    QTest::newRow("password recovery") << AuthChangeEvent::passwordRecovery << Listeners::told << RecoveryFlag::set
                                       << UserRow::ensured;
    QTest::newRow("signed in") << AuthChangeEvent::signedIn << Listeners::told << RecoveryFlag::cleared
                               << UserRow::ensured;
    QTest::newRow("signed out") << AuthChangeEvent::signedOut << Listeners::told << RecoveryFlag::cleared
                                << UserRow::untouched;
    // Every untold event in the table also keeps the flag set and leaves the row untouched.
    QTest::newRow("token refreshed") << AuthChangeEvent::tokenRefreshed << Listeners::untold << RecoveryFlag::set
                                     << UserRow::untouched;
    QTest::newRow("user updated") << AuthChangeEvent::userUpdated << Listeners::told << RecoveryFlag::cleared
                                  << UserRow::ensured;
    QTest::newRow("user deleted") << AuthChangeEvent::userDeleted << Listeners::untold << RecoveryFlag::set
                                  << UserRow::untouched;
    QTest::newRow("mfa verified") << AuthChangeEvent::mfaChallengeVerified << Listeners::untold << RecoveryFlag::set
                                  << UserRow::untouched;
}

void TestAuthController::events()
{
    QFETCH(AuthChangeEvent, event);
    QFETCH(Listeners, listeners);
    QFETCH(RecoveryFlag, recovery);
    QFETCH(UserRow, row);

    FakeAuthStream stream;
    // The constructor's replay sets the flag from this state; the QVERIFY confirms the starting
    // point every row relies on.
    stream.latest = AuthState{AuthChangeEvent::passwordRecovery, std::nullopt};
    AuthChangeNotifier notifier(stream.source());
    QVERIFY(notifier.isPasswordRecovery());
    // The user is added only after construction, so the replay finds no user and ensures nothing;
    // only the event under test can put "u1" in ensured.
    stream.user = supabase::User::fromJson(QJsonObject{{"id", "u1"}});
    QSignalSpy changed(&notifier, &AuthChangeNotifier::changed);

    stream.emitState(event);
    QCOMPARE(changed.count(), listeners == Listeners::told ? 1 : 0);
    QCOMPARE(notifier.isPasswordRecovery(), recovery == RecoveryFlag::set);
    QCOMPARE(stream.ensured, row == UserRow::ensured ? QStringList{"u1"} : QStringList{});
}

void TestAuthController::startsWithTheLatestState()
{
    // Made after the recovery link signed the user in: the flag is set from the start.
    FakeAuthStream stream;
    stream.user = supabase::User::fromJson(QJsonObject{{"id", "u7"}});
    stream.latest = AuthState{AuthChangeEvent::passwordRecovery, std::nullopt};
    AuthChangeNotifier notifier(stream.source());
    QVERIFY(notifier.isPasswordRecovery());
    QCOMPARE(stream.ensured, QStringList{"u7"});

    // No session: no row check, however many events come.
    FakeAuthStream signedOut;
    // Both the replayed initialSession and the later signedIn find no user, so neither ensures a
    // row, and the flag stays cleared.
    signedOut.latest = AuthState{AuthChangeEvent::initialSession, std::nullopt};
    AuthChangeNotifier second(signedOut.source());
    signedOut.emitState(AuthChangeEvent::signedIn);
    QVERIFY(!second.isPasswordRecovery());
    QVERIFY(signedOut.ensured.isEmpty());
}

void TestAuthController::recoveryLastsUntilAnotherEvent()
{
    FakeAuthStream stream;
    AuthChangeNotifier notifier(stream.source());
    QVERIFY(!notifier.isPasswordRecovery());
    stream.emitState(AuthChangeEvent::passwordRecovery);
    QVERIFY(notifier.isPasswordRecovery());
    // tokenRefreshed leaves the flag as it was, as in the table; userDeleted and
    // mfaChallengeVerified rows do the same.
    stream.emitState(AuthChangeEvent::tokenRefreshed);
    QVERIFY(notifier.isPasswordRecovery());
    stream.emitState(AuthChangeEvent::userUpdated);  // the new password was saved
    QVERIFY(!notifier.isPasswordRecovery());
}

void TestAuthController::ensureFailuresAreSwallowed()
{
    FakeAuthStream stream;
    stream.user = supabase::User::fromJson(QJsonObject{{"id", "u1"}});
    stream.ensureFails = true;
    AuthChangeNotifier notifier(stream.source());
    QSignalSpy changed(&notifier, &AuthChangeNotifier::changed);
    stream.emitState(AuthChangeEvent::signedIn);
    stream.emitState(AuthChangeEvent::userUpdated);
    // Both events tried the ensure and threw, yet changed fired for each, so the failure reaches
    // neither the stream nor the notification.
    QCOMPARE(stream.ensured.size(), 2);
    QCOMPARE(changed.count(), 2);
}

void TestAuthController::disposedNotifierIgnoresEvents()
{
    FakeAuthStream stream;
    stream.user = supabase::User::fromJson(QJsonObject{{"id", "u1"}});
    AuthChangeNotifier notifier(stream.source());
    QSignalSpy changed(&notifier, &AuthChangeNotifier::changed);
    QSignalSpy disposed(&notifier, &AuthChangeNotifier::disposed);
    // Calling dispose twice still emits disposed once; afterwards a recovery event changes neither
    // the flag, the changed count nor ensured.
    notifier.dispose();
    notifier.dispose();
    QCOMPARE(disposed.count(), 1);
    stream.emitState(AuthChangeEvent::passwordRecovery);
    QCOMPARE(changed.count(), 0);
    QVERIFY(!notifier.isPasswordRecovery());
    QVERIFY(stream.ensured.isEmpty());
}

void TestAuthController::authStateProviderStartsWithTheLatestState()
{
    testing::FakeBackendClient backend(QStringLiteral("u1"));
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    std::optional<AuthState> seen;
    // With fireImmediately the listener runs during listen with the current value, so seen holds
    // the fake backend's initialSession for u1 before any event.
    auto subscription = container.listen(authStateProvider, nullptr,
                                         [&seen](const state::AsyncValue<AuthState>& value) {
                                             if (const AuthState* state = value.value())
                                                 seen = *state;
                                         },
                                         {.fireImmediately = true});
    QVERIFY(seen);
    QCOMPARE(seen->event, AuthChangeEvent::initialSession);
    QVERIFY(seen->session && seen->session->user);
    QCOMPARE(seen->session->user->id(), QStringLiteral("u1"));

    // The sign-out request is answered with 204; once the awaited task finishes, the listener has
    // already seen signedOut.
    backend.transport->handler = [](const supabase::HttpRequest&) { return supabase::testing::status(204); };
    testing::waitForTask(backend.get()->auth().signOut());
    QCOMPARE(seen->event, AuthChangeEvent::signedOut);

    // Auto-disposed once nothing listens.
    subscription.close();
    // QTRY polls because disposal after the last listener closes may only happen later in the
    // event loop.
    QTRY_VERIFY(!container.exists(authStateProvider));
}

void TestAuthController::userRoleProviderAnswersPerUser()
{
    testing::FakeBackendClient backend(QStringLiteral("u1"));
    // The users table answers for u1 and public_profiles returns no rows, so u1 gets "company" and
    // u2 gets no role.
    backend.transport->handler = [](const supabase::HttpRequest& request) {
        const QString path = request.url.path();
        if (path.endsWith("/rest/v1/users"))
            return supabase::testing::jsonResponse(200, QJsonArray{QJsonObject{{"id", "u1"}, {"role", "company"}}});
        if (path.endsWith("/rest/v1/public_profiles"))
            return supabase::testing::jsonResponse(200, QJsonArray{});
        return supabase::testing::status(404);
    };
    state::ProviderContainer container(testing::overriding({supabaseClientProvider.overrideWithValue(backend.get())}));
    QCOMPARE(testing::waitForTask(container.readFuture(userRoleProvider(QStringLiteral("u1")))),
             std::optional<QString>(QStringLiteral("company")));
    QCOMPARE(testing::waitForTask(container.readFuture(userRoleProvider(QStringLiteral("u2")))), std::nullopt);
}

QTEST_MAIN(TestAuthController)
#include "tst_auth_controller.moc"
