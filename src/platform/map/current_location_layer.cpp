/*
 * Paints the current-location marker in screen space from the camera: an accuracy circle scaled
 * from metres to pixels, a filled disc, an optional ring inside its edge and a centre dot, with
 * unset colours replaced by the accent.
 */
#include "map/current_location_layer.h"

#include "map/web_mercator.h"

#include <QPainter>

namespace talvine::map {

double CurrentLocationLayer::accuracyRadius(const MapCamera& camera) const
{
    // No position, or a zero or negative accuracy, means no circle.
    if (!m_position || m_position->accuracy <= 0)
        return 0;
    // Metres divided by metres per pixel at that latitude and zoom gives the radius in pixels.
    return m_position->accuracy / WebMercator::metersPerPixel(m_position->latitude, camera.zoom());
}

void CurrentLocationLayer::paint(QPainter& painter, const MapCamera& camera, const QColor& accent) const
{
    if (!m_position)
        return;
    // An invalid colour falls back to the accent with its alpha scaled by opacity: an opaque
    // accent at 0.08 gives alpha 0.08.
    const auto orAccent = [&accent](const QColor& color, double opacity = 1.0) {
        if (color.isValid())
            return color;
        QColor faded = accent;
        faded.setAlphaF(float(accent.alphaF() * opacity));
        return faded;
    };
    const QPointF p = camera.toScreen({m_position->latitude, m_position->longitude});
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    const double accuracy = accuracyRadius(camera);
    if (accuracy > 0) {
        painter.setBrush(orAccent(m_style.accuracyColor, 0.08));
        painter.drawEllipse(p, accuracy, accuracy);
    }
    const double disc = m_style.discDiameter / 2;
    painter.setBrush(m_style.discColor);
    painter.drawEllipse(p, disc, disc);
    if (m_style.ringWidth > 0) {
        painter.setPen(QPen(orAccent(m_style.ringColor), m_style.ringWidth));
        painter.setBrush(Qt::NoBrush);
        // Inset by half the pen width so the stroked ring stays inside the disc's edge.
        const double r = disc - m_style.ringWidth / 2;
        painter.drawEllipse(p, r, r);
        painter.setPen(Qt::NoPen);
    }
    painter.setBrush(orAccent(m_style.dotColor));
    painter.drawEllipse(p, m_style.dotDiameter / 2, m_style.dotDiameter / 2);
    painter.restore();
}

}  // namespace talvine::map
