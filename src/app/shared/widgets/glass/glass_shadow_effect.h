#pragma once

#include "shared/widgets/paint/box_shadow.h"
#include "shared/widgets/paint/widget_effect_source.h"

#include <vector>

namespace talvine {

// Paints rounded-box shadows beyond a widget's own rectangle, then the widget. Glass surfaces and
// the toasts use it, since a widget cannot paint outside itself.
class GlassShadowEffect : public KitWidgetEffect {
    Q_OBJECT
public:
    explicit GlassShadowEffect(QObject* parent = nullptr);

    void setShadows(std::vector<BoxShadow> shadows, qreal radius);
    const std::vector<BoxShadow>& shadows() const { return m_shadows; }

    QRectF boundingRectFor(const QRectF& sourceRect) const override;

protected:
    void draw(QPainter* painter) override;

private:
    std::vector<BoxShadow> m_shadows;
    qreal m_radius = 0;
};

}  // namespace talvine
