/*
 * Suspends a coroutine on a one-shot clock timer, relaying the timer's callback through a local
 * QObject signal that QCoro can await.
 */
#include "supabase/clock.h"

#include <QCoroSignal>
#include <QObject>

namespace talvine::supabase {

namespace {
class Wake final : public QObject {
    Q_OBJECT
signals:
    void fired();
};
}  // namespace

QCoro::Task<> sleepFor(Clock& clock, qint64 ms)
{
    Wake wake;
    bool done = false;
    auto timer = clock.start(ms, false, [&] {
        done = true;
        emit wake.fired();
    });
    // Skips the wait when the callback already ran inside start(), because the signal would never
    // come again.
    if (!done)
        co_await qCoro(&wake, &Wake::fired);
}

}  // namespace talvine::supabase

#include "clock.moc"
