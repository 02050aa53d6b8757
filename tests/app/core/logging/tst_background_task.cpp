/*
 * Checks that runInBackground starts a coroutine task without being awaited and logs its failure
 * once, as a warning under the given category. The message has the form "<what> failed: <reason>".
 * afterLatch holds the task open until the test opens a Latch, so the test can check that nothing
 * is logged while the task runs. It also checks that a successful run logs nothing and that a
 * thrown non-exception value is logged as "Unknown error".
 */
#include "core/error/app_exception.h"
#include "core/logging/background_task.h"
#include "log_capture.h"
#include "test_latch.h"

#include <QTest>

#include <stdexcept>

using namespace talvine;

namespace {

// Suspends on the latch so that the task is still pending when runInBackground returns. It throws
// only after latch.open() resumes it.
QCoro::Task<void> afterLatch(Latch& latch, bool fail)
{
    co_await latch.wait();
    if (fail)
        throw AppException(QStringLiteral("the row could not be written"));
}

}  // namespace

class TestBackgroundTask : public QObject {
    Q_OBJECT
private slots:
    void failureIsLoggedUnderItsCategory_data();
    void failureIsLoggedUnderItsCategory();
};

void TestBackgroundTask::failureIsLoggedUnderItsCategory_data()
{
    QTest::addColumn<bool>("fail");
    QTest::newRow("failure after a wait") << true;
    QTest::newRow("success logs nothing") << false;
}

void TestBackgroundTask::failureIsLoggedUnderItsCategory()
{
    QFETCH(bool, fail);
    LogCapture log;
    Latch latch;
    // The category lcAuth appears in the captured log as "talvine.auth". The string passed here
    // becomes the start of the logged message.
    runInBackground(afterLatch(latch, fail), lcAuth, "Ensuring the users row");
    QVERIFY(log.messages().isEmpty());  // nothing until the task ends
    latch.open();
    if (!fail) {
        QVERIFY(log.messages().isEmpty());
        return;
    }
    QCOMPARE(log.messages().size(), 1);
    const LoggedMessage& m = log.messages().first();
    QCOMPARE(m.category, QStringLiteral("talvine.auth"));
    QCOMPARE(m.type, QtWarningMsg);
    // The app's own error reads without its "Exception: " prefix.
    QCOMPARE(m.text, QStringLiteral("Ensuring the users row failed: the row could not be written"));

    // A failure that is not a std::exception is caught and logged too.
    LogCapture other;
    // The lambda is called at once. Its co_return makes it a coroutine, so the thrown int belongs
    // to the task rather than escaping at the call.
    runInBackground(
        []() -> QCoro::Task<void> {
            throw 42;
            co_return;
        }(),
        lcApp, "Cleaning up");
    // A thrown int has no message of its own, so the reason is logged as "Unknown error".
    QVERIFY(other.contains(QStringLiteral("talvine.app"), QtWarningMsg,
                           QStringLiteral("Cleaning up failed: Unknown error")));
}

QTEST_GUILESS_MAIN(TestBackgroundTask)
#include "tst_background_task.moc"
