#pragma once

#include "map/lat_lng.h"

#include <QPointF>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QWidget>
#include <functional>

class QPainter;

namespace talvine::map {

// A marker placed at a coordinate. It is drawn either by paint (called with the marker's screen
// rectangle) or by a widget of the caller's, which the map parents, moves and hides.
struct MapMarker {
    QString key;
    LatLng point;
    QSizeF size = QSizeF(30, 30);
    // The point of the marker that sits on the coordinate, as fractions of its size:
    // (0.5, 0.5) the centre, (0.5, 1.0) the middle of the bottom edge.
    QPointF anchor = QPointF(0.5, 0.5);
    std::function<void(QPainter&, const QRectF&)> paint;
    QPointer<QWidget> widget;

    // The rectangle the marker covers when its coordinate is at screen point p.
    QRectF rectAt(const QPointF& p) const
    {
        return QRectF(p - QPointF(anchor.x() * size.width(), anchor.y() * size.height()), size);
    }
};

}  // namespace talvine::map
