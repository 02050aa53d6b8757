#pragma once

#include "plugins/geolocation.h"
#include "plugins/module_loader.h"
#include "plugins/plugin_registry.h"

namespace talvine::desktop {

// Device positions. QtPositioning lives in the module talvine_positioning, loaded when positions
// are first asked for; without the module the location service reports as off.
class GeolocationPlugin final : public plugins::Geolocation {
public:
    GeolocationPlugin();
    static void registerWith(plugins::PluginRegistrar& registrar);

    QCoro::Task<bool> isLocationServiceEnabled() override;
    QCoro::Task<plugins::LocationPermission> checkPermission() override;
    QCoro::Task<plugins::LocationPermission> requestPermission() override;
    QCoro::Task<std::optional<plugins::GeoPosition>> lastKnownPosition() override;
    QCoro::Task<plugins::GeoPosition> currentPosition(plugins::LocationAccuracy accuracy) override;
    void listenPositions(QObject* context, plugins::LocationAccuracy accuracy, double distanceFilter,
                         std::function<void(const plugins::GeoPosition&)> onPosition,
                         std::function<void(const QString&)> onError) override;

private:
    // The module's implementation, or nullptr when the module cannot be loaded.
    plugins::Geolocation* positions();

    plugins::ModuleLoader m_module;
};

}  // namespace talvine::desktop
