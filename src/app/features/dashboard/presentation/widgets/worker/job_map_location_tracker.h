#pragma once

// Where the worker is, for the job map. Access needs the location service on and the permission
// given; only when the worker asks (the location button) is a denied permission requested and is
// what is missing told (messageRequested). Tracking first seeds the position from the last known
// and the current one, then follows the position stream (best accuracy, every 12 m). A worker
// who allowed location earlier is followed without a prompt (restoreIfAuthorized).
// While paused (the map hidden) the stream is not listened to; resume() follows again when it
// was following, seeding anew.
//
//   connect(tracker, &JobMapLocationTracker::positionChanged, this, [this](const plugins::GeoPosition& p) {...});
//   tracker->restoreIfAuthorized();
//   tracker->startWithAccess(true, {.done = [this](bool granted) { ... }, .failed = [this](auto) { ... }});
// Each step runs as an action of the tracker: nothing of it runs once the tracker is gone.

#include "features/dashboard/dashboard_log.h"
#include "map/lat_lng.h"
#include "plugins/geolocation.h"
#include "shared/widgets/app/async_action.h"

#include <QList>
#include <QObject>

#include <functional>
#include <optional>

namespace talvine {

class JobMapLocationTracker : public QObject {
    Q_OBJECT
public:
    // What a start hears: whether access was given (once the position is seeded), or the
    // platform's failure (logged when nobody takes it).
    struct StartSteps {
        std::function<void(bool granted)> done;
        std::function<void(const std::exception_ptr&)> failed;
    };

    explicit JobMapLocationTracker(QObject* parent = nullptr);

    // Whether a position arrived and the stream has not failed since.
    bool isActive() const { return m_active; }
    std::optional<map::LatLng> currentPosition() const { return m_position; }
    bool isPaused() const { return m_paused; }
    // Whether the position stream is listened to now.
    bool isFollowing() const { return m_subscription != nullptr; }

    // Starts tracking when access was given earlier; asks nothing and tells nothing.
    void restoreIfAuthorized();
    // Starts tracking once access is there. With `ask`, a denied permission is requested and a
    // refusal is told. A start with `ask` while another one runs is ignored (answers false).
    bool startWithAccess(bool ask, StartSteps steps = {});

    void pause();
    void resume();

signals:
    void positionChanged(const talvine::plugins::GeoPosition& position);
    void activeChanged(bool active);
    void messageRequested(const QString& text);

private:
    // Whether the position may be read, and else what is missing.
    struct Access {
        bool granted = false;
        QString refusal;
    };
    static QCoro::Task<Access> checkAccess(bool ask);

    void accessAnswered(const Access& access, bool ask, const StartSteps& steps);
    // Seeds the position, then follows the stream unless it already does or is paused; a start
    // while a seed runs joins it.
    void start(StartSteps steps);
    void seedCurrent();
    void seeded();
    void seedFailed(const std::exception_ptr& error);
    void publish(const plugins::GeoPosition& position);
    void setActive(bool active);

    bool m_active = false;
    bool m_paused = false;
    // start() ran: the position is followed whenever not paused.
    bool m_tracking = false;
    std::optional<map::LatLng> m_position;
    // Lives while the position stream is listened to; the stream ends with it.
    QObject* m_subscription = nullptr;
    // The starts waiting for the seed in flight.
    QList<StartSteps> m_seedWaiters;

    AsyncAction m_restore{this, lcDashboard};
    AsyncAction m_ask{this, lcDashboard};
    AsyncAction m_lastKnown{this, lcDashboard};
    AsyncAction m_current{this, lcDashboard};
};

}  // namespace talvine
