// The one clock: calls after a delay and at an interval, frame callbacks, their timers, the
// manual clock that tests move by hand, and the system clock under it.
#include "clock/clock.h"
#include "clock/manual_clock.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <vector>

using namespace talvine;

// Most slots build their own ManualClock, which is Clock::instance() while it lives, so no slot
// sees time another slot moved. The last slot uses the system clock and the real event loop
// instead.
class TestClock : public QObject {
    Q_OBJECT
private slots:
    void dueCallsRunInTimeOrderThenInTheOrderMade_data();
    void dueCallsRunInTimeOrderThenInTheOrderMade();
    void callsMadeOnTheWayRunWhenTheyFallInsideTheStep();
    void aTimerCancelsItsCallWhenResetOrGone();
    void aCallMayEndItsOwnTimer();
    void repeatingCallsKeepTheirInterval();
    void framesStepThroughTheTimeAndMeetEveryCallOnTime();
    void runNextMovesTimeToTheNextCall();
    void theNewestManualClockIsTheInstanceWhileItLives();
    void sleepResumesAfterTheDelay();
    void postedWorkRunsBeforeTimeMovesOn();
    void theSystemClockRunsCallsAndFramesInTheEventLoop();
};

// Each row lists delays in the order the calls are made, and the order they should run in as
// indexes into that list. In "ties in the order made", the call at index 2 (10 ms) runs first,
// then 0, 1 and 3, all due at 50 ms, in the order made. In "negative counts as none", -20 is due
// at 0 like index 2, and index 1 was made first, so the order is 1, 2, then 0 at 5.
void TestClock::dueCallsRunInTimeOrderThenInTheOrderMade_data()
{
    QTest::addColumn<QList<qint64>>("delays");
    QTest::addColumn<QList<int>>("order");  // indexes into delays
    QTest::newRow("by time") << QList<qint64>{300, 100, 200} << QList<int>{1, 2, 0};
    QTest::newRow("ties in the order made") << QList<qint64>{50, 50, 10, 50} << QList<int>{2, 0, 1, 3};
    QTest::newRow("negative counts as none") << QList<qint64>{5, -20, 0} << QList<int>{1, 2, 0};
}

// One advance of 1000 ms passes every delay at once. The checks show that each call sees now() at
// its own due time, not at the end of the step, and that a negative delay is due at 0, as the
// std::max below reflects.
void TestClock::dueCallsRunInTimeOrderThenInTheOrderMade()
{
    QFETCH(QList<qint64>, delays);
    QFETCH(QList<int>, order);
    ManualClock clock;
    QList<int> ran;
    QList<qint64> at;
    // The timers must be kept: a ClockTimer that goes away cancels its call, so dropping the
    // returned value would cancel each call before the advance.
    std::vector<ClockTimer> timers;
    for (int i = 0; i < delays.size(); ++i) {
        // i is captured by value because the loop variable changes; the rest is captured by
        // reference and lives until the test ends.
        timers.push_back(clock.callAfter(delays[i], [&, i] {
            ran << i;
            at << clock.now();
        }));
    }
    clock.advance(1000);
    QCOMPARE(ran, order);
    for (int i = 0; i < ran.size(); ++i)
        QCOMPARE(at[i], std::max<qint64>(0, delays[ran[i]]));
    QCOMPARE(clock.now(), 1000);
    // A one-shot call leaves the queue once it has run.
    QCOMPARE(clock.pendingCount(), 0);
}

// A call made while advance runs is due from the clock's time at that moment. second is due at
// 100+50=150, which falls inside the step to 200, so it runs in the same advance. late is due at
// 100+500=600, past the step, so it stays pending. nextDelay counts from now (200), giving
// 600-200=400.
void TestClock::callsMadeOnTheWayRunWhenTheyFallInsideTheStep()
{
    ManualClock clock;
    QList<qint64> at;
    // These timers are declared outside the callback so they outlive it; a timer local to the
    // lambda would cancel its call as soon as the lambda returned.
    ClockTimer second;
    ClockTimer late;
    const ClockTimer first = clock.callAfter(100, [&] {
        at << clock.now();
        second = clock.callAfter(50, [&] { at << clock.now(); });
        late = clock.callAfter(500, [&] { at << clock.now(); });
    });
    clock.advance(200);
    QCOMPARE(at, (QList<qint64>{100, 150}));
    QVERIFY(late.isActive());
    QCOMPARE(clock.nextDelay(), 400);
    clock.advance(400);
    QCOMPARE(at, (QList<qint64>{100, 150, 600}));
    QVERIFY(!late.isActive());
}

// There are five ways to keep or drop a call. kept is moved into moved and still runs (+1).
// reset() cancels the +10 call. Assigning to overwritten cancels the +100 call and holds the
// +10000 one. gone is destroyed at the end of its scope (+1000 cancelled). The frame callback is
// reset. That leaves two pending calls, and the total after the advance is 1+10000.
void TestClock::aTimerCancelsItsCallWhenResetOrGone()
{
    ManualClock clock;
    int calls = 0;
    ClockTimer kept = clock.callAfter(10, [&] { calls += 1; });
    ClockTimer reset = clock.callAfter(10, [&] { calls += 10; });
    ClockTimer overwritten = clock.callAfter(10, [&] { calls += 100; });
    {
        const ClockTimer gone = clock.callAfter(10, [&] { calls += 1000; });
    }
    // After the move, the source timer is inactive and the call belongs to moved alone.
    ClockTimer moved = std::move(kept);
    reset.reset();
    overwritten = clock.callAfter(20, [&] { calls += 10000; });  // replaces the earlier call
    ClockTimer frames = clock.everyFrame([&](qint64) { calls += 100000; });
    frames.reset();
    QCOMPARE(clock.pendingCount(), 2);
    QVERIFY(moved.isActive() && !kept.isActive());
    clock.advance(100);
    QCOMPARE(calls, 1 + 10000);
    QCOMPARE(clock.pendingCount(), 0);
}

// A callback may end its own timer while running, by reset() or by assigning an empty ClockTimer.
// The repeating call ticks at 10, 20 and 30 ms and stops itself on the third tick, so the rest of
// the 100 ms step adds no ticks. The frame callback clears itself after its first frame.
void TestClock::aCallMayEndItsOwnTimer()
{
    ManualClock clock;
    int ticks = 0;
    ClockTimer repeating;
    repeating = clock.callEvery(10, [&] {
        if (++ticks == 3)
            repeating.reset();
    });
    ClockTimer frames;
    int frameCount = 0;
    frames = clock.everyFrame([&](qint64) {
        ++frameCount;
        frames = ClockTimer();
    });
    clock.advance(100);
    QCOMPARE(ticks, 3);
    QCOMPARE(frameCount, 1);
    QCOMPARE(clock.pendingCount(), 0);
}

// Ticks land on multiples of the interval: 30, 60 and 90 within the first 100 ms. The next tick,
// at 120, falls exactly at the end of the second step and runs. nextDelay 30 then puts the
// following tick at 150.
void TestClock::repeatingCallsKeepTheirInterval()
{
    ManualClock clock;
    QList<qint64> at;
    const ClockTimer ticker = clock.callEvery(30, [&] { at << clock.now(); });
    clock.advance(100);
    QCOMPARE(at, (QList<qint64>{30, 60, 90}));
    clock.advance(20);
    QCOMPARE(at.last(), 120);
    QVERIFY(ticker.isActive());
    QCOMPARE(clock.nextDelay(), 30);
}

// The expected list implies a kFrameMs of 16. Tracing advance(40): a frame at 16, then the call at
// 20 with an extra frame at 20. The next frame is at 36, counted from the last frame and not from
// 32. A last frame comes at the end of the step, 40.
void TestClock::framesStepThroughTheTimeAndMeetEveryCallOnTime()
{
    ManualClock clock;
    QList<qint64> frames;
    QList<qint64> calls;
    const ClockTimer animation = clock.everyFrame([&](qint64 now) { frames << now; });
    const ClockTimer call = clock.callAfter(20, [&] { calls << clock.now(); });
    clock.advance(40);
    QCOMPARE(calls, (QList<qint64>{20}));
    // A frame every kFrameMs, one at the call's time, and one at the end of the step.
    QCOMPARE(frames, (QList<qint64>{16, 20, 36, 40}));
    frames.clear();
    // Even a zero step delivers one frame at the current time.
    clock.advance(0);
    QCOMPARE(frames, (QList<qint64>{40}));
}

// runNext jumps now() to the earliest pending call and runs it: b at 50 first, then a at 200. It
// returns false when nothing is pending, and nextDelay then reports -1.
void TestClock::runNextMovesTimeToTheNextCall()
{
    ManualClock clock;
    QList<qint64> at;
    const ClockTimer a = clock.callAfter(200, [&] { at << clock.now(); });
    const ClockTimer b = clock.callAfter(50, [&] { at << clock.now(); });
    QVERIFY(clock.runNext());
    QCOMPARE(clock.now(), 50);
    QVERIFY(clock.runNext());
    QVERIFY(!clock.runNext());
    QCOMPARE(at, (QList<qint64>{50, 200}));
    QCOMPARE(clock.nextDelay(), -1);
}

// Clock::instance() is the system clock unless a ManualClock lives; then the newest one is the
// instance, and the one before comes back when it dies. epochMs starts at the constructor's value
// and moves with advance: 5'000+100+1'000 = 6'100.
void TestClock::theNewestManualClockIsTheInstanceWhileItLives()
{
    Clock* const system = &Clock::instance();
    QVERIFY(!qobject_cast<ManualClock*>(system));
    auto outer = std::make_unique<ManualClock>(5'000);
    QCOMPARE(&Clock::instance(), outer.get());
    QCOMPARE(Clock::instance().epochMs(), 5'000);
    {
        ManualClock inner;
        QCOMPARE(&Clock::instance(), &inner);
        // A timer made on the inner clock stays with it.
        int calls = 0;
        // The call is made through instance() while inner is the instance, so it belongs to inner.
        // Advancing outer by 100 does not run it; advancing inner by 10 does.
        const ClockTimer onInner = Clock::instance().callAfter(10, [&] { ++calls; });
        outer->advance(100);
        QCOMPARE(calls, 0);
        inner.advance(10);
        QCOMPARE(calls, 1);
    }
    QCOMPARE(&Clock::instance(), outer.get());
    outer->advance(1'000);
    QCOMPARE(Clock::instance().epochMs(), 6'100);
    ClockTimer outlives = outer->callAfter(10, [] {});
    // Destroying the last ManualClock gives the instance back to the system clock. A timer made on
    // it reports inactive, and resetting it does nothing.
    outer.reset();
    QCOMPARE(&Clock::instance(), system);
    QVERIFY(!outlives.isActive());
    outlives.reset();  // its clock is gone: nothing to cancel
}

// The coroutine runs at once up to co_await and resumes only when the clock reaches 250 ms: 249 is
// not enough, and one more millisecond is. Once it has resumed, the sleep leaves nothing pending.
void TestClock::sleepResumesAfterTheDelay()
{
    ManualClock clock;
    bool woke = false;
    [](Clock& c, bool& flag) -> QCoro::Task<> {
        co_await c.sleep(250);
        flag = true;
    }(clock, woke);
    clock.advance(249);
    QVERIFY(!woke);
    clock.advance(1);
    QVERIFY(woke);
    QCOMPARE(clock.pendingCount(), 0);
}

// What a call sets off through the event loop happens before the next call is due.
void TestClock::postedWorkRunsBeforeTimeMovesOn()
{
    ManualClock clock;
    QList<QString> log;
    // QTimer::singleShot(0) posts work to the real event loop. The log order shows that advance
    // lets that work run at time 10, before the call due at 20.
    const ClockTimer first = clock.callAfter(10, [&] {
        log << QStringLiteral("call at %1").arg(clock.now());
        QTimer::singleShot(0, [&] { log << QStringLiteral("posted at %1").arg(clock.now()); });
    });
    const ClockTimer second = clock.callAfter(20, [&] { log << QStringLiteral("call at %1").arg(clock.now()); });
    clock.advance(30);
    QCOMPARE(log, (QList<QString>{"call at 10", "posted at 10", "call at 20"}));
}

// The system clock runs calls only from the event loop, so nothing has run when the timers are
// made. The 0 ms call runs before the 30 ms one, frames arrive with strictly growing times, and
// epochMs stays within a second of the wall clock.
void TestClock::theSystemClockRunsCallsAndFramesInTheEventLoop()
{
    Clock& clock = Clock::instance();
    QVERIFY(!qobject_cast<ManualClock*>(&clock));
    QList<int> ran;
    const ClockTimer later = clock.callAfter(30, [&] { ran << 2; });
    const ClockTimer sooner = clock.callAfter(0, [&] { ran << 1; });
    int frames = 0;
    qint64 lastFrame = -1;
    bool frameTimesGrow = true;
    const ClockTimer animation = clock.everyFrame([&](qint64 now) {
        // Once a frame time fails to grow, the flag stays false for every later frame.
        frameTimesGrow = frameTimesGrow && now > lastFrame;
        lastFrame = now;
        ++frames;
    });
    QVERIFY(ran.isEmpty());  // nothing runs before the event loop does
    // The QTRY_ macros spin the event loop until the condition holds, failing after 10 s.
    QTRY_COMPARE_WITH_TIMEOUT(ran, (QList<int>{1, 2}), 10'000);
    QTRY_VERIFY_WITH_TIMEOUT(frames >= 3, 10'000);
    QVERIFY(frameTimesGrow);
    QVERIFY(std::abs(clock.epochMs() - QDateTime::currentMSecsSinceEpoch()) < 1'000);
}

QTEST_GUILESS_MAIN(TestClock)
#include "tst_clock.moc"
