#pragma once

#include "plugin.h"

#include <QCoroTask>
#include <QDateTime>
#include <QObject>
#include <functional>
#include <optional>

namespace talvine::plugins {

enum class LocationPermission { denied, deniedForever, whileInUse, always, unableToDetermine };
enum class LocationAccuracy { lowest, low, medium, high, best };

struct GeoPosition {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;  // metres; 0 when unknown
    QDateTime timestamp;
};

// Device position. Failures are thrown as std::runtime_error.
class Geolocation : public Plugin {
public:
    static constexpr const char kKey[] = "GeolocationPlugin";
    QString key() const override { return QString::fromLatin1(kKey); }

    virtual QCoro::Task<bool> isLocationServiceEnabled() = 0;
    virtual QCoro::Task<LocationPermission> checkPermission() = 0;
    virtual QCoro::Task<LocationPermission> requestPermission() = 0;
    virtual QCoro::Task<std::optional<GeoPosition>> lastKnownPosition() = 0;
    virtual QCoro::Task<GeoPosition> currentPosition(LocationAccuracy accuracy) = 0;
    // Reports positions that moved at least distanceFilter metres from the last reported one,
    // until context is destroyed. onError receives a readable reason when the source fails.
    virtual void listenPositions(QObject* context, LocationAccuracy accuracy, double distanceFilter,
                                 std::function<void(const GeoPosition&)> onPosition,
                                 std::function<void(const QString&)> onError)
        = 0;
};

}  // namespace talvine::plugins
