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
//   runInBackground(tracker->restoreIfAuthorized(), lcDashboard, "Restoring the map's location tracking");

#include "map/lat_lng.h"
#include "plugins/geolocation.h"

#include <QCoroTask>
#include <QObject>

#include <optional>

namespace talvine {

class JobMapLocationTracker : public QObject {
    Q_OBJECT
public:
    explicit JobMapLocationTracker(QObject* parent = nullptr);

    // Whether a position arrived and the stream has not failed since.
    bool isActive() const { return m_active; }
    std::optional<map::LatLng> currentPosition() const { return m_position; }
    bool isPaused() const { return m_paused; }
    // Whether the position stream is listened to now.
    bool isFollowing() const { return m_subscription != nullptr; }

    // Whether the position may be read. With `ask`, a denied permission is requested and a
    // refusal is told.
    QCoro::Task<bool> ensureAccess(bool ask);
    // Starts tracking when access was given earlier; asks nothing and tells nothing.
    QCoro::Task<void> restoreIfAuthorized();
    // Starts tracking once access is there (see ensureAccess); answers whether it is.
    QCoro::Task<bool> startWithAccess(bool ask);
    // Seeds the position, then follows the stream unless it already does or is paused.
    QCoro::Task<void> start();

    void pause();
    void resume();

signals:
    void positionChanged(const talvine::plugins::GeoPosition& position);
    void activeChanged(bool active);
    void messageRequested(const QString& text);

private:
    QCoro::Task<void> seed();
    void publish(const plugins::GeoPosition& position);
    void setActive(bool active);

    bool m_active = false;
    bool m_paused = false;
    // start() ran: the position is followed whenever not paused.
    bool m_tracking = false;
    std::optional<map::LatLng> m_position;
    // Lives while the position stream is listened to; the stream ends with it.
    QObject* m_subscription = nullptr;
};

}  // namespace talvine
