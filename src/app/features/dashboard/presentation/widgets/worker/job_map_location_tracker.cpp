#include "features/dashboard/presentation/widgets/worker/job_map_location_tracker.h"

#include "core/di/app_plugins.h"
#include "core/logging/background_task.h"
#include "features/dashboard/dashboard_log.h"

#include <QPointer>

namespace talvine {

JobMapLocationTracker::JobMapLocationTracker(QObject* parent) : QObject(parent) {}

QCoro::Task<bool> JobMapLocationTracker::ensureAccess(bool ask)
{
    QPointer<JobMapLocationTracker> self(this);
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    bool serviceOn = false;
    if (geolocation)
        serviceOn = co_await geolocation->isLocationServiceEnabled();
    if (!serviceOn) {
        if (ask && self)
            emit messageRequested(QStringLiteral("Turn on location services to see your position."));
        co_return false;
    }
    plugins::LocationPermission permission = co_await geolocation->checkPermission();
    if (permission == plugins::LocationPermission::denied && ask)
        permission = co_await geolocation->requestPermission();
    const bool granted
        = permission == plugins::LocationPermission::whileInUse || permission == plugins::LocationPermission::always;
    if (!granted && ask && self) {
        emit messageRequested(permission == plugins::LocationPermission::deniedForever
                                  ? QStringLiteral("Location permission is blocked in system settings.")
                                  : QStringLiteral("Location permission is needed to show your position."));
    }
    co_return granted;
}

QCoro::Task<void> JobMapLocationTracker::restoreIfAuthorized()
{
    co_await startWithAccess(false);
}

QCoro::Task<bool> JobMapLocationTracker::startWithAccess(bool ask)
{
    QPointer<JobMapLocationTracker> self(this);
    const bool granted = co_await ensureAccess(ask);
    if (!granted || !self)
        co_return false;
    co_await start();
    co_return true;
}

QCoro::Task<void> JobMapLocationTracker::start()
{
    QPointer<JobMapLocationTracker> self(this);
    m_tracking = true;
    co_await seed();
    if (!self || m_subscription || m_paused)
        co_return;
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    if (!geolocation)
        co_return;
    m_subscription = new QObject(this);
    geolocation->listenPositions(
        m_subscription, plugins::LocationAccuracy::best, 12,
        [this](const plugins::GeoPosition& position) { publish(position); },
        [this](const QString&) { setActive(false); });
}

void JobMapLocationTracker::pause()
{
    m_paused = true;
    delete std::exchange(m_subscription, nullptr);
}

void JobMapLocationTracker::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    if (m_tracking && !m_subscription)
        runInBackground(start(), lcDashboard, "Resuming the map's location tracking");
}

QCoro::Task<void> JobMapLocationTracker::seed()
{
    QPointer<JobMapLocationTracker> self(this);
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    if (!geolocation)
        co_return;
    const std::optional<plugins::GeoPosition> last = co_await geolocation->lastKnownPosition();
    if (!self)
        co_return;
    if (last)
        publish(*last);
    const plugins::GeoPosition current = co_await geolocation->currentPosition(plugins::LocationAccuracy::best);
    if (self)
        publish(current);
}

void JobMapLocationTracker::publish(const plugins::GeoPosition& position)
{
    m_position = map::LatLng{position.latitude, position.longitude};
    emit positionChanged(position);
    if (!m_active)
        setActive(true);
}

void JobMapLocationTracker::setActive(bool active)
{
    m_active = active;
    emit activeChanged(active);
}

}  // namespace talvine
