#pragma once

#include "shared/widgets/paint/widget_effect_source.h"

namespace talvine {

// Paints a widget (with its children) faded, shifted down and scaled around its centre; the
// drawing of AnimatedAppear and PressScale. With opacity 1, no shift and scale 1 it paints the
// widget unchanged.
class MotionEffect : public KitWidgetEffect {
    Q_OBJECT
public:
    explicit MotionEffect(QObject* parent = nullptr);

    void setMotion(qreal opacity, qreal offsetY, qreal scale);
    qreal opacity() const { return m_opacity; }
    qreal offsetY() const { return m_offsetY; }
    qreal scale() const { return m_scale; }
    bool isIdentity() const { return m_opacity >= 1.0 && m_offsetY == 0.0 && m_scale == 1.0; }

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    qreal m_opacity = 1;
    qreal m_offsetY = 0;
    qreal m_scale = 1;
};

}  // namespace talvine
