#include "shared/widgets/paint/widget_effect_source.h"

#include <QPainter>
#include <QWidget>

namespace talvine {
namespace {

// How many kit effects are drawing their source through a pixmap right now (the UI thread only).
int g_pixmapDepth = 0;

bool anyChildHasEffect(const QObject* object)
{
    for (const QObject* child : object->children()) {
        if (!child->isWidgetType())
            continue;
        const auto* widget = static_cast<const QWidget*>(child);
        if (widget->isWindow() || widget->isHidden())
            continue;
        if ((widget->graphicsEffect() && widget->graphicsEffect()->isEnabled()) || anyChildHasEffect(widget))
            return true;
    }
    return false;
}

}  // namespace

bool hasNestedWidgetEffect(const QGraphicsEffect* effect)
{
    const auto* widget = qobject_cast<const QWidget*>(effect->parent());
    return widget && anyChildHasEffect(widget);
}

void forgetNestedEffectPixmaps(QWidget* widget)
{
    // An update of a widget drops the pixmap its effect keeps.
    for (QWidget* inner : widget->findChildren<QWidget*>()) {
        if (inner->graphicsEffect())
            inner->update();
    }
}

EffectSourceDrawing::EffectSourceDrawing(const QGraphicsEffect* effect, bool alwaysPixmap)
    : m_throughPixmap(alwaysPixmap || g_pixmapDepth > 0 || hasNestedWidgetEffect(effect))
{
    if (m_throughPixmap)
        ++g_pixmapDepth;
}

EffectSourceDrawing::~EffectSourceDrawing()
{
    if (m_throughPixmap)
        --g_pixmapDepth;
}

void KitWidgetEffect::drawSourceUnchanged(QPainter* painter)
{
    EffectSourceDrawing drawing(this);
    if (!drawing.throughPixmap()) {
        drawSource(painter);
        return;
    }
    QPoint offset;
    const QPixmap pixmap = sourcePixmap(Qt::DeviceCoordinates, &offset, QGraphicsEffect::NoPad);
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->drawPixmap(offset, pixmap);
    painter->restore();
}

}  // namespace talvine
