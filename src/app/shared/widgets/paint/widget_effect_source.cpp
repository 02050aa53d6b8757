#include "shared/widgets/paint/widget_effect_source.h"

#include <QPainter>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace talvine {
namespace {

// How many kit effects are drawing their source through a pixmap right now (the UI thread only).
int g_pixmapDepth = 0;

// The widgets that paint what lies behind them (a handful at most; the UI thread only).
std::vector<const QWidget*>& widgetsShowingWhatLiesBehind()
{
    static std::vector<const QWidget*> widgets;
    return widgets;
}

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

// Whether `widget` or a widget inside it paints what lies behind it.
bool showsWhatLiesBehind(const QWidget* widget)
{
    for (const QWidget* showing : widgetsShowingWhatLiesBehind()) {
        if (showing == widget || widget->isAncestorOf(showing))
            return true;
    }
    return false;
}

qreal pixelRatioOf(const QPainter* painter)
{
    return painter && painter->device() ? painter->device()->devicePixelRatio() : 1.0;
}

}  // namespace

void startShowingWhatLiesBehind(const QWidget* widget)
{
    widgetsShowingWhatLiesBehind().push_back(widget);
}

void stopShowingWhatLiesBehind(const QWidget* widget)
{
    auto& widgets = widgetsShowingWhatLiesBehind();
    widgets.erase(std::remove(widgets.begin(), widgets.end(), widget), widgets.end());
}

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

QPixmap KitWidgetEffect::keptSourcePixmap(const QPainter* painter, QPoint* offset)
{
    const qreal ratio = pixelRatioOf(painter);
    const auto* widget = qobject_cast<const QWidget*>(parent());
    // The cache's copy and ours: the cache still holds it, so nothing inside has changed.
    const bool current = !m_kept.isNull() && !m_kept.isDetached() && m_keptRatio == ratio;
    if (!current || (widget && showsWhatLiesBehind(widget))) {
        m_kept = sourcePixmap(Qt::LogicalCoordinates, &m_keptOffset, QGraphicsEffect::NoPad);
        m_keptRatio = ratio;
    }
    if (offset)
        *offset = m_keptOffset;
    return m_kept;
}

void KitWidgetEffect::sourceChanged(ChangeFlags flags)
{
    Q_UNUSED(flags);
    m_kept = QPixmap();
}

}  // namespace talvine
