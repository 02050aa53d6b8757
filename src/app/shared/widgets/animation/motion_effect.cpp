/*
 * Draws its source widget as a pixmap with reduced opacity, a vertical shift and a scale around
 * the source's centre. When the motion is the identity the source is drawn unchanged. setMotion()
 * ignores repeated values; only a change of shift updates the bounding rect, and every change
 * schedules a repaint.
 */
#include "shared/widgets/animation/motion_effect.h"

#include "shared/widgets/paint/widget_effect_source.h"

#include <QPainter>

namespace talvine {

MotionEffect::MotionEffect(QObject* parent) : KitWidgetEffect(parent) {}

void MotionEffect::setMotion(qreal opacity, qreal offsetY, qreal scale)
{
    opacity = std::clamp<qreal>(opacity, 0.0, 1.0);
    if (opacity == m_opacity && offsetY == m_offsetY && scale == m_scale)
        return;
    // Only the shift changes the area that boundingRectFor() reports.
    const bool boundsChange = offsetY != m_offsetY;
    m_opacity = opacity;
    m_offsetY = offsetY;
    m_scale = scale;
    if (boundsChange)
        updateBoundingRect();
    update();
}

QRectF MotionEffect::boundingRectFor(const QRectF& sourceRect) const
{
    // Example: a shift of 20 extends the bottom edge by 20; a shift of -10 extends the top edge by
    // 10.
    return sourceRect.adjusted(0, std::min<qreal>(0, m_offsetY), 0, std::max<qreal>(0, m_offsetY));
}

void MotionEffect::draw(QPainter* painter)
{
    if (isIdentity()) {
        drawSourceUnchanged(painter);
        return;
    }
    // Fully transparent draws nothing, not even the source.
    if (m_opacity <= 0.0)
        return;
    EffectSourceDrawing drawing(this, true);
    QPoint offset;
    const QPixmap pixmap = keptSourcePixmap(painter, &offset);
    if (pixmap.isNull())
        return;
    const QRectF source = sourceBoundingRect(Qt::LogicalCoordinates);
    const QPointF centre = source.center();
    painter->save();
    // Multiplies the painter's existing opacity, so a fade inside a faded parent compounds.
    painter->setOpacity(painter->opacity() * m_opacity);
    painter->setRenderHint(QPainter::SmoothPixmapTransform);
    // Translating to the shifted centre, scaling, then translating back scales about the centre.
    // Example: a centre at y 50 with a shift of 10 and scale 0.5 maps y 50 to 60 and y 0 to 35.
    painter->translate(centre + QPointF(0, m_offsetY));
    painter->scale(m_scale, m_scale);
    painter->translate(-centre);
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

}  // namespace talvine
