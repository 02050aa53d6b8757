/*
 * Exercises AsyncAction, which runs one piece of asynchronous work at a time for a context object
 * and reports through busy, done and failed steps. A Latch holds each answer back so the test can
 * inspect the action mid-run, and LogCapture records the warnings the action writes under its log
 * category. The tests cover a refused second run, work without a result, a failure with no
 * handler, a context or action deleted before the answer, and a step that throws.
 */
#include "core/error/app_exception.h"
#include "log_capture.h"
#include "shared/widgets/app/async_action.h"
#include "test_latch.h"

#include <QTest>

#include <memory>

using namespace talvine;

namespace {

// Answers `value` or fails once the latch opens.
QCoro::Task<int> answerAfter(Latch& latch, int value, bool fail)
{
    // The work suspends here until the test opens the latch, so the action can be seen running
    // first.
    co_await latch.wait();
    if (fail)
        throw AppException(QStringLiteral("refused"));
    co_return value;
}

// A widget with one action and a record of what the action did to it.
struct Screen : QWidget {
    // The widget is the action's context, and lcAuth is the category whose warnings the log checks
    // look for.
    AsyncAction action{this, lcAuth};
    QStringList steps;
    // Each step appends to steps, so a test can compare the full order of calls; failed adds the
    // error's message.
    AsyncActionSteps<int> record()
    {
        return {.busy = [this](bool busy) { steps << (busy ? QStringLiteral("busy") : QStringLiteral("idle")); },
                .done = [this](int value) { steps << QStringLiteral("done %1").arg(value); },
                .failed
                = [this](const std::exception_ptr& e) { steps << QStringLiteral("failed ") + errorMessageOf(e); }};
    }
};

}  // namespace

class TestAsyncAction : public QObject {
    Q_OBJECT
private slots:
    void runsOneAtATime_data();
    void runsOneAtATime();
    void anActionWithoutAResult();
    void failureWithoutAHandlerIsLogged();
    void nothingTouchesAClosedWidget_data();
    void nothingTouchesAClosedWidget();
    void anyObjectIsAContext_data();
    void anyObjectIsAContext();
    void aThrowingStepIsCaughtAndLogged();
};

void TestAsyncAction::runsOneAtATime_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QStringList>("steps");
    // busy comes first and idle last, with the outcome between them.
    QTest::newRow("success") << false << QStringList{"busy", "done 7", "idle"};
    QTest::newRow("failure") << true << QStringList{"busy", "failed refused", "idle"};
}

void TestAsyncAction::runsOneAtATime()
{
    QFETCH(bool, fail);
    QFETCH(QStringList, steps);
    LogCapture log;
    Screen screen;
    Latch latch;
    // run answers true when it starts the work, and busy is reported before it returns.
    QVERIFY(screen.action.run([&] { return answerAfter(latch, 7, fail); }, screen.record()));
    QVERIFY(screen.action.isRunning());
    QCOMPARE(screen.steps, QStringList{"busy"});
    // A second run while the first is under way is refused and does nothing.
    int secondStarted = 0;
    // A refused run never calls its factory, so no second task is created.
    QVERIFY(!screen.action.run(
        [&] {
            ++secondStarted;
            return answerAfter(latch, 8, false);
        },
        screen.record()));
    QCOMPARE(secondStarted, 0);
    // Opening the latch finishes the work within this call, so the checks that follow need no
    // wait.
    latch.open();
    QVERIFY(!screen.action.isRunning());
    QCOMPARE(screen.steps, steps);
    // A failure the widget took is not logged as well.
    QVERIFY(log.messages().isEmpty());

    // Free again afterwards; work that fails before its first wait is caught the same way.
    screen.steps.clear();
    // This lambda has no co_await or co_return, so it is a plain function that throws when called,
    // before any task exists. run still accepts it and reports through failed.
    QVERIFY(screen.action.run([]() -> QCoro::Task<int> { throw AppException(QStringLiteral("at once")); },
                              screen.record()));
    QCOMPARE(screen.steps, (QStringList{"busy", "failed at once", "idle"}));
}

void TestAsyncAction::anActionWithoutAResult()
{
    Screen screen;
    Latch latch;
    QStringList steps;
    // A void task's done step takes no argument.
    QVERIFY(screen.action.run(
        [&]() -> QCoro::Task<void> { co_await latch.wait(); },
        {.busy = [&](bool busy) { steps << (busy ? "busy" : "idle"); }, .done = [&] { steps << "done"; }}));
    latch.open();
    QCOMPARE(steps, (QStringList{"busy", "done", "idle"}));
}

void TestAsyncAction::failureWithoutAHandlerIsLogged()
{
    LogCapture log;
    Screen screen;
    Latch latch;
    bool idle = false;
    // With no failed step the error goes to the log as a warning with its message, and busy still
    // turns off.
    screen.action.run([&] { return answerAfter(latch, 1, true); }, {.busy = [&](bool busy) { idle = !busy; }});
    latch.open();
    QVERIFY(idle);
    QVERIFY(log.contains(QStringLiteral("talvine.auth"), QtWarningMsg, QStringLiteral("refused")));
}

void TestAsyncAction::nothingTouchesAClosedWidget_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<bool>("logged");
    QTest::newRow("success") << false << false;
    QTest::newRow("failure is logged") << true << true;
}

void TestAsyncAction::nothingTouchesAClosedWidget()
{
    QFETCH(bool, fail);
    QFETCH(bool, logged);
    LogCapture log;
    auto screen = std::make_unique<Screen>();
    Latch latch;
    auto steps = std::make_shared<QStringList>();
    screen->action.run([&] { return answerAfter(latch, 3, fail); },
                       {.busy = [steps](bool busy) { *steps << (busy ? "busy" : "idle"); },
                        .done = [steps](int) { *steps << "done"; },
                        .failed = [steps](const std::exception_ptr&) { *steps << "failed"; }});
    // The widget is deleted while its work is still waiting on the latch.
    screen.reset();
    latch.open();
    // Once the context is gone no step runs, not even idle. The shared list outlives the widget so
    // it can still be checked.
    QCOMPARE(*steps, QStringList{"busy"});
    // A failure with nobody left to take it is logged, while a success leaves no trace.
    QCOMPARE(log.contains(QStringLiteral("talvine.auth"), QtWarningMsg, QStringLiteral("refused")), logged);
}

namespace {

// A controller: no widget, its action offered to views through busyChanged.
struct Controller : QObject {
    // The controller owns the action as a member, so deleting the controller deletes the action
    // too.
    AsyncAction action{this, lcAuth};
};

}  // namespace

void TestAsyncAction::anyObjectIsAContext_data()
{
    QTest::addColumn<QString>("gone");
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QList<bool>>("busySignals");
    QTest::newRow("context stays") << "nothing" << QStringList{"done 5"} << QList<bool>{true, false};
    // busy turns on at the start; with the controller gone its action goes too and never reports
    // off.
    QTest::newRow("context gone") << "context" << QStringList{} << QList<bool>{true};
    // The action is destroyed while its context lives on (it was not the context's member).
    QTest::newRow("action gone") << "action" << QStringList{} << QList<bool>{true};
    // The context goes and the action stays: no step runs, and the action is free again.
    QTest::newRow("context of a kept action gone") << "separate context" << QStringList{} << QList<bool>{true, false};
}

void TestAsyncAction::anyObjectIsAContext()
{
    QFETCH(QString, gone);
    QFETCH(QStringList, steps);
    QFETCH(QList<bool>, busySignals);
    auto controller = std::make_unique<Controller>();
    auto context = std::make_unique<QObject>();
    // The test expects this action to outlive context, which only the last row deletes.
    auto separate = std::make_unique<AsyncAction>(context.get(), lcAuth);
    // The two rows about the separate action use it; the others use the controller's own action.
    AsyncAction& action = gone == "action" || gone == "separate context" ? *separate : controller->action;
    QList<bool> busy;
    QObject::connect(&action, &AsyncAction::busyChanged, [&](bool b) { busy << b; });
    Latch latch;
    auto done = std::make_shared<QStringList>();
    QVERIFY(action.run([&] { return answerAfter(latch, 5, false); },
                       {.done = [done](int value) { *done << QStringLiteral("done %1").arg(value); }}));
    if (gone == "context")
        controller.reset();
    if (gone == "action")
        separate.reset();
    if (gone == "separate context")
        context.reset();
    latch.open();
    QCOMPARE(*done, steps);
    QCOMPARE(busy, busySignals);
    // Only the separate action can still exist here, and it must be free for another run.
    if (separate)
        QVERIFY(!separate->isRunning());
}

void TestAsyncAction::aThrowingStepIsCaughtAndLogged()
{
    LogCapture log;
    Controller controller;
    Latch latch;
    QList<bool> busy;
    QObject::connect(&controller.action, &AsyncAction::busyChanged, [&](bool b) { busy << b; });
    // The done step throws after the work itself succeeded.
    controller.action.run([&] { return answerAfter(latch, 1, false); },
                          {.done = [](int) { throw AppException(QStringLiteral("a step broke")); }});
    latch.open();
    QVERIFY(log.contains(QStringLiteral("talvine.auth"), QtWarningMsg, QStringLiteral("a step broke")));
    // The action is free again and says so.
    QVERIFY(!controller.action.isRunning());
    // busy still goes off after the throwing step, so a view bound to busyChanged is released.
    QCOMPARE(busy, (QList<bool>{true, false}));
}

QTEST_MAIN(TestAsyncAction)
#include "tst_async_action.moc"
