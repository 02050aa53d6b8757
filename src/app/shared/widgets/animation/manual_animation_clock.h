#pragma once

#include "shared/widgets/animation/animation_clock.h"

namespace talvine {

// A clock that moves only when told to: while it lives it is AnimationClock::instance().
// advance() steps through the interval frame by frame (16 ms) and fires every timer at its due
// time, so animations and timed steps run exactly as they would in real time.
class ManualAnimationClock final : public AnimationClock {
    Q_OBJECT
public:
    ManualAnimationClock() { install(); }
    ~ManualAnimationClock() override { uninstall(); }

    qint64 now() const override { return m_now; }

    void advance(qint64 ms)
    {
        const qint64 target = m_now + ms;
        while (m_now < target) {
            qint64 next = std::min(target, m_now + kFrameMs);
            const qint64 due = nextDue();
            if (due >= 0 && due > m_now && due < next)
                next = due;
            m_now = next;
            runTo(m_now);
        }
        if (ms == 0)
            runTo(m_now);
    }

private:
    qint64 m_now = 0;
};

}  // namespace talvine
