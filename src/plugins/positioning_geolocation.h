#pragma once

#include "plugins/geolocation.h"
#include "plugins/plugin_registry.h"

#include <QGeoPositionInfoSource>
#include <QObject>
#include <memory>

namespace talvine::desktop {

// Positions from QtPositioning. With no position source on the machine the service reports as
// off, and the permission cannot be determined.
class GeolocationPlugin final : public QObject, public plugins::Geolocation {
    Q_OBJECT
public:
    GeolocationPlugin();
    ~GeolocationPlugin() override;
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
    QGeoPositionInfoSource* source();
    std::unique_ptr<QGeoPositionInfoSource> m_source;
    bool m_sourceLookedUp = false;
};

}  // namespace talvine::desktop
