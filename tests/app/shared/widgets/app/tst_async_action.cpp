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
    co_await latch.wait();
    if (fail)
        throw AppException(QStringLiteral("refused"));
    co_return value;
}

// A widget with one action and a record of what the action did to it.
struct Screen : QWidget {
    AsyncAction action{this, lcAuth};
    QStringList steps;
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
};

void TestAsyncAction::runsOneAtATime_data()
{
    QTest::addColumn<bool>("fail");
    QTest::addColumn<QStringList>("steps");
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
    QVERIFY(screen.action.run([&] { return answerAfter(latch, 7, fail); }, screen.record()));
    QVERIFY(screen.action.isRunning());
    QCOMPARE(screen.steps, QStringList{"busy"});
    // A second run while the first is under way is refused and does nothing.
    int secondStarted = 0;
    QVERIFY(!screen.action.run(
        [&] {
            ++secondStarted;
            return answerAfter(latch, 8, false);
        },
        screen.record()));
    QCOMPARE(secondStarted, 0);
    latch.open();
    QVERIFY(!screen.action.isRunning());
    QCOMPARE(screen.steps, steps);
    // A failure the widget took is not logged as well.
    QVERIFY(log.messages().isEmpty());

    // Free again afterwards; work that fails before its first wait is caught the same way.
    screen.steps.clear();
    QVERIFY(screen.action.run([]() -> QCoro::Task<int> { throw AppException(QStringLiteral("at once")); },
                              screen.record()));
    QCOMPARE(screen.steps, (QStringList{"busy", "failed at once", "idle"}));
}

void TestAsyncAction::anActionWithoutAResult()
{
    Screen screen;
    Latch latch;
    QStringList steps;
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
    screen.reset();
    latch.open();
    QCOMPARE(*steps, QStringList{"busy"});
    QCOMPARE(log.contains(QStringLiteral("talvine.auth"), QtWarningMsg, QStringLiteral("refused")), logged);
}

QTEST_MAIN(TestAsyncAction)
#include "tst_async_action.moc"
