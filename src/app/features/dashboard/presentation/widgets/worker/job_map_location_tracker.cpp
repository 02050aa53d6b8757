/*
 * Tracks the worker's position for the job map in stages. An access check (location service, then
 * permission, requested only when asking) runs as one of two actions. Once access is granted, a
 * seed reads the last known position and then the current one, and only after that is the live
 * stream listened to. Starts that arrive while a seed runs queue as waiters and all hear that one
 * seed's outcome. Every position passes through one publisher that stores it, signals it and marks
 * the tracker active.
 */
#include "features/dashboard/presentation/widgets/worker/job_map_location_tracker.h"

#include "core/di/app_plugins.h"
#include "core/error/error_message.h"
#include "features/dashboard/dashboard_log.h"

#include <utility>

namespace talvine {

JobMapLocationTracker::JobMapLocationTracker(QObject* parent) : QObject(parent) {}

QCoro::Task<JobMapLocationTracker::Access> JobMapLocationTracker::checkAccess(bool ask)
{
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    bool serviceOn = false;
    // With no geolocation plugin, serviceOn stays false and the answer is the location-services
    // refusal.
    if (geolocation)
        serviceOn = co_await geolocation->isLocationServiceEnabled();
    if (!serviceOn)
        co_return Access{false, QStringLiteral("Turn on location services to see your position.")};
    plugins::LocationPermission permission = co_await geolocation->checkPermission();
    // Only a plain denial is requested again, and only when asking; a permanent block goes
    // straight to its own message.
    if (permission == plugins::LocationPermission::denied && ask)
        permission = co_await geolocation->requestPermission();
    if (permission == plugins::LocationPermission::whileInUse || permission == plugins::LocationPermission::always)
        co_return Access{true, {}};
    co_return Access{false,
                     permission == plugins::LocationPermission::deniedForever
                         ? QStringLiteral("Location permission is blocked in system settings.")
                         : QStringLiteral("Location permission is needed to show your position.")};
}

void JobMapLocationTracker::restoreIfAuthorized()
{
    startWithAccess(false);
}

bool JobMapLocationTracker::startWithAccess(bool ask, StartSteps steps)
{
    // Asking and restoring use separate actions, so a silent restore in flight does not block a
    // start the worker asked for.
    AsyncAction& action = ask ? m_ask : m_restore;
    AsyncActionSteps<Access> answered{
        .done = [this, ask, steps](const Access& access) { accessAnswered(access, ask, steps); }};
    if (steps.failed)
        answered.failed = steps.failed;
    return action.run([ask] { return checkAccess(ask); }, std::move(answered));
}

void JobMapLocationTracker::accessAnswered(const Access& access, bool ask, const StartSteps& steps)
{
    // The refusal text is sent only when asking, but the caller still hears false either way.
    if (!access.granted) {
        if (ask)
            emit messageRequested(access.refusal);
        if (steps.done)
            steps.done(false);
        return;
    }
    start(steps);
}

void JobMapLocationTracker::start(StartSteps steps)
{
    m_tracking = true;
    m_seedWaiters.append(std::move(steps));
    // A seed is already running; the steps just appended wait for its result.
    if (m_lastKnown.isRunning() || m_current.isRunning())
        return;
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    if (!geolocation) {
        // With no plugin there is nothing to read, so the waiters are answered as granted at once.
        seeded();
        return;
    }
    m_lastKnown.run([geolocation] { return geolocation->lastKnownPosition(); },
                    AsyncActionSteps<std::optional<plugins::GeoPosition>>{
                        .done =
                            [this](const std::optional<plugins::GeoPosition>& last) {
                                // A missing last position is skipped; the current one is still
                                // read.
                                if (last)
                                    publish(*last);
                                seedCurrent();
                            },
                        .failed = [this](const std::exception_ptr& error) { seedFailed(error); }});
}

void JobMapLocationTracker::seedCurrent()
{
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    if (!geolocation) {
        seeded();
        return;
    }
    m_current.run([geolocation] { return geolocation->currentPosition(plugins::LocationAccuracy::best); },
                  AsyncActionSteps<plugins::GeoPosition>{
                      .done =
                          [this](const plugins::GeoPosition& current) {
                              publish(current);
                              seeded();
                          },
                      .failed = [this](const std::exception_ptr& error) { seedFailed(error); }});
}

void JobMapLocationTracker::seeded()
{
    plugins::Geolocation* geolocation = AppPlugins::get<plugins::Geolocation>();
    // A subscription is created only when none exists and not while paused; the stream is tied to
    // that object, so deleting it ends the listening. A stream error only marks the tracker
    // inactive.
    if (geolocation && !m_subscription && !m_paused) {
        m_subscription = new QObject(this);
        geolocation->listenPositions(
            m_subscription, plugins::LocationAccuracy::best, 12,
            [this](const plugins::GeoPosition& position) { publish(position); },
            [this](const QString&) { setActive(false); });
    }
    // The waiter list is swapped out before the callbacks run, so a start made from inside a
    // callback lands in the fresh list rather than the one being walked.
    for (const StartSteps& waiter : std::exchange(m_seedWaiters, {})) {
        if (waiter.done)
            waiter.done(true);
    }
}

void JobMapLocationTracker::seedFailed(const std::exception_ptr& error)
{
    for (const StartSteps& waiter : std::exchange(m_seedWaiters, {})) {
        // A waiter with no failure handler leaves the error to the log.
        if (waiter.failed)
            waiter.failed(error);
        else
            qCWarning(lcDashboard).noquote() << "Following the map's location failed:" << errorMessageOf(error);
    }
}

void JobMapLocationTracker::pause()
{
    m_paused = true;
    // m_tracking stays set, so resume() knows to restart.
    delete std::exchange(m_subscription, nullptr);
}

void JobMapLocationTracker::resume()
{
    if (!m_paused)
        return;
    m_paused = false;
    // Restarting goes through start(), so the position is seeded again before the stream resumes.
    if (m_tracking && !m_subscription)
        start({});
}

void JobMapLocationTracker::publish(const plugins::GeoPosition& position)
{
    m_position = map::LatLng{position.latitude, position.longitude};
    emit positionChanged(position);
    // Only the switch to active is signalled; later positions emit only positionChanged.
    if (!m_active)
        setActive(true);
}

void JobMapLocationTracker::setActive(bool active)
{
    m_active = active;
    emit activeChanged(active);
}

}  // namespace talvine
