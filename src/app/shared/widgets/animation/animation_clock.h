#pragma once

// The one clock that drives every animation and every timed step of the UI kit (entrances,
// presses, typewriter text, spinners, toast lifetimes, delayed starts).
//
// Usage:
//   AnimationClock& clock = AnimationClock::instance();
//   clock.schedule(120, this, [this] { start(); });      // once, after 120 ms, unless `this` died
//   AnimationController c; c.setDuration(600); c.forward(); // controllers tick on this clock
// Tests install a ManualAnimationClock (animation/manual_animation_clock.h) and advance it by
// hand; nothing then waits for real time:
//   ManualAnimationClock clock;   // becomes the instance until destroyed
//   clock.advance(3000);

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <optional>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

namespace talvine {

class AnimationClock : public QObject {
    Q_OBJECT
public:
    // A frame callback: called with the clock's time on every frame while registered.
    using FrameCallback = std::function<void(qint64 nowMs)>;

    ~AnimationClock() override;

    // The clock in use: the installed one, else the real one.
    static AnimationClock& instance();

    // Milliseconds since the clock started.
    virtual qint64 now() const = 0;

    // Runs `callback` once `delayMs` from now, unless `context` is destroyed first. Returns an id
    // for cancel().
    int schedule(qint64 delayMs, QObject* context, std::function<void()> callback);
    void cancel(int id);

    // Calls `callback` on every frame until removeFrameCallback(id) or until `context` dies.
    int addFrameCallback(QObject* context, FrameCallback callback);
    void removeFrameCallback(int id);

    // True when the platform asks for no animations or for accessible navigation (only the
    // typewriter text honours it). setAnimationsDisabledOverride forces an answer (tests).
    static bool animationsDisabled();
    static void setAnimationsDisabledOverride(std::optional<bool> disabled);

    // Frame interval of the real clock.
    static constexpr qint64 kFrameMs = 16;

protected:
    AnimationClock();
    // Brings the clock to `nowMs`: fires the timers that are due (in order) and one frame.
    void runTo(qint64 nowMs);
    // The due time of the earliest timer, or -1.
    qint64 nextDue() const;
    bool hasFrameCallbacks() const { return !m_frames.empty(); }
    // Called whenever timers or frame callbacks change, so a real clock can (re)arm itself.
    virtual void changed() {}
    // Makes this clock the instance (a manual clock does so while it lives).
    void install();
    void uninstall();

private:
    struct Timer {
        qint64 due;
        QPointer<QObject> context;
        std::function<void()> callback;
    };
    struct Frame {
        QPointer<QObject> context;
        FrameCallback callback;
    };
    int m_nextId = 1;
    std::map<int, Timer> m_timers;
    std::map<int, Frame> m_frames;
};

// The clock of a running application: frames every 16 ms while something animates, a single
// timer for the next due step otherwise.
class RealAnimationClock final : public AnimationClock {
    Q_OBJECT
public:
    RealAnimationClock();
    qint64 now() const override { return m_elapsed.elapsed(); }

protected:
    void changed() override;

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
};

}  // namespace talvine
