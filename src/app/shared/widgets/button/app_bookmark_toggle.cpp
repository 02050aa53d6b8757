/*
 * Paints a bookmark icon that animates between its saved and unsaved states. m_change runs from 0
 * to 1 over the look's duration after each visible change. Each paint fades out the previous
 * state's icon along look.fadeOut and fades in the current icon with an ease-out curve while it
 * grows from look.growFrom to full size. The tooltip and accessible name are kept in step with the
 * saved state through applyTexts.
 */
#include "shared/widgets/button/app_bookmark_toggle.h"

#include "core/theme/app_theme.h"
#include "shared/widgets/animation/animation_controller.h"
#include "shared/widgets/animation/motion_curves.h"
#include "shared/widgets/paint/app_icon.h"

#include <QPainter>

#include <cmath>

namespace talvine {

AppBookmarkToggle::AppBookmarkToggle(Look look, QWidget* parent)
    : AppClickable(parent), m_look(std::move(look)), m_change(new AnimationController(this))
{
    setInkRadius(8);
    m_change->setDuration(m_look.duration);
    // A value of 1 means settled: paintEvent then skips the old icon and draws the current one at
    // full opacity and size.
    m_change->setValue(1.0);
    // Each animation tick triggers a repaint.
    connect(m_change, &AnimationController::valueChanged, this, qOverload<>(&QWidget::update));
    applyTexts();
}

void AppBookmarkToggle::setSaved(bool saved)
{
    if (saved == m_saved)
        return;
    // The old state is kept so paintEvent can fade it out.
    m_previous = m_saved;
    m_saved = saved;
    applyTexts();
    // Only a visible toggle restarts the animation. A hidden one leaves the value alone, so from
    // the settled state it shows the new icon at once.
    if (isVisible()) {
        m_change->setValue(0.0);
        m_change->forward();
    }
}

void AppBookmarkToggle::setIconSize(int icon, int side)
{
    m_iconSize = icon;
    setFixedSize(side, side);
    update();
}

void AppBookmarkToggle::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    if (!isEnabled())
        painter.setOpacity(0.45);
    // base carries the disabled dimming, so both fades multiply it instead of replacing it.
    const qreal base = painter.opacity();
    const qreal t = m_change->value();
    if (t < 1.0) {
        painter.setOpacity(base * (1.0 - m_look.fadeOut.valueForProgress(t)));
        paintIcon(painter, m_previous, 1.0);
    }
    const qreal in = MotionCurves::easeOutCubic().valueForProgress(t);
    painter.setOpacity(base * in);
    // The scale runs from growFrom up to 1: with growFrom 0.82 and an eased value of 0.5, it is
    // 0.91.
    paintIcon(painter, m_saved, m_look.growFrom + (1.0 - m_look.growFrom) * in);
    // Opacity is reset so the interaction layer is drawn without the fades or the disabled
    // dimming.
    painter.setOpacity(1.0);
    paintInteraction(painter);
}

void AppBookmarkToggle::paintIcon(QPainter& painter, bool saved, qreal scale) const
{
    const AppIcon icon = AppIcon::material(saved ? QStringLiteral("bookmark") : QStringLiteral("bookmark_border"));
    // The scaled size is rounded to whole pixels: 24 × 0.91 = 21.84 draws at 22.
    icon.paint(painter, QRectF(rect()), int(std::lround(m_iconSize * scale)),
               saved ? m_look.savedColor(this) : AppTheme::tertiaryTextColorOf(this));
}

void AppBookmarkToggle::applyTexts()
{
    const QString& text = m_saved ? m_look.removeText : m_look.saveText;
    setToolTip(text);
    setAccessibleName(text);
}

}  // namespace talvine
