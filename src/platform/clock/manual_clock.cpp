#include "clock/manual_clock.h"

#include <QCoreApplication>

#include <algorithm>

namespace talvine {

namespace {

// What a turn of the event loop would have done by the time the caller goes on: the posted
// events, and the deletions asked for with deleteLater().
void deliverPostedEvents()
{
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

}  // namespace

ManualClock::ManualClock(qint64 epochStartMs) : m_epochStart(epochStartMs)
{
    install();
}

ManualClock::~ManualClock()
{
    uninstall();
}

void ManualClock::advance(qint64 ms)
{
    const qint64 target = m_now + std::max<qint64>(0, ms);
    QCoreApplication::processEvents();
    do {
        qint64 next = target;
        if (hasFrameCallbacks())
            next = std::min(next, m_now + kFrameMs);
        if (const qint64 due = nextDue(); due >= 0 && due < next)
            next = std::max(due, m_now);
        m_now = next;
        while (runNextDue(m_now))
            QCoreApplication::processEvents();
        runFrame(m_now);
    } while (m_now < target);
    deliverPostedEvents();
}

bool ManualClock::runNext()
{
    const qint64 due = nextDue();
    if (due < 0)
        return false;
    m_now = std::max(m_now, due);
    runNextDue(m_now);
    deliverPostedEvents();
    return true;
}

qint64 ManualClock::nextDelay() const
{
    const qint64 due = nextDue();
    return due < 0 ? -1 : std::max<qint64>(0, due - m_now);
}

}  // namespace talvine
