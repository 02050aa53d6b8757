/*
 * A graphics effect that grows the widget's painted area by the farthest shadow reach, paints each
 * shadow around the source rectangle, then draws the widget unchanged on top.
 */
#include "shared/widgets/glass/glass_shadow_effect.h"

#include "shared/widgets/paint/widget_effect_source.h"

#include <QPainter>

namespace talvine {

GlassShadowEffect::GlassShadowEffect(QObject* parent) : KitWidgetEffect(parent) {}

void GlassShadowEffect::setShadows(std::vector<BoxShadow> shadows, qreal radius)
{
    m_shadows = std::move(shadows);
    m_radius = radius;
    // The bounding rectangle depends on the shadows, so it is recomputed before the repaint.
    updateBoundingRect();
    update();
}

QRectF GlassShadowEffect::boundingRectFor(const QRectF& sourceRect) const
{
    qreal extent = 0;
    for (const BoxShadow& shadow : m_shadows)
        extent = std::max(extent, boxShadowExtent(shadow));
    // Grown equally on every side by the largest extent; with no shadows it stays the source
    // rectangle.
    return sourceRect.adjusted(-extent, -extent, extent, extent);
}

void GlassShadowEffect::draw(QPainter* painter)
{
    const QRectF box = sourceBoundingRect(Qt::LogicalCoordinates);
    for (const BoxShadow& shadow : m_shadows)
        paintBoxShadow(*painter, box, m_radius, shadow);
    drawSourceUnchanged(painter);
}

}  // namespace talvine
