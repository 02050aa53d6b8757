#include "shared/widgets/paint/backdrop_blur.h"

#include "shared/widgets/paint/box_shadow.h"

#include <QPainter>
#include <QPainterPath>
#include <QWidget>

#include <cmath>

namespace talvine {
namespace {

// Renders into `buffer` (whose origin is `origin` in `widget`'s coordinates) what `widget` shows
// beneath `owner`: the widget itself and, in stacking order, the children below the one that
// holds `owner` (into which it descends). The owner, in the middle of its own paint, is left out.
void renderBeneath(QWidget* widget, QWidget* owner, QImage& buffer, const QPoint& origin)
{
    const QRect area(origin, buffer.size());
    widget->render(&buffer, QPoint(), QRegion(area), QWidget::DrawWindowBackground);
    for (QObject* object : widget->children()) {
        auto* child = qobject_cast<QWidget*>(object);
        if (!child || child->isWindow() || !child->isVisible())
            continue;
        if (child == owner)
            return;
        if (child->isAncestorOf(owner)) {
            renderBeneath(child, owner, buffer, origin - child->pos());
            return;
        }
        const QRect inChild = area.translated(-child->pos()).intersected(child->rect());
        if (inChild.isEmpty())
            continue;
        child->render(&buffer, inChild.topLeft() + child->pos() - origin, QRegion(inChild),
                      QWidget::DrawChildren | QWidget::DrawWindowBackground);
    }
}

}  // namespace

void BackdropBlur::paint(QPainter& painter, const QPainterPath& clip, qreal sigma, const QColor& background)
{
    painter.save();
    painter.setClipPath(clip, Qt::IntersectClip);
    if (!m_backdrop || m_capturing || sigma <= 0) {
        painter.fillPath(clip, background);
        painter.restore();
        return;
    }
    // What lies under us, with room around it so the blur does not fade at our edges.
    const int margin = int(std::ceil(sigma * 2));
    const QPoint origin = m_backdrop->mapFromGlobal(m_owner->mapToGlobal(QPoint(0, 0)));
    const QRect source = QRect(origin, m_owner->size()).adjusted(-margin, -margin, margin, margin);
    if (m_buffer.size() != source.size())
        m_buffer = QImage(source.size(), QImage::Format_ARGB32_Premultiplied);
    m_buffer.fill(background);
    m_capturing = true;
    if (m_backdrop->isAncestorOf(m_owner))
        renderBeneath(m_backdrop, m_owner, m_buffer, source.topLeft());
    else
        m_backdrop->render(&m_buffer, QPoint(), QRegion(source), QWidget::DrawChildren | QWidget::DrawWindowBackground);
    m_capturing = false;

    constexpr int kScale = 4;
    QImage small = m_buffer
                       .scaled(std::max(1, source.width() / kScale), std::max(1, source.height() / kScale),
                               Qt::IgnoreAspectRatio, Qt::SmoothTransformation)
                       .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    blurImage(small, sigma / kScale);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(QPointF(-margin, -margin), QSizeF(source.size())), small);
    painter.restore();
}

}  // namespace talvine
