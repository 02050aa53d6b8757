#include "shared/widgets/paint/widget_effect_source.h"

#include <QGraphicsEffect>
#include <QPainter>
#include <QWidget>

namespace talvine {

bool drawWidgetEffectSource(QGraphicsEffect* effect, QPainter* painter)
{
    // The kit's effects are owned by the widget they are set on. While the effect draws, Qt
    // paints that widget without its effect, so rendering it here does not come back to us.
    auto* widget = qobject_cast<QWidget*>(effect->parent());
    if (!widget || widget->graphicsEffect() != effect)
        return false;
    widget->render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
    return true;
}

}  // namespace talvine
