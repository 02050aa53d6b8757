#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

namespace talvine::map {

// The time source of map animations. tick() fires about 60 times a second while some animation
// runs (start/stop). Tests use ManualAnimationClock to move time by hand.
class AnimationClock : public QObject {
    Q_OBJECT
public:
    explicit AnimationClock(QObject* parent = nullptr);

    // One clock for every map of the process.
    static AnimationClock* shared();

    virtual qint64 now() const;  // milliseconds
    // Each start() asks for ticks until its matching stop(); the clock ticks while anyone asks.
    virtual void start();
    virtual void stop();

signals:
    void tick();

private:
    QElapsedTimer m_elapsed;
    QTimer m_timer;
    int m_users = 0;
};

// A clock that moves only when told to; advance() fires one tick.
class ManualAnimationClock : public AnimationClock {
    Q_OBJECT
public:
    using AnimationClock::AnimationClock;
    qint64 now() const override { return m_now; }
    void start() override {}
    void stop() override {}
    void advance(qint64 ms)
    {
        m_now += ms;
        emit tick();
    }

private:
    qint64 m_now = 0;
};

}  // namespace talvine::map
