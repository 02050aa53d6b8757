/*
 * Paints a GlassDecoration: the diagonal gradient fill and inset border of a rounded box, and
 * separately its shadows.
 */
#include "shared/widgets/glass/glass_decoration.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

namespace talvine {

void GlassDecoration::paint(QPainter& painter, const QRectF& box) const
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QLinearGradient gradient(box.topLeft(), box.bottomRight());
    gradient.setColorAt(0, gradientStart);
    gradient.setColorAt(1, gradientEnd);
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    painter.fillPath(path, gradient);
    if (borderWidth > 0 && border.alpha() > 0) {
        // A stroke is centred on its path, so the path moves in by half the width to keep the
        // whole border inside the box: a 1-pixel border gives an inset of 0.5 and a radius 0.5
        // smaller.
        const qreal inset = borderWidth / 2.0;
        QPainterPath stroke;
        stroke.addRoundedRect(box.adjusted(inset, inset, -inset, -inset), radius - inset, radius - inset);
        painter.setPen(QPen(border, borderWidth));
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(stroke);
    }
    painter.restore();
}

void GlassDecoration::paintShadows(QPainter& painter, const QRectF& box) const
{
    for (const BoxShadow& shadow : shadows)
        paintBoxShadow(painter, box, radius, shadow);
}

qreal GlassDecoration::shadowExtent() const
{
    // Both shadow slots are read; the larger reach wins.
    return std::max(boxShadowExtent(shadows[0]), boxShadowExtent(shadows[1]));
}

}  // namespace talvine
