#pragma once

#include "map/lat_lng.h"
#include "map/map_camera.h"

#include <QColor>
#include <optional>

class QPainter;

namespace talvine::map {

// A reported position of the device: coordinates and accuracy radius in metres.
struct LocationPosition {
    double latitude = 0;
    double longitude = 0;
    double accuracy = 0;
};

// How the marker looks. A colour left invalid takes the accent the layer is painted with (the
// map view's highlight colour), the accuracy circle at 8 % opacity.
struct LocationMarkerStyle {
    double discDiameter = 26;
    QColor discColor = Qt::white;
    double ringWidth = 2.5;
    QColor ringColor;
    double dotDiameter = 10;
    QColor dotColor;
    QColor accuracyColor;
};

// The current-location marker: where the last position was, drawn with its accuracy circle.
// It never moves the camera by itself; MapView::alignLocation() does that on request.
class CurrentLocationLayer {
public:
    void setPosition(std::optional<LocationPosition> position) { m_position = position; }
    std::optional<LocationPosition> position() const { return m_position; }
    void setStyle(const LocationMarkerStyle& style) { m_style = style; }
    const LocationMarkerStyle& style() const { return m_style; }

    // Accuracy radius in screen pixels at the camera's zoom.
    double accuracyRadius(const MapCamera& camera) const;
    void paint(QPainter& painter, const MapCamera& camera, const QColor& accent) const;

private:
    std::optional<LocationPosition> m_position;
    LocationMarkerStyle m_style;
};

}  // namespace talvine::map
