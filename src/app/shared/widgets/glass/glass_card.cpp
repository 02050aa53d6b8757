#include "shared/widgets/glass/glass_card.h"

#include "core/theme/app_theme.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

namespace talvine {

GlassCard::GlassCard(GlassIntensity intensity, const QMargins& padding, QWidget* parent)
    : GlassSurface(intensity, 16, parent)
{
    setPadding(padding);
}

void GlassCard::setTappable(bool tappable)
{
    m_tappable = tappable;
    setAttribute(Qt::WA_Hover, tappable);
    setCursor(tappable ? Qt::PointingHandCursor : Qt::ArrowCursor);
    setFocusPolicy(tappable ? Qt::TabFocus : Qt::NoFocus);
    if (!tappable)
        m_pressed = m_hovered = false;
    update();
}

void GlassCard::paintEvent(QPaintEvent* event)
{
    GlassSurface::paintEvent(event);
    if (!m_tappable || !isEnabled())
        return;
    QColor overlay;
    if (m_pressed)
        overlay = AppTheme::glassPressOverlayColorOf(this);
    else if (m_hovered)
        overlay = AppTheme::glassHoverOverlayColorOf(this);
    if (!overlay.isValid() || overlay.alpha() == 0)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect()), 16, 16);
    painter.fillPath(clip, overlay);
}

void GlassCard::mousePressEvent(QMouseEvent* event)
{
    if (m_tappable && event->button() == Qt::LeftButton) {
        m_pressed = true;
        update();
        event->accept();
        return;
    }
    GlassSurface::mousePressEvent(event);
}

void GlassCard::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_tappable && m_pressed && event->button() == Qt::LeftButton) {
        m_pressed = false;
        update();
        if (rect().contains(event->position().toPoint()))
            emit tapped();
        event->accept();
        return;
    }
    GlassSurface::mouseReleaseEvent(event);
}

void GlassCard::enterEvent(QEnterEvent* event)
{
    m_hovered = true;
    update();
    GlassSurface::enterEvent(event);
}

void GlassCard::leaveEvent(QEvent* event)
{
    m_hovered = false;
    m_pressed = false;
    update();
    GlassSurface::leaveEvent(event);
}

void GlassCard::keyPressEvent(QKeyEvent* event)
{
    if (m_tappable && (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)) {
        emit tapped();
        return;
    }
    GlassSurface::keyPressEvent(event);
}

}  // namespace talvine
