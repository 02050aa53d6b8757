/*
 * Paints one placeholder bone and sizes it for layouts. The factory functions pick a kind with its
 * width, height and radius, applySizePolicy turns them into size policies and fixed heights, and
 * boneRect and cornerRadius decide the shape drawn inside the widget. While shown, the bone
 * registers with the nearest AppSkeletonizer among its ancestors and paints with that one's
 * shimmer brush; otherwise it paints the theme's flat base colour. Showing, hiding, reparenting
 * and destruction keep that registration current.
 */
#include "shared/widgets/loading/skeleton_bone.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/loading/app_skeletonizer.h"

#include <QEvent>
#include <QPainter>

#include <cmath>

namespace talvine {

SkeletonBone::SkeletonBone(Kind kind, int width, int height, qreal radius, qreal textSize, QWidget* parent)
    : QWidget(parent), m_kind(kind), m_width(width), m_height(height), m_radius(radius), m_textSize(textSize)
{
    setAttribute(Qt::WA_TranslucentBackground);
    applySizePolicy();
}

SkeletonBone::~SkeletonBone()
{
    // Deregisters first, so the skeletonizer is not left holding this bone once it is gone.
    detach();
}

SkeletonBone* SkeletonBone::line(int width, qreal textSize, QWidget* parent)
{
    // A line's widget box is taller than the bone drawn in it: line(180, 15) gets an 18-high box
    // (the ceiling of 15 × 1.2) and a 15-high bone centred in it.
    return new SkeletonBone(Kind::line, width, lineBoxHeight(textSize), 0, textSize, parent);
}

SkeletonBone* SkeletonBone::circle(int diameter, QWidget* parent)
{
    return new SkeletonBone(Kind::circle, diameter, diameter, diameter / 2.0, 0, parent);
}

SkeletonBone* SkeletonBone::pill(int width, int height, QWidget* parent)
{
    // The 999 radius is cut to half the short side in cornerRadius, which gives fully round ends:
    // pill(78, 24) draws with radius 12.
    return new SkeletonBone(Kind::pill, width, height, 999, 0, parent);
}

SkeletonBone* SkeletonBone::block(int width, int height, qreal radius, QWidget* parent)
{
    return new SkeletonBone(Kind::block, width, height, radius, 0, parent);
}

SkeletonBone* SkeletonBone::button(int height, QWidget* parent)
{
    return new SkeletonBone(Kind::button, kFull, height, 16, 0, parent);
}

int SkeletonBone::lineBoxHeight(qreal textSize)
{
    // The height a line of Inter takes at this size.
    return int(std::ceil(textSize * 1.2));
}

qreal SkeletonBone::lineBoneHeight(qreal textSize)
{
    return textSize;
}

void SkeletonBone::setBoneSize(int width, int height)
{
    if (width == m_width && height == m_height)
        return;
    m_width = width;
    m_height = height;
    // A circle keeps its radius at half its width; the other kinds keep the radius they were made
    // with.
    if (m_kind == Kind::circle)
        m_radius = width / 2.0;
    applySizePolicy();
    updateGeometry();
    update();
}

void SkeletonBone::setTextSize(qreal textSize)
{
    // Only line bones follow a text size; for the other kinds the call does nothing.
    if (m_kind != Kind::line || textSize == m_textSize)
        return;
    m_textSize = textSize;
    m_height = lineBoxHeight(textSize);
    applySizePolicy();
    updateGeometry();
    update();
}

void SkeletonBone::applySizePolicy()
{
    QSizePolicy::Policy horizontal = QSizePolicy::Fixed;
    QSizePolicy::Policy vertical = QSizePolicy::Fixed;
    if (m_width == kFull)
        horizontal = QSizePolicy::Expanding;
    else if (m_kind == Kind::line)
        horizontal = QSizePolicy::Maximum;  // a line may shrink when the row is short of room
    if (m_height == kFull)
        vertical = QSizePolicy::Expanding;
    setSizePolicy(horizontal, vertical);
    // Equal minimum and maximum pin a fixed height; a full-height bone drops both, so it can fill
    // whatever height the layout gives it.
    if (m_height != kFull) {
        setMinimumHeight(m_height);
        setMaximumHeight(m_height);
    } else {
        setMinimumHeight(0);
        setMaximumHeight(QWIDGETSIZE_MAX);
    }
}

QSize SkeletonBone::sizeHint() const
{
    return {m_width == kFull ? 0 : m_width, m_height == kFull ? 0 : m_height};
}

QSize SkeletonBone::minimumSizeHint() const
{
    const int h = m_height == kFull ? 0 : m_height;
    // A line and a full-width bone report no minimum width, so a layout short of room may squeeze
    // them to nothing; the other bones keep their width.
    if (m_width == kFull || m_kind == Kind::line)
        return {0, h};
    return {m_width, h};
}

QRectF SkeletonBone::boneRect() const
{
    const QRectF box(rect());
    switch (m_kind) {
    case Kind::line: {
        const qreal h = std::min(box.height(), lineBoneHeight(m_textSize));
        // The bone is centred vertically in its box and is never taller than the box.
        return QRectF(box.left(), box.top() + (box.height() - h) / 2, box.width(), h);
    }
    case Kind::circle: {
        const qreal d = std::min(box.width(), box.height());
        // A circle is the largest square centred in the widget, so an unequal box still draws a
        // round bone.
        return QRectF(box.center().x() - d / 2, box.center().y() - d / 2, d, d);
    }
    default:
        return box;
    }
}

qreal SkeletonBone::cornerRadius() const
{
    const QRectF r = boneRect();
    const qreal half = std::min(r.width(), r.height()) / 2;
    switch (m_kind) {
    case Kind::line:
        return r.height() / 2;  // text bones: half their height
    case Kind::circle:
        return half;
    default:
        return std::min(m_radius, half);
    }
}

void SkeletonBone::paintBone(QPainter& painter) const
{
    const QRectF r = boneRect();
    if (r.isEmpty())
        return;
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    if (m_skeletonizer) {
        // The gradient lives in the skeletonizer's coordinates: shift it by our place in it and
        // by the sweep.
        const QPoint offset = mapTo(m_skeletonizer, QPoint(0, 0));
        // All bones in one skeletonizer share one gradient: shifting the brush origin by this
        // bone's position makes the sweep line up across bones instead of restarting in each one.
        painter.setBrushOrigin(QPointF(m_skeletonizer->shimmerShift() - offset.x(), -offset.y()));
        painter.setBrush(m_skeletonizer->shimmerBrush());
    } else {
        painter.setBrush(AppTheme::of(this).skeleton.baseColor);
    }
    const qreal radius = cornerRadius();
    painter.drawRoundedRect(r, radius, radius);
}

void SkeletonBone::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    paintBone(painter);
}

void SkeletonBone::attach()
{
    // Walks up the parents to the nearest AppSkeletonizer; a bone already registered with it stays
    // as it is, and one registered elsewhere moves over.
    for (QWidget* w = parentWidget(); w; w = w->parentWidget()) {
        if (auto* skeletonizer = qobject_cast<AppSkeletonizer*>(w)) {
            if (skeletonizer != m_skeletonizer) {
                detach();
                skeletonizer->addBone(const_cast<SkeletonBone*>(this));
            }
            return;
        }
    }
    detach();
}

void SkeletonBone::detach()
{
    if (m_skeletonizer)
        m_skeletonizer->removeBone(this);
}

void SkeletonBone::showEvent(QShowEvent* event)
{
    attach();
    QWidget::showEvent(event);
}

void SkeletonBone::hideEvent(QHideEvent* event)
{
    // Registration lasts only while the bone is shown.
    detach();
    QWidget::hideEvent(event);
}

void SkeletonBone::changeEvent(QEvent* event)
{
    // A visible bone moved to another parent may now sit under a different skeletonizer, or under
    // none.
    if (event->type() == QEvent::ParentChange && isVisible())
        attach();
    // The base colour comes from the theme, so a palette change repaints.
    if (event->type() == QEvent::PaletteChange)
        update();
    QWidget::changeEvent(event);
}

}  // namespace talvine
