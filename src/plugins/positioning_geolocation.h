#pragma once

#include "plugin_modules.h"

#include <QGeoPositionInfoSource>
#include <memory>

namespace talvine::desktop {

// Positions from QtPositioning: the object of the module talvine_positioning, which
// GeolocationPlugin loads when positions are first asked for. With no position source on the
// machine the service reports as off, and the permission cannot be determined.
class PositioningGeolocation final : public QObject, public plugins::Geolocation {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID "com.talvine.plugins.Geolocation/1")
    Q_INTERFACES(talvine::plugins::Geolocation)
public:
    PositioningGeolocation();
    ~PositioningGeolocation() override;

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
