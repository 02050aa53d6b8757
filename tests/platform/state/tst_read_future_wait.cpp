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

QCoro::Task<void> readInto(ProviderContainer& container, std::shared_ptr<int> out, std::shared_ptr<QString> error)
{
    try {
        *out = co_await container.readFuture(releasedProvider);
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
};

QTEST_GUILESS_MAIN(TestReadFutureWait)
#include "tst_read_future_wait.moc"
