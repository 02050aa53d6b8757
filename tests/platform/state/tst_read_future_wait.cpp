// readFuture() waiting for a provider that is still loading: the wait ends with the data (or
// the error) and leaves its own state intact, however often it waits.
#include "clock/manual_clock.h"
#include "state/future_provider.h"
#include "state/provider_container.h"

#include <QCoroSignal>
#include <QObject>
#include <QTest>

#include <memory>
#include <stdexcept>

using namespace talvine::state;

namespace {

// Completes the builds that wait for it, one release at a time.
class Release : public QObject {
    Q_OBJECT
signals:
    void released(int value);
};

Release* release = nullptr;

QCoro::Task<int> waitForRelease()
{
    const int value = co_await qCoro(release, &Release::released);
    if (value < 0)
        throw std::runtime_error("refused");
    co_return value;
}

const FutureProvider<int> releasedProvider{[](Ref&) { return waitForRelease(); }, Lifetime::autoDispose};

QCoro::Task<void> readInto(ProviderContainer& container, std::shared_ptr<int> out, std::shared_ptr<QString> error,
                           ReadOptions options = {})
{
    try {
        *out = co_await container.readFuture(releasedProvider, options);
    } catch (const std::exception& e) {
        *error = QString::fromUtf8(e.what());
    }
}

}  // namespace

class TestReadFutureWait : public QObject {
    Q_OBJECT
private slots:
    void init() { release = new Release; }
    void cleanup()
    {
        delete release;
        release = nullptr;
    }

    void waitsThroughReloadsForTheData()
    {
        talvine::ManualClock clock;
        ContainerOptions options;
        ProviderContainer container(options);
        auto out = std::make_shared<int>(0);
        auto error = std::make_shared<QString>();
        readInto(container, out, error);
        QCOMPARE(*out, 0);
        // Reloads while it waits: each is a change it wakes for and waits again.
        container.invalidate(releasedProvider);
        container.invalidate(releasedProvider);
        QCOMPARE(*out, 0);
        emit release->released(42);
        QTRY_COMPARE(*out, 42);
        QVERIFY(error->isEmpty());
    }

    void endsWithTheFinalError()
    {
        talvine::ManualClock clock;
        ContainerOptions options;
        options.retry = noRetryPolicy();
        ProviderContainer container(options);
        auto out = std::make_shared<int>(0);
        auto error = std::make_shared<QString>();
        readInto(container, out, error);
        emit release->released(-1);
        QTRY_COMPARE(*error, QStringLiteral("refused"));
    }

    // A read of one try ends with that try, while a plain read of the same provider goes on
    // through the retries of the container's policy.
    void aSingleTryEndsWithItsOwnTry_data()
    {
        QTest::addColumn<bool>("failedBefore");  // a try failed before the read: its retry waits
        QTest::addColumn<int>("answer");  // of the read's try; below 0 refuses
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("error");
        QTest::newRow("the try under way fails") << false << -1 << 0 << "refused";
        QTest::newRow("the try under way succeeds") << false << 7 << 7 << "";
        QTest::newRow("a waiting retry runs at once and fails") << true << -1 << 0 << "refused";
        QTest::newRow("a waiting retry runs at once and succeeds") << true << 7 << 7 << "";
    }
    void aSingleTryEndsWithItsOwnTry()
    {
        QFETCH(bool, failedBefore);
        QFETCH(int, answer);
        QFETCH(int, value);
        QFETCH(QString, error);

        talvine::ManualClock clock;
        ProviderContainer container;  // the default policy: ten retries
        // Watched throughout, so the provider stays when both reads are over.
        container.listen(releasedProvider, nullptr, [](const AsyncValue<int>&) {});
        auto plain = std::make_shared<int>(0);
        auto plainError = std::make_shared<QString>();
        readInto(container, plain, plainError);
        if (failedBefore) {
            emit release->released(-1);
            QTRY_VERIFY(container.elementOf(releasedProvider)->isWaitingToRetry());
        }
        const int builds = container.elementOf(releasedProvider)->buildCount();

        auto once = std::make_shared<int>(0);
        auto onceError = std::make_shared<QString>();
        readInto(container, once, onceError, {.singleTry = true});
        // Its own try: the waiting retry is not waited for.
        QCOMPARE(container.elementOf(releasedProvider)->buildCount(), builds + (failedBefore ? 1 : 0));
        QVERIFY(!container.elementOf(releasedProvider)->isWaitingToRetry());
        emit release->released(answer);
        QTRY_VERIFY(*once != 0 || !onceError->isEmpty());
        QCOMPARE(*onceError, error);
        QCOMPARE(*once, value);
        QCOMPARE(container.elementOf(releasedProvider)->buildCount(), builds + (failedBefore ? 1 : 0));

        // The plain read waits for the provider's retries and ends with their data.
        if (answer < 0) {
            QCOMPARE(*plain, 0);
            QVERIFY(plainError->isEmpty());
            QVERIFY(container.elementOf(releasedProvider)->isWaitingToRetry());
            clock.advance(6400);
            emit release->released(5);
            value = 5;
        }
        QTRY_COMPARE(*plain, value);
        QVERIFY(plainError->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestReadFutureWait)
#include "tst_read_future_wait.moc"
