/*
 * Exercises the talvine::state ProviderContainer through file-level providers whose builders log
 * to one shared Probe and read its settings. init() gives each test slot a fresh Probe. Each test
 * builds its own container and drives it by listening, reading, invalidating and opening the
 * latches that gate coroutine builds. It then checks the build order, the dispose callbacks and
 * the AsyncValue states that result. Retry tests create a ManualClock and step it to check when
 * failing builds are tried again. Override tests read through a container with overrides and a
 * plain one side by side.
 */
#include "clock/manual_clock.h"
#include "state/family.h"
#include "state/future_provider.h"
#include "state/notifier_provider.h"
#include "state/provider.h"
#include "state/provider_container.h"
#include "state/stream_provider.h"
#include "test_latch.h"

#include <QPointer>
#include <QStringList>
#include <QTest>
#include <deque>

using namespace talvine::state;
using talvine::ManualClock;

namespace {

// What the providers below record; reset before every test.
struct Probe {
    // Labels appended by builders and dispose callbacks; tests compare it to check which builds
    // and cleanups ran and in what order.
    QStringList log;
    // Value returned by sourceProvider and by the counter notifier's build, and folded into
    // filterProvider's strings; tests change it and then invalidate to force new values.
    int source = 1;
    // A deque is needed because each build keeps a reference to the latch it emplaces:
    // emplace_back on a deque leaves references to earlier elements valid, so a suspended build
    // never waits on a moved latch.
    std::deque<Latch> latches;  // one per future build, in build order
    // Incremented at the start of gated, failing, dispose-order, throwing-stream and late-cleanup
    // builds; gatedBuild turns it into its result, so its nth build yields n*100.
    int futureBuilds = 0;
    // Number of upcoming builds that throw; each throwing build decrements it, so 3 means three
    // failures and then a success.
    int failuresLeft = 0;
    // Message thrown as std::runtime_error by gatedBuild and failingBuild; tests compare
    // errorMessage() against it, and one test changes it to tell a second failure from the first.
    QString failure = QStringLiteral("backend down");
};
// One global instance, because the providers are const globals whose builders capture nothing and
// can only reach test state this way; init() reassigns it before every test.
Probe probe;

// Root of the dependency graph: with source 1 it yields 1, and left, right and reader derive from
// it.
const Provider<int> sourceProvider{[](Ref&) {
    probe.log << QStringLiteral("source");
    return probe.source;
}};
const Provider<int> leftProvider{[](Ref& ref) {
    probe.log << QStringLiteral("left");
    // watch makes left a dependent of source, so invalidating source rebuilds left; with source 1
    // this gives 2.
    return ref.watch(sourceProvider) + 1;
}};
const Provider<int> rightProvider{[](Ref& ref) {
    probe.log << QStringLiteral("right");
    return ref.watch(sourceProvider) * 10;
}};
const Provider<int> deepProvider{[](Ref& ref) {
    probe.log << QStringLiteral("deep");
    // deep is right plus 5 (source 1 gives right 10, deep 15); the extra hop makes the diamond's
    // two inputs sit at different depths.
    return ref.watch(rightProvider) + 5;
}};
// Watches the source twice over, along paths of different lengths (left; right then deep): must
// rebuild once per change, after both of its inputs.
const Provider<QString> diamondProvider{[](Ref& ref) {
    probe.log << QStringLiteral("diamond");
    // With source 1 the string is "2/15" (left 2, deep 15); with source 2 it becomes "3/25".
    return QStringLiteral("%1/%2").arg(ref.watch(leftProvider)).arg(ref.watch(deepProvider));
}};
const Provider<int> readerProvider{[](Ref& ref) {
    probe.log << QStringLiteral("reader");
    // read takes the current value without subscribing, so this provider keeps its first result
    // when source is later invalidated.
    return ref.read(sourceProvider);
}};

const Provider<int> autoProvider{[](Ref& ref) {
                                     probe.log << QStringLiteral("auto build");
                                     ref.onDispose([] { probe.log << QStringLiteral("auto dispose"); });
                                     return 7;
                                 },
                                 Lifetime::autoDispose};
const Provider<int> keptProvider{[](Ref& ref) {
                                     probe.log << QStringLiteral("kept build");
                                     // keepAlive stops the element from being disposed when its
                                     // last listener leaves; the tests show it then goes only when
                                     // invalidated while unwatched.
                                     ref.keepAlive();
                                     ref.onDispose([] { probe.log << QStringLiteral("kept dispose"); });
                                     return 8;
                                 },
                                 Lifetime::autoDispose};
// An auto-disposed provider that watches another: both go together.
const Provider<int> autoChildProvider{[](Ref& ref) { return ref.watch(autoProvider) + 1; }, Lifetime::autoDispose};

const Provider<int> disposeOrderProvider{
    [](Ref& ref) {
        // Each build takes the next build number, so the callbacks of build 1 and build 2 log
        // different labels.
        const int build = ++probe.futureBuilds;
        for (int i = 1; i <= 3; ++i)
            ref.onDispose([build, i] { probe.log << QStringLiteral("b%1 cb%2").arg(build).arg(i); });
        return build;
    },
    Lifetime::autoDispose};

// Suspends on its own latch until the test opens it, then throws while failures remain or returns
// build number times 100; latch index n releases build n+1.
QCoro::Task<int> gatedBuild(Ref&)
{
    const int build = ++probe.futureBuilds;
    Latch& latch = probe.latches.emplace_back();
    co_await latch.wait();
    // The failure is decided after the await, so a test can set failuresLeft after a build has
    // started but before it opens that build's latch.
    if (probe.failuresLeft > 0) {
        --probe.failuresLeft;
        throw std::runtime_error(probe.failure.toStdString());
    }
    co_return build * 100;
}
const FutureProvider<int> gatedProvider{gatedBuild};

// Never suspends: it logs its build number and either throws or returns 42 at once, so each try
// completes within the call that started it.
QCoro::Task<int> failingBuild(Ref&)
{
    ++probe.futureBuilds;
    probe.log << QString::number(probe.futureBuilds);
    if (probe.failuresLeft > 0) {
        --probe.failuresLeft;
        throw std::runtime_error(probe.failure.toStdString());
    }
    co_return 42;
}
const FutureProvider<int> failingProvider{failingBuild};

// A future that awaits another's data and is rebuilt when it changes.
const FutureProvider<int> chainedFutureProvider{[](Ref& ref) -> QCoro::Task<int> {
    // watchFuture awaits the gated provider's data and subscribes to it: gated data 100 gives 101,
    // and after an invalidation 200 gives 201.
    const int upstream = co_await ref.watchFuture(gatedProvider);
    co_return upstream + 1;
}};

// Family key: equality comes from the defaulted operator== and hashing from qHash below, so two
// Filters with the same category and page select one provider instance.
struct Filter {
    QString category;
    int page = 0;
    bool operator==(const Filter&) const = default;
};
size_t qHash(const Filter& filter, size_t seed = 0)
{
    // Hashes exactly the fields that operator== compares, so equal keys always hash equal.
    return qHashMulti(seed, filter.category, filter.page);
}

const Family<Filter, Provider<QString>> filterProvider{
    [](Ref&, const Filter& filter) {
        probe.log << QStringLiteral("filter %1").arg(filter.category);
        // Result such as "IT#1#1": category, page, then the current probe.source.
        return QStringLiteral("%1#%2#%3").arg(filter.category).arg(filter.page).arg(probe.source);
    },
    Lifetime::autoDispose};

const Family<QString, FutureProvider<QString>> keptFamily{[](Ref& ref, const QString& key) -> QCoro::Task<QString> {
                                                              // Every instance keeps itself alive, so an instance
                                                              // outlives its listeners and goes only when the
                                                              // family is invalidated while it is unwatched.
                                                              ref.keepAlive();
                                                              probe.log << QStringLiteral("kept %1").arg(key);
                                                              co_return key.toUpper();
                                                          },
                                                          Lifetime::autoDispose};

// Notifier whose build seeds the state from probe.source; increment and set change that state
// through setState.
class CounterNotifier : public Notifier<int> {
public:
    int build(Ref&) override
    {
        probe.log << QStringLiteral("counter build");
        return probe.source;
    }
    // Adds one to the current state; per the notifier test, setState with an equal value sends no
    // notification.
    void increment() { setState(state() + 1); }
    void set(int value) { setState(value); }
};
const NotifierProvider<CounterNotifier> counterProvider;
// Rebuilds whenever the counter's state changes: state 2 gives 4.
const Provider<int> doubledCounterProvider{[](Ref& ref) { return ref.watch(counterProvider) * 2; }};

// Used as an override; its build returns -1, so a read of -1 shows that the override was used.
class FakeCounter : public CounterNotifier {
public:
    int build(Ref&) override { return -1; }
};

// Points at the controller of the newest stream build, so tests can push events into it; cleared
// when that controller is disposed.
StreamController<int>* liveController = nullptr;
const StreamProvider<int> streamProvider{[](Ref& ref) {
                                             auto* controller = new StreamController<int>();
                                             liveController = controller;
                                             ref.onDispose([controller] {
                                                 // Clears the pointer only if it still names this
                                                 // controller, so disposing an older build cannot
                                                 // null out a newer build's controller.
                                                 if (liveController == controller)
                                                     liveController = nullptr;
                                                 delete controller;
                                             });
                                             // The container subscribes to this stream; the stream
                                             // test expects hasListener() to be true right after
                                             // listen.
                                             return controller->stream();
                                         },
                                         Lifetime::autoDispose};

// Depends on itself through a second provider.
extern const Provider<int> cycleB;
// Building either one requires the other; reading one is expected to throw std::logic_error
// instead of recursing forever.
const Provider<int> cycleA{[](Ref& ref) { return ref.watch(cycleB) + 1; }};
const Provider<int> cycleB{[](Ref& ref) { return ref.watch(cycleA) + 1; }};

// Watches the source only after its first suspension.
QCoro::Task<int> lateWatchBuild(Ref& ref)
{
    Latch& latch = probe.latches.emplace_back();
    co_await latch.wait();
    // The watch happens only after resumption, and the tests show it still registers a dependency:
    // source 1 gives 1000, and source 2 gives 2000.
    co_return ref.watch(sourceProvider) * 1000;
}
const FutureProvider<int> lateWatchProvider{lateWatchBuild};

// Same builders as gatedProvider and failingProvider but disposed once unwatched, to check that
// disposal drops late results and pending retries.
const FutureProvider<int> autoGatedProvider{gatedBuild, Lifetime::autoDispose};
const FutureProvider<int> autoFailingProvider{failingBuild, Lifetime::autoDispose};

// Throws from the builder itself, before any stream exists, while failures remain; afterwards it
// returns a stream that never emits.
const StreamProvider<int> throwingStreamProvider{[](Ref&) -> Stream<int> {
    ++probe.futureBuilds;
    if (probe.failuresLeft > 0) {
        --probe.failuresLeft;
        throw std::runtime_error("no channel");
    }
    return Stream<int>::never();
}};

// After its suspension, reports whether its build is still current and registers a cleanup.
QCoro::Task<int> lateCleanupBuild(Ref& ref)
{
    const int build = ++probe.futureBuilds;
    Latch& latch = probe.latches.emplace_back();
    co_await latch.wait();
    // mounted() reports whether this build is still the current one; arg prints the bool as 0 or
    // 1.
    probe.log << QStringLiteral("b%1 mounted %2").arg(build).arg(ref.mounted());
    // Registered after resumption; for a build that is already stale, the test expects this
    // cleanup to run at once.
    ref.onDispose([build] { probe.log << QStringLiteral("b%1 cleanup").arg(build); });
    co_return build;
}
const FutureProvider<int> lateCleanupProvider{lateCleanupBuild};

}  // namespace

class TestProviderContainer : public QObject {
    Q_OBJECT

private slots:
    // Reassigns the whole Probe before each slot, clearing the log, latches, counters and failure
    // message left by the previous test.
    void init() { probe = Probe(); }

    void plainProviderIsBuiltOnceAndCached()
    {
        ProviderContainer container;
        QCOMPARE(container.read(leftProvider), 2);
        QCOMPARE(container.read(leftProvider), 2);
        // Two reads but one build each; left starts first and pulls in source while building, so
        // "left" is logged before "source".
        QCOMPARE(probe.log, (QStringList{"left", "source"}));
    }

    void watchChainRebuildsUpstreamFirstAndOnce()
    {
        ProviderContainer container;
        QStringList seen;
        // Without fireImmediately the listener gets no current value, so seen collects only later
        // changes.
        container.listen(diamondProvider, nullptr, [&](const QString& value) { seen << value; });
        QCOMPARE(container.read(diamondProvider), QStringLiteral("2/15"));
        probe.log.clear();

        probe.source = 2;
        container.invalidate(sourceProvider);
        QCOMPARE(seen, QStringList{"3/25"});
        // The source first, each dependent exactly once, the diamond after both of its inputs.
        QCOMPARE(probe.log.size(), 5);
        QCOMPARE(probe.log.first(), QStringLiteral("source"));
        QCOMPARE(probe.log.last(), QStringLiteral("diamond"));
        for (const char* name : {"left", "right", "deep"})
            QCOMPARE(probe.log.count(QLatin1String(name)), 1);
        // deep must follow right, its input; together with the first and last checks, this pins
        // source first, diamond last, and each provider once.
        QVERIFY(probe.log.indexOf("deep") > probe.log.indexOf("right"));
    }

    void readAddsNoDependency()
    {
        ProviderContainer container;
        container.listen(readerProvider, nullptr, [](int) {});
        probe.source = 5;
        container.invalidate(sourceProvider);
        // reader read source without watching it, so it still returns 1 from its first build.
        QCOMPARE(container.read(readerProvider), 1);  // not rebuilt
        QCOMPARE(container.read(sourceProvider), 5);
    }

    void unchangedValueDoesNotRebuildWatchers()
    {
        ProviderContainer container;
        container.listen(leftProvider, nullptr, [](int) {});
        probe.log.clear();
        // Source rebuilds to 1 again; the value compares equal, so left is not rebuilt and only
        // "source" is logged.
        container.invalidate(sourceProvider);  // rebuilds to the same value
        QCOMPARE(probe.log, QStringList{"source"});
    }

    void invalidateUnwatchedPersistentRebuildsOnNextRead()
    {
        ProviderContainer container;
        container.read(sourceProvider);
        probe.log.clear();
        probe.source = 3;
        container.invalidate(sourceProvider);
        // Nothing watches source, so invalidation only marks it stale without building; the read
        // rebuilds it (3) and refresh forces one more build, hence two entries.
        QVERIFY(probe.log.isEmpty());
        QCOMPARE(container.read(sourceProvider), 3);
        QCOMPARE(container.refresh(sourceProvider), 3);
        QCOMPARE(probe.log, (QStringList{"source", "source"}));
    }

    void familyInstancesAreSharedByEqualKeys()
    {
        // Calling the family with equal keys returns the same provider object, compared here by
        // address.
        QCOMPARE(&filterProvider(Filter{"IT", 1}), &filterProvider(Filter{"IT", 1}));
        QVERIFY(&filterProvider(Filter{"IT", 1}) != &filterProvider(Filter{"IT", 2}));

        ProviderContainer container;
        container.listen(filterProvider(Filter{"IT", 1}), nullptr, [](const QString&) {});
        // A key built by concatenation still equals Filter{"IT", 1}, so it joins the existing
        // instance: two listeners, one build.
        container.listen(filterProvider(Filter{QStringLiteral("I") + "T", 1}), nullptr, [](const QString&) {});
        container.listen(filterProvider(Filter{"Sales", 0}), nullptr, [](const QString&) {});
        QCOMPARE(probe.log, (QStringList{"filter IT", "filter Sales"}));
        QCOMPARE(container.elementOf(filterProvider(Filter{"IT", 1}))->listenerCount(), 2);
    }

    void invalidatingFamilyRebuildsEveryInstance()
    {
        ProviderContainer container;
        QStringList seen;
        for (const QString& category : {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")})
            container.listen(filterProvider(Filter{category, 0}), nullptr, [&](const QString& v) { seen << v; });
        probe.source = 9;
        // Invalidating the family object reaches every instance, and each one rebuilds with source
        // 9.
        container.invalidate(filterProvider);
        // Sorted because the test fixes no order among the instances' rebuilds.
        seen.sort();
        QCOMPARE(seen, (QStringList{"a#0#9", "b#0#9", "c#0#9"}));
    }

    void autoDisposeWhenLastListenerLeaves()
    {
        ProviderContainer container;
        auto first = container.listen(autoProvider, nullptr, [](int) {});
        auto second = container.listen(autoProvider, nullptr, [](int) {});
        first.close();
        // With one listener left the element stays.
        QVERIFY(container.exists(autoProvider));
        second.close();
        QVERIFY(!container.exists(autoProvider));
        // Built once and disposed once, when the second listener left.
        QCOMPARE(probe.log, (QStringList{"auto build", "auto dispose"}));
    }

    void autoDisposeCascadesToWhatItWatched()
    {
        ProviderContainer container;
        auto subscription = container.listen(autoChildProvider, nullptr, [](int) {});
        // The child watches autoProvider (7) and adds 1.
        QCOMPARE(container.read(autoChildProvider), 8);
        subscription.close();
        QVERIFY(!container.exists(autoChildProvider));
        // Disposing the child removed autoProvider's only watcher, so autoProvider went with it.
        QVERIFY(!container.exists(autoProvider));
    }

    void autoDisposeAfterPlainReadOnNextEventLoopTurn()
    {
        ProviderContainer container;
        // A read without listening still builds; the element stays until a later event-loop turn,
        // which QTRY_VERIFY gives by processing events while it polls.
        QCOMPARE(container.read(autoProvider), 7);
        QVERIFY(container.exists(autoProvider));
        QTRY_VERIFY(!container.exists(autoProvider));
    }

    void keepAliveHoldsUntilInvalidated()
    {
        ProviderContainer container;
        // Listens and closes at once; processEvents then gives any deferred disposal its chance to
        // run.
        container.listen(keptProvider, nullptr, [](int) {}).close();
        QCoreApplication::processEvents();
        QVERIFY(container.exists(keptProvider));
        QVERIFY(container.elementOf(keptProvider)->isKeptAlive());
        // A kept-alive element that nothing watches is disposed by invalidation, not rebuilt.
        container.invalidate(keptProvider);
        QVERIFY(!container.exists(keptProvider));
        QCOMPARE(probe.log, (QStringList{"kept build", "kept dispose"}));
    }

    void keptAliveInvalidatedWhileWatchedRebuildsAndKeepsAlive()
    {
        ProviderContainer container;
        auto subscription = container.listen(keptProvider, nullptr, [](int) {});
        // While watched, invalidation disposes and rebuilds; the rebuild calls keepAlive again, so
        // the element survives the close below.
        container.invalidate(keptProvider);
        QCOMPARE(probe.log, (QStringList{"kept build", "kept dispose", "kept build"}));
        subscription.close();
        QVERIFY(container.exists(keptProvider));
    }

    void onDisposeRunsInRegistrationOrderBeforeRebuildAndAtDisposal()
    {
        ProviderContainer container;
        auto subscription = container.listen(disposeOrderProvider, nullptr, [](int) {});
        // Build 1's three callbacks run in registration order before build 2 starts.
        container.invalidate(disposeOrderProvider);
        QCOMPARE(probe.log, (QStringList{"b1 cb1", "b1 cb2", "b1 cb3"}));
        // The read returns 2, the result of the second build.
        QCOMPARE(container.read(disposeOrderProvider), 2);
        subscription.close();
        QCOMPARE(probe.log, (QStringList{"b1 cb1", "b1 cb2", "b1 cb3", "b2 cb1", "b2 cb2", "b2 cb3"}));
    }

    void listenEndsWithItsOwner()
    {
        ProviderContainer container;
        auto* owner = new QObject;
        QList<int> seen;
        auto subscription = container.listen(
            counterProvider, owner, [&](int v) { seen << v; }, ListenOptions{.fireImmediately = true});
        container.read(counterProvider.notifier()).increment();
        // Deleting the owner ends the subscription, so the later increment to 3 never reaches
        // seen.
        delete owner;
        QVERIFY(!subscription.isActive());
        container.read(counterProvider.notifier()).increment();
        QCOMPARE(seen, (QList<int>{1, 2}));
    }

    void futureLoadsThenKeepsPreviousDataWhileReloading()
    {
        ProviderContainer container;
        QList<AsyncValue<int>> seen;
        container.listen(gatedProvider, nullptr, [&](const AsyncValue<int>& v) { seen << v; });
        // Listening starts build 1, which waits on latch 0: loading, no value yet.
        QVERIFY(container.read(gatedProvider).isLoading());
        QVERIFY(!container.read(gatedProvider).hasValue());
        probe.latches.at(0).open();
        QCOMPARE(*container.read(gatedProvider).value(), 100);

        container.invalidate(gatedProvider);
        // Build 2 waits on latch 1; meanwhile the state is loading but keeps 100, which is what
        // reloading means here.
        const AsyncValue<int> reloading = container.read(gatedProvider);
        QVERIFY(reloading.isLoading());
        QVERIFY(reloading.isReloading());
        QCOMPARE(*reloading.value(), 100);
        probe.latches.at(1).open();
        QVERIFY(container.read(gatedProvider).hasData());
        QCOMPARE(*container.read(gatedProvider).value(), 200);
        // The initial loading state is not among them, because the listener does not fire
        // immediately.
        QCOMPARE(seen.size(), 3);  // data, reloading, data
    }

    void staleBuildResultIsDropped()
    {
        ProviderContainer container;
        container.listen(gatedProvider, nullptr, [](const AsyncValue<int>&) {});
        // Build 2 starts while build 1 is still suspended on latch 0, so two latches exist.
        container.invalidate(gatedProvider);  // the first build is still running
        QCOMPARE(probe.latches.size(), size_t(2));
        probe.latches.at(1).open();
        QCOMPARE(*container.read(gatedProvider).value(), 200);
        // Build 1 finishes after build 2 has published its result; its 100 is discarded and 200
        // stays.
        probe.latches.at(0).open();  // the older build finishes last
        QCOMPARE(*container.read(gatedProvider).value(), 200);
        QVERIFY(container.read(gatedProvider).hasData());
    }

    void retryScheduleReportsLoadingUntilTheLastFailure()
    {
        // nextDelay reports the delay of the next scheduled retry, and advance moves this clock's
        // time forward in milliseconds.
        auto clock = std::make_shared<ManualClock>();
        ProviderContainer container;
        probe.failuresLeft = 1000;
        QList<AsyncValue<int>> seen;
        container.listen(failingProvider, nullptr, [&](const AsyncValue<int>& v) { seen << v; });

        // The initial try is counted at time 0.
        QList<qint64> buildTimes{0};
        // Delays double from 200 ms and stop growing at 6400 ms; the ten retries sum to
        // 200+400+800+1600+3200+5*6400 = 38200 ms, the time of the last build.
        const QList<qint64> waits{200, 400, 800, 1600, 3200, 6400, 6400, 6400, 6400, 6400};
        for (qint64 wait : waits) {
            QCOMPARE(clock->nextDelay(), wait);
            QVERIFY(container.read(failingProvider).isLoading());
            // One millisecond short of the delay must not start the retry; the last millisecond
            // must.
            clock->advance(wait - 1);
            QCOMPARE(probe.futureBuilds, int(buildTimes.size()));  // not a millisecond early
            clock->advance(1);
            buildTimes << clock->now();
            QCOMPARE(probe.futureBuilds, int(buildTimes.size()));
        }
        // The initial try plus ten retries; then the error, and no further try.
        QCOMPARE(probe.futureBuilds, 11);
        QCOMPARE(clock->pendingCount(), 0);
        const AsyncValue<int> last = container.read(failingProvider);
        QVERIFY(last.hasError());
        QCOMPARE(last.errorMessage(), QStringLiteral("backend down"));
        // Each failure that is followed by a retry leaves the state loading, so listeners see only
        // the final error.
        QCOMPARE(seen.size(), 1);  // loading was never interrupted: one change, to the error
        QCOMPARE(buildTimes.last(), 38200);
    }

    void retrySucceedsAfterSomeFailures()
    {
        auto clock = std::make_shared<ManualClock>();
        ProviderContainer container;
        probe.failuresLeft = 3;
        container.listen(failingProvider, nullptr, [](const AsyncValue<int>&) {});
        // 1400 ms covers the retries at 200, 600 and 1400 ms: builds 1-3 fail and build 4 returns
        // 42.
        clock->advance(200 + 400 + 800);
        QCOMPARE(probe.futureBuilds, 4);
        QCOMPARE(*container.read(failingProvider).value(), 42);
        QCOMPARE(clock->pendingCount(), 0);
    }

    void retriesAfterReloadKeepThePreviousData()
    {
        auto clock = std::make_shared<ManualClock>();
        ProviderContainer container;
        container.listen(failingProvider, nullptr, [](const AsyncValue<int>&) {});
        QCOMPARE(*container.read(failingProvider).value(), 42);
        probe.failuresLeft = 1000;
        container.invalidate(failingProvider);
        // runNext runs each scheduled retry in turn until none remain; throughout, the state
        // either reloads over 42 or, at the end, holds the error.
        while (clock->runNext())
            QVERIFY(container.read(failingProvider).isReloading() || container.read(failingProvider).hasError());
        const AsyncValue<int> last = container.read(failingProvider);
        QVERIFY(last.hasError());
        QCOMPARE(last.valueOr(0), 42);
        // One successful build, then the reload's initial try plus ten retries.
        QCOMPARE(probe.futureBuilds, 1 + 11);
        // A value of 42 is present, yet when() picks the error callback for this state and returns
        // the message.
        const QString shown = last.when([](int) { return QStringLiteral("data"); },
                                        [](const std::exception_ptr&, const QString& m) { return m; },
                                        [] { return QStringLiteral("loading"); });
        QCOMPARE(shown, QStringLiteral("backend down"));
    }

    void reloadAfterAnErrorKeepsTheErrorUntilItsResult_data()
    {
        QTest::addColumn<bool>("dataFirst");
        QTest::addColumn<bool>("reloadFails");
        QTest::newRow("error, reload succeeds") << false << false;
        QTest::newRow("error, reload fails anew") << false << true;
        QTest::newRow("data then error, reload succeeds") << true << false;
        QTest::newRow("data then error, reload fails anew") << true << true;
    }

    void reloadAfterAnErrorKeepsTheErrorUntilItsResult()
    {
        QFETCH(bool, dataFirst);
        QFETCH(bool, reloadFails);
        // With noRetryPolicy a failure becomes the final error at once, with no retry scheduled;
        // the empty first member means no overrides.
        ProviderContainer container(ContainerOptions{{}, noRetryPolicy()});
        container.listen(gatedProvider, nullptr, [](const AsyncValue<int>&) {});
        // Index of the latch for the build now waiting, counted up as each build is released.
        size_t build = 0;
        if (dataFirst) {
            // Build 1 succeeds with 100, and the invalidation starts build 2 on latch 1.
            probe.latches.at(build++).open();
            container.invalidate(gatedProvider);
        }
        probe.failuresLeft = 1;
        probe.latches.at(build++).open();
        QVERIFY(container.read(gatedProvider).hasError());

        // "Retry": loading again, with the error (and any data) of before at hand.
        container.invalidate(gatedProvider);
        // The new build is loading, so hasError is false, yet the earlier error, and any earlier
        // data, are still carried.
        const AsyncValue<int> retrying = container.read(gatedProvider);
        QVERIFY(retrying.isLoading());
        QVERIFY(!retrying.hasError());
        QVERIFY(retrying.carriesError());
        QCOMPARE(retrying.errorMessage(), QStringLiteral("backend down"));
        QCOMPARE(retrying.hasValue(), dataFirst);
        if (dataFirst)
            QCOMPARE(*retrying.value(), 100);

        if (reloadFails) {
            probe.failuresLeft = 1;
            probe.failure = QStringLiteral("still down");
        }
        probe.latches.at(build).open();
        const AsyncValue<int> after = container.read(gatedProvider);
        QCOMPARE(after.hasError(), reloadFails);
        QCOMPARE(after.carriesError(), reloadFails);
        QCOMPARE(after.errorMessage(), reloadFails ? QStringLiteral("still down") : QString());
        if (!reloadFails)
            QCOMPARE(*after.value(), int(build + 1) * 100);
    }

    void invalidationCancelsPendingRetry()
    {
        auto clock = std::make_shared<ManualClock>();
        ProviderContainer container;
        probe.failuresLeft = 1;
        container.listen(failingProvider, nullptr, [](const AsyncValue<int>&) {});
        // The first build fails at once, so one retry is pending on the clock.
        QCOMPARE(clock->pendingCount(), 1);
        container.invalidate(failingProvider);
        // Invalidation drops the pending retry and rebuilds; the failures are used up, so the
        // rebuild returns 42.
        QCOMPARE(clock->pendingCount(), 0);
        QCOMPARE(*container.read(failingProvider).value(), 42);
    }

    void watchFutureAwaitsUpstreamAndRebuildsOnItsChange()
    {
        ProviderContainer container;
        container.listen(chainedFutureProvider, nullptr, [](const AsyncValue<int>&) {});
        QVERIFY(container.read(chainedFutureProvider).isLoading());
        probe.latches.at(0).open();
        QCOMPARE(*container.read(chainedFutureProvider).value(), 101);
        container.invalidate(gatedProvider);
        QVERIFY(container.read(chainedFutureProvider).isReloading());
        probe.latches.at(1).open();
        QCOMPARE(*container.read(chainedFutureProvider).value(), 201);
    }

    void readFutureThrowsTheFinalError()
    {
        ProviderContainer container(ContainerOptions{{}, noRetryPolicy()});
        probe.failuresLeft = 1;
        bool threw = false;
        // The coroutine lambda is called and not awaited; the check below expects readFuture's
        // failure to have reached the catch by the time the call returns.
        [&]() -> QCoro::Task<void> {
            try {
                co_await container.readFuture(failingProvider);
            } catch (const std::runtime_error& error) {
                // threw is set only if the message matches probe.failure.
                threw = QString::fromUtf8(error.what()) == probe.failure;
            }
        }();
        QVERIFY(threw);
    }

    void notifierStateNotifiesAndInvalidationMakesAFreshNotifier()
    {
        ProviderContainer container;
        QList<int> doubled;
        container.listen(doubledCounterProvider, nullptr, [&](int v) { doubled << v; });
        // The QPointer shows whether the replaced notifier object is deleted later.
        QPointer<CounterNotifier> first = &container.read(counterProvider.notifier());
        first->increment();
        // Counter is already 2 after the increment, so doubled holds only 4.
        first->set(2);  // equal state: no notification
        QCOMPARE(doubled, QList<int>{4});

        probe.source = 10;
        // Invalidation unmounts the first notifier and builds a second one from source 10, which
        // reaches doubled as 20.
        container.invalidate(counterProvider);
        QVERIFY(!first->mounted());
        CounterNotifier& second = container.read(counterProvider.notifier());
        QVERIFY(&second != first.data());
        QCOMPARE(container.read(counterProvider), 10);
        QCOMPARE(doubled, (QList<int>{4, 20}));
        first->set(99);  // a late answer of the replaced notifier changes nothing
        QCOMPARE(container.read(counterProvider), 10);
        QCOMPARE(doubled, (QList<int>{4, 20}));
        // The old notifier is deleted later; QTRY_VERIFY spins the event loop until the QPointer
        // goes null.
        QTRY_VERIFY(first.isNull());
    }

    void overridesReplaceValuesBuildersAndFamilies()
    {
        // The first member lists the overrides: fixed values for source and gated, a notifier
        // factory for the counter, and a replacement builder for the whole filter family.
        ProviderContainer container(ContainerOptions{
            {sourceProvider.overrideWithValue(50), gatedProvider.overrideWithValue(7),
             counterProvider.overrideWith([] { return std::make_unique<FakeCounter>(); }),
             filterProvider.overrideWith([](Ref&, const Filter& f) { return QStringLiteral("fake ") + f.category; })},
            {}});
        // left is not overridden but watches the overridden source: 50 + 1.
        QCOMPARE(container.read(leftProvider), 51);
        QCOMPARE(*container.read(gatedProvider).value(), 7);
        QCOMPARE(container.read(counterProvider), -1);
        QCOMPARE(container.read(filterProvider(Filter{"x", 0})), QStringLiteral("fake x"));
        // The real source builder never ran in this container.
        QVERIFY(probe.log.filter("source").isEmpty());

        ProviderContainer plain;  // overrides belong to their container only
        // The plain container builds the real providers: left 2, counter 1 from source 1, filter
        // "x#0#1".
        QCOMPARE(plain.read(leftProvider), 2);
        QCOMPARE(plain.read(counterProvider), 1);
        QCOMPARE(plain.read(filterProvider(Filter{"x", 0})), QStringLiteral("x#0#1"));
    }

    void streamProviderReportsLatestEventAndUnsubscribesOnDispose()
    {
        ProviderContainer container;
        QList<AsyncValue<int>> seen;
        auto subscription = container.listen(streamProvider, nullptr, [&](const AsyncValue<int>& v) { seen << v; });
        QVERIFY(container.read(streamProvider).isLoading());
        // Building the stream provider subscribed to the controller's stream.
        QVERIFY(liveController && liveController->hasListener());
        liveController->add(1);
        liveController->add(2);
        // The latest event wins: after 1 and 2, the value is 2.
        QCOMPARE(*container.read(streamProvider).value(), 2);
        liveController->addError(std::make_exception_ptr(std::runtime_error("lost")));
        QVERIFY(container.read(streamProvider).hasError());
        QCOMPARE(*container.read(streamProvider).value(), 2);  // last data kept beside the error
        subscription.close();
        // Closing the only listener disposes the element, and its dispose callback deletes the
        // controller and clears liveController.
        QVERIFY(!container.exists(streamProvider));
        QVERIFY(liveController == nullptr);
        // Two data events and one error; the initial loading state is not delivered.
        QCOMPARE(seen.size(), 3);
    }

    void keptFamilyInstanceSurvivesUntilFamilyInvalidated()
    {
        ProviderContainer container;
        // "a" loses its only listener at once while "b" keeps one; keepAlive holds both past
        // processEvents.
        container.listen(keptFamily("a"), nullptr, [](const AsyncValue<QString>&) {}).close();
        container.listen(keptFamily("b"), nullptr, [](const AsyncValue<QString>&) {});
        QCoreApplication::processEvents();
        QCOMPARE(*container.read(keptFamily("a")).value(), QStringLiteral("A"));
        probe.log.clear();
        // Family invalidation disposes the unwatched kept instance and rebuilds the watched one.
        container.invalidate(keptFamily);
        QVERIFY(!container.exists(keptFamily("a")));  // unwatched: gone
        QCOMPARE(probe.log, QStringList{"kept b"});  // watched: rebuilt at once
    }

    void circularDependencyIsReported()
    {
        ProviderContainer container;
        QVERIFY_THROWS_EXCEPTION(std::logic_error, container.read(cycleA));
    }

    void watchAfterSuspensionStillAddsDependency()
    {
        ProviderContainer container;
        container.listen(lateWatchProvider, nullptr, [](const AsyncValue<int>&) {});
        probe.latches.at(0).open();
        // Source 1 times 1000.
        QCOMPARE(*container.read(lateWatchProvider).value(), 1000);
        probe.source = 2;
        container.invalidate(sourceProvider);
        // Source changed to 2, so lateWatch rebuilds and waits on latch 1.
        QVERIFY(container.read(lateWatchProvider).isReloading());
        probe.latches.at(1).open();
        QCOMPARE(*container.read(lateWatchProvider).value(), 2000);
    }

    void disposalDuringBuildDropsItsResult()
    {
        ProviderContainer container;
        int calls = 0;
        auto subscription = container.listen(autoGatedProvider, nullptr, [&](const AsyncValue<int>&) { ++calls; });
        // Closing the only listener disposes the element while build 1 still waits on latch 0.
        subscription.close();
        QVERIFY(!container.exists(autoGatedProvider));
        probe.latches.at(0).open();  // finishes after its provider went
        // The late result reaches no listener and does not recreate the element.
        QCOMPARE(calls, 0);
        QVERIFY(!container.exists(autoGatedProvider));
    }

    void disposalCancelsPendingRetry()
    {
        auto clock = std::make_shared<ManualClock>();
        ProviderContainer container;
        probe.failuresLeft = 5;
        auto subscription = container.listen(autoFailingProvider, nullptr, [](const AsyncValue<int>&) {});
        // Build 1 fails, leaving one retry pending.
        QCOMPARE(clock->pendingCount(), 1);
        subscription.close();
        QCOMPARE(clock->pendingCount(), 0);
        // 10 s would cover several retry delays, yet no further build happens.
        clock->advance(10'000);
        QCOMPARE(probe.futureBuilds, 1);
    }

    void throwingStreamBuilderIsRetried()
    {
        auto clock = std::make_shared<ManualClock>();
        ProviderContainer container;
        probe.failuresLeft = 2;
        container.listen(throwingStreamProvider, nullptr, [](const AsyncValue<int>&) {});
        // The first retry comes at 200 ms and the second 400 ms later; that third try stops
        // throwing.
        clock->advance(200);
        clock->advance(400);
        QCOMPARE(probe.futureBuilds, 3);
        // Once the builder stops throwing, its stream never emits, so the state stays loading with
        // no error.
        QVERIFY(container.read(throwingStreamProvider).isLoading());  // a stream that never yields
        QVERIFY(!container.read(throwingStreamProvider).hasError());
    }

    void listenersMayChangeTheContainerWhileNotified()
    {
        ProviderContainer container;
        // Sibling subscription that the second listener closes from inside its callback.
        ProviderSubscription other = container.listen(counterProvider, nullptr, [](int) {});
        QList<int> seen;
        // Counter goes from 1 to 2: the listener sees 2 and increments to 3, then sees 3 and
        // stops; closing the sibling and invalidating the unrelated source in between must not
        // disturb delivery.
        container.listen(counterProvider, nullptr, [&](int value) {
            seen << value;
            other.close();  // ends a sibling subscription
            container.invalidate(sourceProvider);  // and invalidates something else
            if (value < 3)
                container.read(counterProvider.notifier()).increment();  // and changes itself again
        });
        container.read(counterProvider.notifier()).increment();
        QCOMPARE(seen, (QList<int>{2, 3}));
        QVERIFY(!other.isActive());
    }

    void staleBuildIsUnmountedAndReleasesAtOnce()
    {
        ProviderContainer container;
        container.listen(lateCleanupProvider, nullptr, [](const AsyncValue<int>&) {});
        // Build 2 starts while build 1 is suspended on latch 0.
        container.invalidate(lateCleanupProvider);
        probe.latches.at(0).open();  // the stale build: its cleanup cannot wait for a disposal
        probe.latches.at(1).open();
        // Build 1 resumes stale, so mounted reports 0 and its cleanup runs immediately; build 2 is
        // current and reports 1.
        QCOMPARE(probe.log, (QStringList{"b1 mounted 0", "b1 cleanup", "b2 mounted 1"}));
        QCOMPARE(*container.read(lateCleanupProvider).value(), 2);
    }

    void containerDestructionDisposesEverything()
    {
        {
            // Lives in an inner scope, so it is destroyed at the closing brace with all three
            // elements still listened to.
            ProviderContainer container;
            container.listen(autoProvider, nullptr, [](int) {});
            container.listen(keptProvider, nullptr, [](int) {});
            container.listen(gatedProvider, nullptr, [](const AsyncValue<int>&) {});
        }
        // Destruction ran the dispose callbacks of auto-disposed and kept-alive elements alike.
        QVERIFY(probe.log.contains("auto dispose"));
        QVERIFY(probe.log.contains("kept dispose"));
        // Build 1 of gatedProvider was still waiting; opening its latch lets it finish after its
        // container is gone, and the test only requires that this completes.
        probe.latches.at(0).open();  // a build finishing after its container went is dropped
    }
};

// QTEST_GUILESS_MAIN runs the slots under a QCoreApplication, which provides the event loop that
// deferred disposal, processEvents and QTRY_VERIFY rely on.
QTEST_GUILESS_MAIN(TestProviderContainer)
#include "tst_provider_container.moc"
