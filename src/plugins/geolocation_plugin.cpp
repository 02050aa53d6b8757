/*
 * Forwards each Geolocation call to the object that its ModuleLoader member provides from the
 * positioning module. Every method first asks positions() for that object and falls back when
 * there is none, reporting the service as off. The fallbacks are false for enabled,
 * unableToDetermine for both permission calls, no last position, a thrown error for the current
 * position, and a deferred error callback for listening.
 */
#include "geolocation_plugin.h"

#include "plugin_modules.h"

#include <QTimer>
#include <stdexcept>

namespace talvine::desktop {

namespace {
// This one message is thrown by currentPosition and passed to onError by listenPositions when the
// module's object is missing.
const char kServiceOff[] = "The location service is turned off";
}

// Only the module's name is stored here; the constructor does not ask for the module's object.
GeolocationPlugin::GeolocationPlugin() : m_module(QString::fromLatin1(kPositioningModule)) {}

void GeolocationPlugin::registerWith(plugins::PluginRegistrar& registrar)
{
    registrar.publish(std::make_unique<GeolocationPlugin>());
}

plugins::Geolocation* GeolocationPlugin::positions()
{
    return m_module.instance<plugins::Geolocation>();
}

QCoro::Task<bool> GeolocationPlugin::isLocationServiceEnabled()
{
    plugins::Geolocation* p = positions();
    if (!p)
        co_return false;
    co_return co_await p->isLocationServiceEnabled();
}

QCoro::Task<plugins::LocationPermission> GeolocationPlugin::checkPermission()
{
    plugins::Geolocation* p = positions();
    if (!p)
        co_return plugins::LocationPermission::unableToDetermine;
    co_return co_await p->checkPermission();
}

QCoro::Task<plugins::LocationPermission> GeolocationPlugin::requestPermission()
{
    plugins::Geolocation* p = positions();
    if (!p)
        co_return plugins::LocationPermission::unableToDetermine;
    co_return co_await p->requestPermission();
}

QCoro::Task<std::optional<plugins::GeoPosition>> GeolocationPlugin::lastKnownPosition()
{
    plugins::Geolocation* p = positions();
    if (!p)
        co_return std::nullopt;
    co_return co_await p->lastKnownPosition();
}

QCoro::Task<plugins::GeoPosition> GeolocationPlugin::currentPosition(plugins::LocationAccuracy accuracy)
{
    plugins::Geolocation* p = positions();
    // There is no position to return, so the failure becomes an exception that the task carries to
    // whoever awaits it.
    if (!p)
        throw std::runtime_error(kServiceOff);
    co_return co_await p->currentPosition(accuracy);
}

void GeolocationPlugin::listenPositions(QObject* context, plugins::LocationAccuracy accuracy, double distanceFilter,
                                        std::function<void(const plugins::GeoPosition&)> onPosition,
                                        std::function<void(const QString&)> onError)
{
    if (plugins::Geolocation* p = positions()) {
        p->listenPositions(context, accuracy, distanceFilter, std::move(onPosition), std::move(onError));
        return;
    }
    // The error is posted through a zero-delay timer on context, so onError runs from the event
    // loop after this call returns and is dropped if context is destroyed first. Without context
    // or onError, nothing is reported.
    if (context && onError)
        QTimer::singleShot(0, context, [onError] { onError(QString::fromLatin1(kServiceOff)); });
}

}  // namespace talvine::desktop
