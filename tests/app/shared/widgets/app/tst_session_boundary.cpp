// The session boundary over a scripted auth stream: which states count as a user change, the
// providers a change invalidates (in order) and the rebuild under a new key, what a token refresh
// keeps, the sheets a sign-out closes, failures of the caches and of the notification service
// that still let the rebuild run, and changes that overlap.
#include "shared/widgets/app/session_boundary.h"

#include "app.h"
#include "core/di/app_plugins.h"
#include "core/di/supabase_client_provider.h"
#include "core/routes/router_provider.h"
#include "core/theme/theme_provider.h"
#include "core/utils/session_contract.h"
#include "fake_backend_client.h"
#include "fake_plugins.h"
#include "features/chat/presentation/controllers/chat_controller.h"
#include "features/dashboard/presentation/controllers/company_jobs_controller.h"
#include "features/dashboard/presentation/controllers/company_talent_controller.h"
#include "features/dashboard/presentation/controllers/dashboard_controller.h"
#include "features/dashboard/presentation/controllers/worker_jobs_controller.h"
#include "features/notifications/data/datasources/notification_service.h"
#include "features/notifications/presentation/controllers/notification_controller.h"
#include "log_capture.h"
#include "plugins/local_notifications.h"
#include "shared/widgets/app/provider_scope.h"
#include "shared/widgets/glass/app_bottom_sheet.h"
#include "shared/widgets/glass/app_popover.h"
#include "supabase/realtime_channel.h"
#include "test_latch.h"

#include <QLabel>
#include <QPushButton>
#include <QtTest>

#include <stdexcept>

using namespace talvine;
using supabase::AuthChangeEvent;
using supabase::AuthState;
using testing::FakeBackendClient;

// Registered with Qt's meta-type system so the data-driven tests can carry auth events and
// optional user ids in their QTest columns.
Q_DECLARE_METATYPE(AuthChangeEvent)
Q_DECLARE_METATYPE(std::optional<QString>)

namespace {

// Two distinct ids that stand for users A and B; they only need to differ so that moving from one
// to the other counts as another account.
const QString kUserA = QStringLiteral("a0000000-0000-4000-8000-0000000000aa");
const QString kUserB = QStringLiteral("b0000000-0000-4000-8000-0000000000bb");

// The backend client's auth stream as the boundary sees it: the signed-in user of the moment and
// the states, the latest replayed to a new listener.
class ScriptedAuth : public QObject {
    Q_OBJECT
public:
    // What currentUser hands the boundary; nullopt means nobody is signed in.
    std::optional<supabase::User> user;
    // The last delivered state, replayed at once to each new subscriber, so a boundary built after
    // start() sees the initial session immediately.
    std::optional<AuthState> latest;

    // Builds a user whose JSON holds only the id, or clears it for nullopt.
    void setUser(const std::optional<QString>& id)
    {
        user = id ? supabase::User::fromJson(QJsonObject{{"id", *id}}) : std::nullopt;
    }
    // The user is set before the signal goes out, so a listener that reads currentUser inside its
    // slot already sees the new user; the state carries no session.
    void deliver(AuthChangeEvent event, const std::optional<QString>& id)
    {
        setUser(id);
        latest = AuthState{event, std::nullopt};
        emit stateChanged(*latest);
    }
    // Each callback captures this, so the ScriptedAuth must outlive the boundary; in Rig it is
    // declared first and is therefore destroyed after the scope.
    AuthEventSource source()
    {
        AuthEventSource s;
        // Replays the latest state synchronously, then connects through the context object, so the
        // connection ends when that object is destroyed.
        s.subscribe = [this](QObject* context, std::function<void(const AuthState&)> listener) {
            if (latest)
                listener(*latest);
            return connect(this, &ScriptedAuth::stateChanged, context, std::move(listener));
        };
        s.currentUser = [this] { return user; };
        // Completes at once, with no backend work for the public user row.
        s.ensurePublicUserRow = [](supabase::User) -> QCoro::Task<void> { co_return; };
        return s;
    }

signals:
    void stateChanged(const talvine::supabase::AuthState& state);
};

// A desktop notifications plugin whose set-up may fail.
class ScriptedNotifications final : public plugins::LocalNotifications {
public:
    // When set, initialize throws instead of reporting success; the "plugin" row of the
    // failing-steps test turns it on.
    bool fails = false;
    QCoro::Task<bool> initialize() override
    {
        if (fails)
            throw std::runtime_error("the notification daemon crashed");
        co_return true;
    }
    // Showing a notification and listening for activations do nothing here, so no desktop
    // notification appears during the tests.
    QCoro::Task<void> show(int, QString, QString, QString) override { co_return; }
    void listenActivations(QObject*, std::function<void(const QString&)>) override {}
};

// What happened, in order: the disposals of the probed providers and the caches emptied.
using EventLog = QStringList;

// A task that completes at once with a default-constructed T, so future-provider probes settle
// without any backend.
template <class T> QCoro::Task<T> readyValue()
{
    co_return T{};
}

// A stand-in for one provider of the boundary's table that logs its disposal, and a subscription
// that keeps it alive as a screen would.
struct Probe {
    // Replaces the provider's build with one that registers a disposal logger.
    state::Override override;
    // Run once the container exists; the listener ignores the values and only holds a subscription
    // tied to the owner's lifetime.
    std::function<void(state::ProviderContainer&, QObject*)> listen;
};

// The listen lambda holds a reference to provider, so the provider must outlive the probe; every
// call passes a namespace-scope provider through PROBE.
template <class T> Probe probe(const state::Provider<T>& provider, const QString& name, EventLog* log)
{
    return {provider.overrideWith([name, log](state::Ref& ref) {
                ref.onDispose([name, log] { log->append(name); });
                return T{};
            }),
            [&provider](state::ProviderContainer& c, QObject* owner) { c.listen(provider, owner, [](const T&) {}); }};
}

// The future version settles at once on a default value through readyValue, so its AsyncValue
// leaves loading without any backend.
template <class T> Probe probe(const state::FutureProvider<T>& provider, const QString& name, EventLog* log)
{
    return {provider.overrideWith([name, log](state::Ref& ref) {
                ref.onDispose([name, log] { log->append(name); });
                return readyValue<T>();
            }),
            [&provider](state::ProviderContainer& c, QObject* owner) {
                c.listen(provider, owner, [](const state::AsyncValue<T>&) {});
            }};
}

// The stream version returns Stream<T>::never(), so what the test checks is the disposal, not any
// data.
template <class T> Probe probe(const state::StreamProvider<T>& provider, const QString& name, EventLog* log)
{
    return {provider.overrideWith([name, log](state::Ref& ref) {
                ref.onDispose([name, log] { log->append(name); });
                return state::Stream<T>::never();
            }),
            [&provider](state::ProviderContainer& c, QObject* owner) {
                c.listen(provider, owner, [](const state::AsyncValue<T>&) {});
            }};
}

// The override covers every key of the family, but listen subscribes only to family(Key{}), so one
// instance per family is kept alive and logs exactly one disposal.
template <class Key, class T>
Probe probe(const state::Family<Key, state::FutureProvider<T>>& family, const QString& name, EventLog* log)
{
    return {family.overrideWith([name, log](state::Ref& ref, const Key&) {
                ref.onDispose([name, log] { log->append(name); });
                return readyValue<T>();
            }),
            [&family](state::ProviderContainer& c, QObject* owner) {
                c.listen(family(Key{}), owner, [](const state::AsyncValue<T>&) {});
            }};
}

// The theme mode is built by a notifier class rather than a build function, so it gets its own
// subclass that logs its disposal under the name kInvalidationOrder expects and builds light mode.
class ProbedThemeMode : public ThemeModeNotifier {
public:
    explicit ProbedThemeMode(EventLog* log) : m_log(log) {}
    ThemeMode build(state::Ref& ref) override
    {
        ref.onDispose([log = m_log] { log->append(QStringLiteral("themeModeProvider")); });
        return ThemeMode::light;
    }

private:
    // Not owned; points at the Rig's log, which outlives the provider scope.
    EventLog* m_log;
};

// Same shape as probe(): an override that logs disposal plus a subscription that keeps the theme
// provider alive.
Probe probeThemeMode(EventLog* log)
{
    return {themeModeProvider.overrideWith([log] { return std::make_unique<ProbedThemeMode>(log); }),
            [](state::ProviderContainer& c, QObject* owner) {
                c.listen(themeModeProvider, owner, [](const ThemeMode&) {});
            }};
}

// Stringizes the provider's identifier so the logged name matches its entry in kInvalidationOrder;
// it relies on a local named log being in scope.
#define PROBE(p) probe(p, QStringLiteral(#p), log)

// Every provider of the boundary's table, in the order a user change invalidates them.
std::vector<Probe> sessionProbes(EventLog* log)
{
    return {
        PROBE(appRouterProvider),
        PROBE(authStateProvider),
        PROBE(userRoleProvider),
        PROBE(userProfileProvider),
        PROBE(workerStatsProvider),
        PROBE(recentApplicationsProvider),
        PROBE(companyStatsProvider),
        PROBE(recentApplicantsProvider),
        PROBE(companyTalentWorkersProvider),
        PROBE(companyApplicantsProvider),
        PROBE(companyJobsProvider),
        PROBE(workerApplicationsProvider),
        PROBE(workerJobFilterOptionsProvider),
        PROBE(workerJobsProvider),
        PROBE(workerSavedJobsProvider),
        PROBE(workerJobsMapProvider),
        PROBE(workerSavedJobIdsProvider),
        PROBE(workerAppliedJobIdsProvider),
        PROBE(chatConversationsProvider),
        PROBE(notificationsProvider),
        PROBE(unreadNotificationsCountProvider),
        probeThemeMode(log),
    };
}

#undef PROBE

// The expected disposal log, spelled out as plain strings rather than derived from sessionProbes,
// so any change to the boundary's order fails the comparison.
const QStringList kInvalidationOrder{
    "appRouterProvider",
    "authStateProvider",
    "userRoleProvider",
    "userProfileProvider",
    "workerStatsProvider",
    "recentApplicationsProvider",
    "companyStatsProvider",
    "recentApplicantsProvider",
    "companyTalentWorkersProvider",
    "companyApplicantsProvider",
    "companyJobsProvider",
    "workerApplicationsProvider",
    "workerJobFilterOptionsProvider",
    "workerJobsProvider",
    "workerSavedJobsProvider",
    "workerJobsMapProvider",
    "workerSavedJobIdsProvider",
    "workerAppliedJobIdsProvider",
    "chatConversationsProvider",
    "notificationsProvider",
    "unreadNotificationsCountProvider",
    "themeModeProvider",
};

// The default root: a bare label that reads no provider, so rebuilding it depends on nothing but
// the factory call.
QWidget* plainChild(state::ProviderContainer&)
{
    return new QLabel(QStringLiteral("app"));
}

// Lists the names of the realtime channels open on the client; the overlap test uses it to check
// that exactly one notifications feed is left.
QStringList channelNames(supabase::SupabaseClient& client)
{
    QStringList names;
    for (const supabase::RealtimeChannel* channel : client.realtime().channels())
        names.append(channel->name());
    return names;
}

// A boundary in its own window over probed providers, a real notification service on a client
// without a network, and file caches that only log their emptying (or fail, or wait).
struct Rig {
    // Declared first so it is destroyed last, after the scope whose boundary holds callbacks that
    // capture &auth.
    ScriptedAuth auth;
    EventLog log;
    FakeBackendClient backend;
    ScriptedNotifications plugin;
    // Initialized after backend and plugin because members are built in declaration order, so both
    // already exist when the service takes them.
    std::shared_ptr<NotificationService> service = std::make_shared<NotificationService>(backend.get(), &plugin);
    // The first cache's emptying; logs and succeeds unless replaced.
    std::function<QCoro::Task<void>()> firstCache;
    // Owns the window and, through setChild, the boundary as its content.
    std::unique_ptr<ProviderScope> scope;
    // Non-owning; the boundary is parented to the scope.
    SessionBoundary* boundary = nullptr;

    // firstCache is assigned here, and caches() reaches it through this when an emptying runs, so
    // a test that replaces it before start() gets its own version.
    Rig()
    {
        firstCache = [this]() -> QCoro::Task<void> {
            log.append(QStringLiteral("cache:network"));
            co_return;
        };
    }

    // The user and the replayed state are set before the boundary subscribes, so the initial
    // replay reports the start user; the extra overrides go in after the probes.
    void start(const std::optional<QString>& user, SessionBoundary::ChildFactory factory = plainChild,
               std::vector<state::Override> extra = {})
    {
        auth.setUser(user);
        // Without a latest state, subscribe would replay nothing and the boundary would start
        // without an initial event.
        auth.latest = AuthState{AuthChangeEvent::initialSession, std::nullopt};
        std::vector<Probe> probes = sessionProbes(&log);
        std::vector<state::Override> overrides{supabaseClientProvider.overrideWithValue(backend.get()),
                                               notificationServiceProvider.overrideWithValue(service),
                                               sessionFileCachesProvider.overrideWithValue(caches())};
        for (const Probe& p : probes)
            overrides.push_back(p.override);
        for (state::Override& o : extra)
            overrides.push_back(std::move(o));
        scope = std::make_unique<ProviderScope>(testing::overriding(std::move(overrides)));
        // Parented to the scope, then installed as its child; the container passed in already
        // holds every override.
        boundary = new SessionBoundary(scope->container(), auth.source(), std::move(factory), scope.get());
        scope->setChild(boundary);
        // Listeners attach after the boundary exists and are owned by the scope, so each probed
        // provider stays alive for the scope's lifetime.
        for (const Probe& p : probes)
            p.listen(scope->container(), scope.get());
        scope->resize(400, 300);
    }

    // Two caches, network images first and app images second; the first forwards to firstCache at
    // emptying time, and its label is the one the failing-cache row expects in "Emptying the
    // network images cache failed".
    QList<SessionFileCache> caches()
    {
        return {{QStringLiteral("network images"), [this] { return firstCache(); }},
                {QStringLiteral("app images"), [this]() -> QCoro::Task<void> {
                     log.append(QStringLiteral("cache:app"));
                     co_return;
                 }}};
    }

    // What the last handled change disposed, without the caches' entries.
    QStringList disposals() const
    {
        // Drops every "cache:" entry so the result can be compared directly with
        // kInvalidationOrder.
        QStringList out;
        for (const QString& entry : log)
            if (!entry.startsWith(QStringLiteral("cache:")))
                out.append(entry);
        return out;
    }
};

}  // namespace

class TestSessionBoundary : public QObject {
    Q_OBJECT
private slots:
    // A fresh fake plugin registry is installed before each test function, and cleanup uninstalls
    // it, so no test sees the registry of the one before.
    void init()
    {
        m_plugins = std::make_unique<testing::FakePlugins>();
        AppPlugins::install(&m_plugins->registry);
    }
    void cleanup() { AppPlugins::install(nullptr); }

    void userChange_data();
    void userChange();
    void generationKey_data();
    void generationKey();
    void aUserChangeInvalidatesTheTableInOrderAndRebuilds_data();
    void aUserChangeInvalidatesTheTableInOrderAndRebuilds();
    void theSameUserKeepsTheRootAndEveryProvider_data();
    void theSameUserKeepsTheRootAndEveryProvider();
    void aSignOutClosesTheSheetsOverTheWindow();
    void aSignOutFromInsideTheRootReplacesIt();
    void failingStepsStillLetTheChangeRebuild_data();
    void failingStepsStillLetTheChangeRebuild();
    void overlappingChangesRunOneAfterTheOther();
    void theUserSignedInAtStartIsBoundAfterTheFirstFrame();
    void closingTheBoundaryMidChangeEndsTheSession();

private:
    std::unique_ptr<testing::FakePlugins> m_plugins;
};

// The last row checks that an engaged optional counts as a signed-in user whatever its text;
// presence, not content, decides.
void TestSessionBoundary::userChange_data()
{
    QTest::addColumn<std::optional<QString>>("previous");
    QTest::addColumn<std::optional<QString>>("next");
    QTest::addColumn<bool>("changed");
    const std::optional<QString> none;
    QTest::newRow("signed out twice") << none << none << false;
    QTest::newRow("sign-in") << none << std::optional(kUserA) << true;
    QTest::newRow("sign-out") << std::optional(kUserA) << none << true;
    QTest::newRow("same user") << std::optional(kUserA) << std::optional(kUserA) << false;
    QTest::newRow("another account") << std::optional(kUserA) << std::optional(kUserB) << true;
    QTest::newRow("an empty id is a user") << none << std::optional(QString()) << true;
}

// Each row is checked in both directions, so the function must give the same answer whichever side
// is previous.
void TestSessionBoundary::userChange()
{
    QFETCH(std::optional<QString>, previous);
    QFETCH(std::optional<QString>, next);
    QFETCH(bool, changed);
    QCOMPARE(didAuthUserChange(previous, next), changed);
    QCOMPARE(didAuthUserChange(next, previous), changed);
}

// The key is "session-", the generation, a dash, then the user id or "signed-out"; for example,
// generation 12 with user B gives "session-12-" followed by B's id.
void TestSessionBoundary::generationKey_data()
{
    QTest::addColumn<int>("generation");
    QTest::addColumn<std::optional<QString>>("user");
    QTest::addColumn<QString>("key");
    QTest::newRow("signed in at start") << 0 << std::optional(kUserA) << QStringLiteral("session-0-") + kUserA;
    QTest::newRow("signed out") << 1 << std::optional<QString>() << QStringLiteral("session-1-signed-out");
    QTest::newRow("later sign-in") << 12 << std::optional(kUserB) << QStringLiteral("session-12-") + kUserB;
}

void TestSessionBoundary::generationKey()
{
    QFETCH(int, generation);
    QFETCH(std::optional<QString>, user);
    QFETCH(QString, key);
    QCOMPARE(sessionGenerationKey(generation, user), key);
}

// Each row starts at generation 0 and makes one change, so every expected key uses 1; the recovery
// row shows that the move from no user to B counts, not the kind of event.
void TestSessionBoundary::aUserChangeInvalidatesTheTableInOrderAndRebuilds_data()
{
    QTest::addColumn<std::optional<QString>>("from");
    QTest::addColumn<AuthChangeEvent>("event");
    QTest::addColumn<std::optional<QString>>("to");
    QTest::addColumn<QString>("key");
    QTest::newRow("sign-out") << std::optional(kUserA) << AuthChangeEvent::signedOut << std::optional<QString>()
                              << QStringLiteral("session-1-signed-out");
    QTest::newRow("sign-in") << std::optional<QString>() << AuthChangeEvent::signedIn << std::optional(kUserA)
                             << QStringLiteral("session-1-") + kUserA;
    QTest::newRow("another account") << std::optional(kUserA) << AuthChangeEvent::signedIn << std::optional(kUserB)
                                     << QStringLiteral("session-1-") + kUserB;
    QTest::newRow("recovery link while signed out") << std::optional<QString>() << AuthChangeEvent::passwordRecovery
                                                    << std::optional(kUserB) << QStringLiteral("session-1-") + kUserB;
}

void TestSessionBoundary::aUserChangeInvalidatesTheTableInOrderAndRebuilds()
{
    QFETCH(std::optional<QString>, from);
    QFETCH(AuthChangeEvent, event);
    QFETCH(std::optional<QString>, to);
    QFETCH(QString, key);

    Rig rig;
    rig.start(from);
    // Before any change, the key is the generation-0 key for the start user, signed in or signed
    // out.
    QCOMPARE(rig.boundary->generationKey(), sessionGenerationKey(0, from));
    // A QPointer lets the test see the old root's deletion without holding a dangling pointer.
    QPointer<QWidget> before = rig.boundary->child();
    QSignalSpy replaced(rig.boundary, &SessionBoundary::childReplaced);
    // Drops whatever start() logged, so only the change's own entries are compared.
    rig.log.clear();

    rig.auth.deliver(event, to);
    // The rebuild runs through awaited cache tasks, so the test waits on the event loop until the
    // replacement signal arrives.
    QTRY_COMPARE(replaced.size(), 1);
    QCOMPARE(rig.boundary->generation(), 1);
    QCOMPARE(rig.boundary->currentUserId(), to);
    QCOMPARE(rig.boundary->generationKey(), key);
    // Both caches emptied first, then every provider of the table once, in the table's order.
    QCOMPARE(rig.log.mid(0, 2), (QStringList{"cache:network", "cache:app"}));
    QCOMPARE(rig.disposals(), kInvalidationOrder);
    // A new subtree in place of the old one, which goes from the event loop.
    QVERIFY(rig.boundary->child() != before.data());
    // The signal's argument is the new root itself.
    QCOMPARE(replaced.first().first().value<QWidget*>(), rig.boundary->child());
    QTRY_VERIFY(!before);
    // The notification service follows the new user.
    QTRY_COMPARE(rig.service->boundUserId(), to);
}

// The last row is a sign-out while already signed out: no user before or after, so nothing should
// change.
void TestSessionBoundary::theSameUserKeepsTheRootAndEveryProvider_data()
{
    QTest::addColumn<std::optional<QString>>("user");
    QTest::addColumn<AuthChangeEvent>("event");
    QTest::newRow("token refreshed") << std::optional(kUserA) << AuthChangeEvent::tokenRefreshed;
    QTest::newRow("user updated") << std::optional(kUserA) << AuthChangeEvent::userUpdated;
    QTest::newRow("password recovery of the signed-in user")
        << std::optional(kUserA) << AuthChangeEvent::passwordRecovery;
    QTest::newRow("signed out again") << std::optional<QString>() << AuthChangeEvent::signedOut;
}

void TestSessionBoundary::theSameUserKeepsTheRootAndEveryProvider()
{
    QFETCH(std::optional<QString>, user);
    QFETCH(AuthChangeEvent, event);

    Rig rig;
    // A real TalvineApp as the root, so the check covers a root that actually reads the providers.
    rig.start(user, [](state::ProviderContainer& c) { return new TalvineApp(c); });
    auto* app = qobject_cast<TalvineApp*>(rig.boundary->child());
    QVERIFY(app);
    const QString key = rig.boundary->generationKey();
    QSignalSpy replaced(rig.boundary, &SessionBoundary::childReplaced);
    rig.log.clear();

    rig.auth.deliver(event, user);
    // A second same-user event right after the first, so repeated events can't add up to a change.
    rig.auth.deliver(AuthChangeEvent::tokenRefreshed, user);
    // Both deliveries are synchronous, so a change that had started would already be marked as
    // handling here.
    QVERIFY(!rig.boundary->isHandlingChange());
    // A user change would now wait for the event loop; let it run so one would be seen.
    QCoreApplication::processEvents();
    // A second pass, for work that the first pass only queued.
    QCoreApplication::processEvents();
    QCOMPARE(rig.boundary->generationKey(), key);
    QCOMPARE(rig.boundary->child(), app);
    QCOMPARE(replaced.size(), 0);
    QCOMPARE(rig.log, QStringList());  // no cache emptied, no provider disposed
}

void TestSessionBoundary::aSignOutClosesTheSheetsOverTheWindow()
{
    Rig rig;
    rig.start(kUserA);
    // Shown so the sheet and popover open over a visible window.
    rig.scope->show();
    // Both overlays are anchored on the root that the sign-out replaces.
    QPointer<AppBottomSheet> sheet = AppBottomSheet::open(
        rig.boundary->child(), [](AppBottomSheet*) { return new QLabel(QStringLiteral("A job of the worker")); });
    QPointer<AppPopover> popover = AppPopover::open(rig.boundary->child(), new QLabel(QStringLiteral("Menu")));
    QVERIFY(sheet && popover);
    QSignalSpy closed(sheet.data(), &AppBottomSheet::closed);

    rig.auth.deliver(AuthChangeEvent::signedOut, std::nullopt);
    QTRY_COMPARE(rig.boundary->generation(), 1);
    // By the time generation 1 is reached, the sheet has reported closing exactly once.
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(!sheet);
    // The popover passes either way: deleted, or still present but hidden.
    QTRY_VERIFY(!popover || !popover->isVisible());
}

// The sign-out is fired from the root's own click handler, while that handler is still running.
void TestSessionBoundary::aSignOutFromInsideTheRootReplacesIt()
{
    Rig rig;
    rig.start(kUserA, [&rig](state::ProviderContainer&) {
        auto* button = new QPushButton(QStringLiteral("Sign out"));
        // The button is the connection's context, so the handler goes away with the button.
        QObject::connect(button, &QPushButton::clicked, button, [&rig, button] {
            // deliver emits synchronously inside the click handler; the setText that follows runs
            // on the same button, so the boundary must not delete the old root during the signal.
            rig.auth.deliver(AuthChangeEvent::signedOut, std::nullopt);
            button->setText(QStringLiteral("Signed out"));  // the button is still there
        });
        return button;
    });
    rig.scope->show();
    QPointer<QPushButton> button = qobject_cast<QPushButton*>(rig.boundary->child());
    // A real mouse click on the shown button, so the sign-out goes through the same path a user's
    // click would.
    QTest::mouseClick(button, Qt::LeftButton);
    QTRY_COMPARE(rig.boundary->generationKey(), QStringLiteral("session-1-signed-out"));
    QTRY_VERIFY(!button);
    // The replacement root is shown in the same window, not left hidden.
    QVERIFY(rig.boundary->child()->isVisible());
}

// Each row names one step that fails and the warning expected in the talvine.app category.
void TestSessionBoundary::failingStepsStillLetTheChangeRebuild_data()
{
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("logged");
    QTest::newRow("the notifications plugin throws") << "plugin"
                                                     << "Binding the notification service failed";
    QTest::newRow("no notification service") << "service"
                                             << "Getting the notification service failed";
    QTest::newRow("the first file cache fails") << "cache"
                                                << "Emptying the network images cache failed";
}

void TestSessionBoundary::failingStepsStillLetTheChangeRebuild()
{
    QFETCH(QString, failing);
    QFETCH(QString, logged);

    // Created before the Rig, so it is already in place when the change logs its warning.
    LogCapture capture;
    Rig rig;
    std::vector<state::Override> extra;
    if (failing == "plugin")
        rig.plugin.fails = true;
    if (failing == "service") {
        // An override for the service provider that throws whenever it is read; it is added after
        // the rig's own value override.
        extra.push_back(notificationServiceProvider.overrideWith(
            [](state::Ref&) -> std::shared_ptr<NotificationService> { throw std::runtime_error("no service"); }));
    }
    if (failing == "cache") {
        // co_return makes the lambda a coroutine, so the throw is raised inside the task body
        // rather than by the call that creates it.
        rig.firstCache = []() -> QCoro::Task<void> {
            throw std::runtime_error("disk gone");
            co_return;
        };
    }
    // Starts signed out, so the sign-in below is a user change.
    rig.start(std::nullopt, plainChild, std::move(extra));
    QSignalSpy replaced(rig.boundary, &SessionBoundary::childReplaced);
    rig.log.clear();

    rig.auth.deliver(AuthChangeEvent::signedIn, kUserA);
    QTRY_COMPARE(replaced.size(), 1);
    QCOMPARE(rig.boundary->generationKey(), QStringLiteral("session-1-") + kUserA);
    // Despite the failing step, every provider is still disposed once, in the table's order.
    QCOMPARE(rig.disposals(), kInvalidationOrder);
    QVERIFY(rig.log.contains(QStringLiteral("cache:app")));  // emptied in its own guard
    // On failure, the message shown is the last captured log line, or nothing if none was
    // captured.
    QVERIFY2(capture.contains(QStringLiteral("talvine.app"), QtWarningMsg, logged),
             qPrintable(capture.messages().isEmpty() ? QString() : capture.messages().last().text));
}

void TestSessionBoundary::overlappingChangesRunOneAfterTheOther()
{
    Rig rig;
    // Holds the first emptying of the network cache until the test opens it.
    Latch gate;
    int emptied = 0;
    // Counts each emptying; only the first waits on the gate, so the second run goes straight
    // through.
    rig.firstCache = [&rig, &gate, &emptied]() -> QCoro::Task<void> {
        rig.log.append(QStringLiteral("cache:network"));
        if (++emptied == 1)
            co_await gate.wait();
    };
    rig.start(kUserA);
    QSignalSpy replaced(rig.boundary, &SessionBoundary::childReplaced);
    rig.log.clear();

    // A signs out; while that change waits for its cache, B signs in and refreshes its token.
    rig.auth.deliver(AuthChangeEvent::signedOut, std::nullopt);
    // The first change has already reached its cache wait when deliver returns, so it starts
    // synchronously and runs up to its first await.
    QVERIFY(gate.hasWaiters());
    // Delivered while the sign-out is still suspended, followed by a token refresh for the same
    // new user.
    rig.auth.deliver(AuthChangeEvent::signedIn, kUserB);
    rig.auth.deliver(AuthChangeEvent::tokenRefreshed, kUserB);
    QCOMPARE(emptied, 1);  // nothing else started meanwhile
    // Releases the first run; the queued sign-in runs after it.
    gate.open();

    // Two replacements, one for the sign-out and one for B's sign-in; B's token refresh adds none.
    QTRY_COMPARE(replaced.size(), 2);
    QTRY_VERIFY(!rig.boundary->isHandlingChange());
    // Generation 2 after two changes, keyed on B.
    QCOMPARE(rig.boundary->generationKey(), QStringLiteral("session-2-") + kUserB);
    // Two whole runs, the second after the first: caches, then the table, twice.
    const QStringList oneRun = QStringList{"cache:network", "cache:app"} + kInvalidationOrder;
    QCOMPARE(rig.log, oneRun + oneRun);
    // The service ends on the newest user with one feed.
    QTRY_COMPARE(rig.service->boundUserId(), std::optional(kUserB));
    // A single realtime channel, named for B, is left after A's sign-out and B's binding.
    QCOMPARE(channelNames(*rig.backend.get()), QStringList{QStringLiteral("notifications:") + kUserB});
}

// Checks that binding the start user waits for the window to show.
void TestSessionBoundary::theUserSignedInAtStartIsBoundAfterTheFirstFrame()
{
    Rig rig;
    rig.start(kUserA);
    // One event pass without showing the window is not enough to bind A.
    QCoreApplication::processEvents();
    QCOMPARE(rig.service->boundUserId(), std::nullopt);  // not before the window shows
    rig.scope->show();
    QTRY_COMPARE(rig.service->boundUserId(), std::optional(kUserA));
    QCOMPARE(rig.boundary->generationKey(), QStringLiteral("session-0-") + kUserA);

    // A second rig that starts signed out: showing its window binds nobody.
    Rig signedOut;
    signedOut.start(std::nullopt);
    signedOut.scope->show();
    // Waits until the window is exposed, then runs one more event pass, so any deferred binding
    // would have had its chance.
    QVERIFY(QTest::qWaitForWindowExposed(signedOut.scope.get()));
    QCoreApplication::processEvents();
    QCOMPARE(signedOut.service->boundUserId(), std::nullopt);
    QCOMPARE(signedOut.boundary->generationKey(), QStringLiteral("session-0-signed-out"));
}

void TestSessionBoundary::closingTheBoundaryMidChangeEndsTheSession()
{
    Rig rig;
    Latch gate;
    // Every emptying of the first cache waits on the gate; here only one is expected.
    rig.firstCache = [&gate]() -> QCoro::Task<void> { co_await gate.wait(); };
    rig.start(kUserA);
    rig.scope->show();
    // A is bound once the window shows, before the change begins.
    QTRY_COMPARE(rig.service->boundUserId(), std::optional(kUserA));

    // The change to B is now suspended in the first cache.
    rig.auth.deliver(AuthChangeEvent::signedIn, kUserB);
    QVERIFY(gate.hasWaiters());
    rig.scope->setChild(nullptr);  // the boundary goes while the change waits
    // Cleared after the boundary is removed, so only what runs after the gate opens is counted.
    rig.log.clear();
    gate.open();
    // Removing the boundary leaves the service bound to nobody, not even A.
    QTRY_COMPARE(rig.service->boundUserId(), std::nullopt);
    // One more pass, so any work still queued from the stopped change would show up in the checks
    // below.
    QCoreApplication::processEvents();
    // The change stopped there: B was never bound, nothing was invalidated.
    QCOMPARE(rig.service->boundUserId(), std::nullopt);
    QCOMPARE(rig.disposals(), QStringList());
}

// Generates the test main, which runs each private slot between init and cleanup.
QTEST_MAIN(TestSessionBoundary)
#include "tst_session_boundary.moc"
