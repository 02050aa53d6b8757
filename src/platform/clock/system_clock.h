#pragma once

#include "clock/clock.h"

#include <QElapsedTimer>
#include <QTimer>

namespace talvine {

// The clock of a running program: real time, one timer of the UI thread armed for the next
// due call, and frames every kFrameMs while any frame callback is registered. Clock::instance()
// makes it; nothing else needs to.
class SystemClock final : public Clock {
    Q_OBJECT
public:
    SystemClock();

    qint64 now() const override { return m_elapsed.elapsed(); }
    qint64 epochMs() const override;

protected:
    void changed() override;

private:
    void onTimeout();

    QElapsedTimer m_elapsed;
    QTimer m_timer;
    bool m_running = false;  // inside onTimeout: it arms the timer once when done
};

}  // namespace talvine
