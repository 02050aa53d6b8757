/*
 * Implements the Geolocation interface over QtPositioning's default position source, created once
 * on first use and shared by every call. Availability and permission are read from whether that
 * source exists and from its last error. A one-off position waits on requestUpdate, polling the
 * source's signals. A stream connects the source's signals to the caller's context object and
 * stops updates when that object is destroyed. Helpers in the unnamed namespace turn positions
 * into GeoPosition and source errors into messages.
 */
#include "positioning_geolocation.h"

#include <QCoroSignal>
#include <QGeoCoordinate>
#include <QPointer>
#include <QTimer>
#include <stdexcept>

namespace talvine::desktop {

namespace {
plugins::GeoPosition toPosition(const QGeoPositionInfo& info)
{
    plugins::GeoPosition p;
    p.latitude = info.coordinate().latitude();
    p.longitude = info.coordinate().longitude();
    // When the source gives no horizontal accuracy it is reported as 0.0, so zero means unknown
    // rather than exact.
    p.accuracy = info.hasAttribute(QGeoPositionInfo::HorizontalAccuracy)
        ? info.attribute(QGeoPositionInfo::HorizontalAccuracy)
        : 0.0;
    p.timestamp = info.timestamp();
    return p;
}

QGeoPositionInfoSource::PositioningMethods methodsFor(plugins::LocationAccuracy accuracy)
{
    switch (accuracy) {
    case plugins::LocationAccuracy::lowest:
    case plugins::LocationAccuracy::low:
        // Lowest and low accuracy ask for non-satellite methods only; every other level also
        // allows satellites.
        return QGeoPositionInfoSource::NonSatellitePositioningMethods;
    default:
        return QGeoPositionInfoSource::AllPositioningMethods;
    }
}

QString describe(QGeoPositionInfoSource::Error error)
{
    switch (error) {
    case QGeoPositionInfoSource::AccessError:
        return QStringLiteral("Location access was denied");
    case QGeoPositionInfoSource::ClosedError:
        return QStringLiteral("The location service was turned off");
    case QGeoPositionInfoSource::UpdateTimeoutError:
        return QStringLiteral("No position could be found in time");
    // Any other error, NoError included, gets the generic message.
    default:
        return QStringLiteral("The location service failed");
    }
}
}  // namespace

PositioningGeolocation::PositioningGeolocation() = default;
PositioningGeolocation::~PositioningGeolocation() = default;

QGeoPositionInfoSource* PositioningGeolocation::source()
{
    // The flag keeps a failed creation from being retried: once createDefaultSource returns null,
    // source() stays null and the service reports as off for this object's life.
    if (!m_sourceLookedUp) {
        m_sourceLookedUp = true;
        // The source has no Qt parent, so m_source alone owns it.
        m_source.reset(QGeoPositionInfoSource::createDefaultSource(nullptr));
    }
    return m_source.get();
}

QCoro::Task<bool> PositioningGeolocation::isLocationServiceEnabled()
{
    co_return source() != nullptr;
}

QCoro::Task<plugins::LocationPermission> PositioningGeolocation::checkPermission()
{
    QGeoPositionInfoSource* s = source();
    if (!s)
        co_return plugins::LocationPermission::unableToDetermine;
    // Only an AccessError recorded on the source counts as denied; any other state, including no
    // error yet, is taken as granted while in use.
    co_return s->error() == QGeoPositionInfoSource::AccessError ? plugins::LocationPermission::denied
                                                                : plugins::LocationPermission::whileInUse;
}

QCoro::Task<plugins::LocationPermission> PositioningGeolocation::requestPermission()
{
    // Linux desktops grant positions per source; there is no separate prompt to show.
    co_return co_await checkPermission();
}

QCoro::Task<std::optional<plugins::GeoPosition>> PositioningGeolocation::lastKnownPosition()
{
    QGeoPositionInfoSource* s = source();
    if (!s)
        co_return std::nullopt;
    const QGeoPositionInfo info = s->lastKnownPosition();
    if (!info.isValid())
        co_return std::nullopt;
    co_return toPosition(info);
}

QCoro::Task<plugins::GeoPosition> PositioningGeolocation::currentPosition(plugins::LocationAccuracy accuracy)
{
    QGeoPositionInfoSource* s = source();
    if (!s)
        throw std::runtime_error("The location service is turned off");
    // This sets the methods on the shared source, so it also changes what a running
    // listenPositions stream uses.
    s->setPreferredPositioningMethods(methodsFor(accuracy));
    // guard becomes null if the source is deleted during the wait, which ends the loop below.
    QPointer<QGeoPositionInfoSource> guard(s);
    std::optional<QGeoPositionInfo> result;
    std::optional<QString> failure;
    // The lambdas write to result and failure by reference; both connections are removed below
    // before the coroutine returns or throws.
    auto updated = connect(s, &QGeoPositionInfoSource::positionUpdated, this,
                           [&](const QGeoPositionInfo& info) { result = info; });
    auto failed = connect(s, &QGeoPositionInfoSource::errorOccurred, this,
                          [&](QGeoPositionInfoSource::Error e) { failure = describe(e); });
    // This asks for one update within 30 seconds; if none comes, the source emits errorOccurred
    // with UpdateTimeoutError, which describe turns into a message.
    s->requestUpdate(30000);
    // Each wait ends on positionUpdated or after 500 ms. An error signal, which this await does
    // not watch, is therefore still noticed through failure within half a second.
    while (!result && !failure && guard)
        co_await qCoro(s, &QGeoPositionInfoSource::positionUpdated, std::chrono::milliseconds(500));
    disconnect(updated);
    disconnect(failed);
    // A missing result with no failure message happens only when the guard ended the loop, that
    // is, when the source went away.
    if (!result)
        throw std::runtime_error((failure ? *failure : QStringLiteral("The location service failed")).toStdString());
    co_return toPosition(*result);
}

void PositioningGeolocation::listenPositions(QObject* context, plugins::LocationAccuracy accuracy,
                                             double distanceFilter,
                                             std::function<void(const plugins::GeoPosition&)> onPosition,
                                             std::function<void(const QString&)> onError)
{
    QGeoPositionInfoSource* s = source();
    // Without a context nothing bounds the connections' lifetime, so nothing is started or
    // reported.
    if (!context)
        return;
    if (!s) {
        if (onError)
            QTimer::singleShot(0, context,
                               [onError] { onError(QStringLiteral("The location service is turned off")); });
        return;
    }
    s->setPreferredPositioningMethods(methodsFor(accuracy));
    // This holds the last coordinate passed on and is shared by copies of the lambda. It stays
    // empty until the first fix, so the first position is always delivered.
    auto last = std::make_shared<std::optional<QGeoCoordinate>>();
    connect(s, &QGeoPositionInfoSource::positionUpdated, context,
            [last, distanceFilter, onPosition](const QGeoPositionInfo& info) {
                // Example with distanceFilter 10: a fix 4 m from the last delivered one is dropped
                // and last stays put, so drift is measured from the last reported point; a fix 12
                // m away is delivered.
                if (*last && last->value().distanceTo(info.coordinate()) < distanceFilter)
                    return;
                *last = info.coordinate();
                if (onPosition)
                    onPosition(toPosition(info));
            });
    if (onError)
        connect(s, &QGeoPositionInfoSource::errorOccurred, context,
                [onError](QGeoPositionInfoSource::Error e) { onError(describe(e)); });
    QPointer<QGeoPositionInfoSource> guard(s);
    // Updates stop when context is destroyed; the guard checks that the source still exists before
    // stopping it.
    connect(context, &QObject::destroyed, s, [guard] {
        if (guard)
            guard->stopUpdates();
    });
    // Positions keep arriving until stopUpdates; Qt removes the connections to context when
    // context is destroyed.
    s->startUpdates();
}

}  // namespace talvine::desktop
